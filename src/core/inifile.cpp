#include "core/inifile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filefn.h>

bool readWholeFile(const wxString& path, std::string& bytes) {
  FILE* f = fopen(path.fn_str(), "rb");
  if (!f) return false;
  bytes.clear();
  char chunk[65536];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
  bool ok = !ferror(f);
  fclose(f);
  return ok;
}

bool writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

static bool writeSyncedWithMode(const wxString& path, const std::string& bytes, mode_t mode) {
  wxCharBuffer name = path.fn_str();
  int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok) ::unlink(name);
  return ok;
}

bool writeFileSynced(const wxString& path, const std::string& bytes) {
  return writeSyncedWithMode(path, bytes, 0666);
}

// Keeps the current file under `backup`: a hard link where the file system
// has them, a copy otherwise. The file at `path` itself is never moved.
static bool keepBackup(const wxString& path, const wxString& backup) {
  wxCharBuffer from = path.fn_str(), to = backup.fn_str();
  if (::unlink(to) != 0 && errno != ENOENT) return false;
  if (::link(from, to) == 0) return true;
  if (errno == ENOENT) return false;
  return wxCopyFile(path, backup, true);
}

void syncFolderOf(const wxString& path) {
  size_t slash = path.find_last_of('/');
  wxString folder = slash == wxString::npos ? wxString(".") : path.substr(0, slash + 1);
  int fd = ::open(folder.fn_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool replaceFileKeepingBackup(const wxString& path, const std::string& bytes) {
  wxString temp = path + ".$$$";
  struct stat st;
  // The new file keeps the permissions of the one it replaces.
  mode_t mode = ::stat(path.fn_str(), &st) == 0 ? (st.st_mode & 07777) : 0666;
  if (!writeSyncedWithMode(temp, bytes, mode)) return false;
  ::chmod(temp.fn_str(), mode);
  if (!keepBackup(path, path + ".OLD")) return false;
  if (::rename(temp.fn_str(), path.fn_str()) != 0) return false;
  syncFolderOf(path);
  return true;
}
