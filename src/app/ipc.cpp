/*
 * A starting process hands a document path to the one already running through a socket file in a
 * folder that only the user can enter. ipcServicePath() builds the address and passes on an empty
 * string when no such folder is available, which handOverPath() treats as failure. On the
 * receiving side the connection turns the text into a menu command for the top window. The sending
 * side runs its blocking exchange under a watchdog thread, so a silent server cannot hold it for
 * minutes.
 */
#include "app/ipc.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>

const wxString ipcTopic = "file";

bool isPrivateFolder(const wxString& folder, unsigned uid) {
  struct stat info {};
  if (lstat(folder.fn_str(), &info) != 0) return false;
  // Mode 0700 leaves 0 under the mask 077 and passes; 0750 leaves 050 and is refused.
  return S_ISDIR(info.st_mode) && info.st_uid == uid && (info.st_mode & 077) == 0;
}

wxString ipcFolder() {
  unsigned uid = getuid();
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) {
    wxString folder = wxString::FromUTF8(runtime);
    if (isPrivateFolder(folder, uid)) return wxFileName::DirName(folder).GetPath(wxPATH_GET_SEPARATOR);
  }
  wxString folder = wxString::Format("/tmp/quenvel-%u", uid);
  // EEXIST is no failure here: the check below decides whether the existing entry may be used.
  if (mkdir(folder.fn_str(), 0700) != 0 && errno != EEXIST) return wxString();
  // An existing entry must be ours and private; a link or a foreign folder is refused.
  return isPrivateFolder(folder, uid) ? folder + "/" : wxString();
}

wxString ipcServicePath(const wxString& serviceName) {
  wxString folder = ipcFolder();
  return folder.empty() ? wxString() : folder + serviceName;
}

bool DDEConnection::OnExec(const wxString& topic, const wxString& data) {
  wxFrame* frame = dynamic_cast<wxFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
  if (frame) {
    auto* event = new wxCommandEvent(wxEVT_MENU, cmd::openDocument);
    event->SetString(data);
    // Queued rather than processed, so the client gets its answer before the document is opened.
    // The queue takes ownership of the event.
    wxQueueEvent(frame->GetEventHandler(), event);
  }
  return true;
}

wxConnectionBase* DDEServer::OnAcceptConnection(const wxString& topic) {
  return topic == ipcTopic ? new DDEConnection : nullptr;
}

wxConnectionBase* DDEClient::OnMakeConnection() { return new DDEConnection; }

namespace {

// Shuts down this process's sockets connected to `servicePath`, which wakes a
// read blocked on them: the toolkit's client waits for the server's answer
// with a time-out of minutes, far too long for a busy first instance.
void shutDownSocketsTo(const std::string& servicePath) {
  DIR* fds = opendir("/proc/self/fd");
  if (!fds) return;
  while (dirent* entry = readdir(fds)) {
    int fd = std::atoi(entry->d_name);
    // The entries "." and ".." convert to 0, so this skips them along with the standard streams
    // and the listing's own descriptor.
    if (fd <= 2 || fd == dirfd(fds)) continue;
    sockaddr_un peer{};
    socklen_t length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) continue;
    // Shut down but not closed: the toolkit still owns the descriptor and closes it itself.
    if (peer.sun_family == AF_UNIX && servicePath == peer.sun_path) shutdown(fd, SHUT_RDWR);
  }
  closedir(fds);
}

// Runs `exchange` with a watchdog that cuts the connection after patienceMs.
bool withPatience(const std::string& servicePath, int patienceMs, const std::function<bool()>& exchange) {
  std::mutex lock;
  std::condition_variable done;
  bool finished = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> guard(lock);
    // The predicate also covers an exchange that finishes before this wait begins.
    if (!done.wait_for(guard, std::chrono::milliseconds(patienceMs), [&] { return finished; }))
      shutDownSocketsTo(servicePath);
  });
  bool ok = exchange();
  {
    std::lock_guard<std::mutex> guard(lock);
    finished = true;
  }
  done.notify_one();
  // The thread uses the locals above by reference, so it must end before they do.
  watchdog.join();
  return ok;
}

}  // namespace

bool handOverPath(const wxString& servicePath, const wxString& path, int patienceMs) {
  if (servicePath.empty()) return false;
  DDEClient client;
  wxConnectionBase* connection = nullptr;
  bool ok = withPatience(std::string(servicePath.fn_str()), patienceMs, [&] {
    connection = client.MakeConnection("localhost", servicePath, ipcTopic);
    if (!connection) return false;
    bool sent = connection->Execute(path);
    connection->Disconnect();
    return sent;
  });
  delete connection;
  return ok;
}

wxString absoluteHandOverPath(const wxString& path, const wxString& workingFolder) {
  if (path.empty()) return path;
  wxFileName name(path);
  // For example, "../a.vesk" with the working folder "/home/u/docs" becomes "/home/u/a.vesk".
  name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE, workingFolder);
  return name.GetFullPath();
}
