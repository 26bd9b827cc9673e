#include "core/folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

// Where `cmake --install` puts the data: the configured prefix's folder, and
// the same folder relative to the installed executable's, so that an
// installation moved as a whole (or made with another --prefix) finds its own.
#ifndef QUENVEL_INSTALLED_DATA
#define QUENVEL_INSTALLED_DATA "/usr/local/share/quenvel/"
#endif
#ifndef QUENVEL_DATA_FROM_BIN
#define QUENVEL_DATA_FROM_BIN "../share/quenvel/"
#endif

wxString exeFolder;
wxString dataFolder;

wxString folderOfExecutable(const wxString& exePath) {
  size_t slash = exePath.find_last_of('/');
  if (slash == wxString::npos) return "./";
  return exePath.substr(0, slash + 1);
}

wxString chooseDataFolder(const wxString& exeFolder, const wxString& userFolder) {
  wxString beside = exeFolder + "Data/";
  if (wxDirExists(beside)) return beside;
  return userFolder;
}

wxString userDataFolder() {
  wxString base;
  if (!wxGetEnv("XDG_DATA_HOME", &base) || base.empty() || base[0] != '/')
    base = wxGetHomeDir() + "/.local/share";
  if (!base.EndsWith("/")) base += "/";
  return base + "quenvel/";
}

static bool copyMissing(const wxString& from, const wxString& to) {
  wxDir dir(from);
  if (!dir.IsOpened()) return false;
  wxString name;
  bool ok = true;
  for (bool more = dir.GetFirst(&name); more; more = dir.GetNext(&name)) {
    wxString src = from + name, dst = to + name;
    if (wxDirExists(src)) {
      if (!wxDirExists(dst) && !wxMkdir(dst, 0700)) {
        ok = false;
        continue;
      }
      ok = copyMissing(src + "/", dst + "/") && ok;
    } else if (!wxFileExists(dst)) {
      ok = wxCopyFile(src, dst, false) && ok;
    }
  }
  return ok;
}

bool populateUserDataFolder(const wxString& folder, const wxString& installed) {
  if (!wxDirExists(folder) && !wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL)) return false;
  chmod(folder.fn_str(), 0700);
  if (wxDirExists(installed)) copyMissing(installed, folder);
  return true;
}

wxString installedDataFolder(const wxString& exeFolder) {
  wxFileName beside(exeFolder + QUENVEL_DATA_FROM_BIN);
  beside.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
  if (beside.DirExists()) return beside.GetPath(wxPATH_GET_SEPARATOR);
  return QUENVEL_INSTALLED_DATA;
}

bool makePrivateFile(const wxString& path) {
  const wxCharBuffer name = path.fn_str();
  struct stat st;
  if (::stat(name, &st) == 0) return (st.st_mode & 077) == 0 || ::chmod(name, st.st_mode & 07700) == 0;
  int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return ::stat(name, &st) == 0 && makePrivateFile(path);  // made meanwhile by another
  const bool ok = ::fchmod(fd, 0600) == 0;  // the umask may have taken the owner's bits too
  return ::close(fd) == 0 && ok;
}

void makeDataFolderPrivate(const wxString& folder) {
  ::chmod(folder.fn_str(), 0700);
  // SQLite's journals and the ini store's backup and staged copy hold the
  // same data as the files they go with.
  static const char* const privateFiles[] = {"settings.ini", "Settings.sql", "WebHistory.sql", "LOG.txt"};
  static const char* const companions[] = {"", "-journal", "-wal", "-shm", ".OLD", ".$$$"};
  struct stat st;
  for (const char* file : privateFiles)
    for (const char* companion : companions) {
      const wxString path = folder + file + companion;
      if (::lstat(path.fn_str(), &st) == 0 && S_ISREG(st.st_mode)) makePrivateFile(path);
    }
}

bool initFolders() {
  exeFolder = folderOfExecutable(wxStandardPaths::Get().GetExecutablePath());
  wxString user = userDataFolder();
  dataFolder = chooseDataFolder(exeFolder, user);
  if (dataFolder == user && !populateUserDataFolder(user, installedDataFolder(exeFolder))) return false;
  makeDataFolderPrivate(dataFolder);
  return true;
}
