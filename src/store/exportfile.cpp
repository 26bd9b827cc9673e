#include "store/exportfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/inifile.h"

bool (*testSeamExportRename)(const wxString& target) = nullptr;

ExportFile::ExportFile(const wxString& target) : targetPath(target), stagedPath(target + ".$$$") {
  // The finished file keeps the permissions of the one it replaces; a new
  // one gets those of any new file (0666 less the umask).
  struct stat st;
  const bool exists = ::stat(targetPath.fn_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return;  // a folder or device is no export file
  int fd = ::open(stagedPath.fn_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return;
  if (exists) ::fchmod(fd, st.st_mode & 07777);
  file = ::fdopen(fd, "w");
  if (!file) ::close(fd), ::unlink(stagedPath.fn_str());
}

ExportFile::~ExportFile() { discard(); }

void ExportFile::write(std::string_view bytes) {
  if (!file || bytes.empty()) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) failed = true;
}

bool ExportFile::commit() {
  if (!file) return false;
  bool ok = !failed && std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
  ok = std::fclose(file) == 0 && ok;
  file = nullptr;
  if (ok && testSeamExportRename) ok = testSeamExportRename(targetPath);
  if (ok) ok = ::rename(stagedPath.fn_str(), targetPath.fn_str()) == 0;
  if (!ok) {
    ::unlink(stagedPath.fn_str());
    return false;
  }
  syncFolderOf(targetPath);
  return true;
}

void ExportFile::discard() {
  if (!file) return;
  std::fclose(file);
  file = nullptr;
  ::unlink(stagedPath.fn_str());
}
