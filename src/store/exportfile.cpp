#include "store/exportfile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/inifile.h"

bool (*testSeamExportRename)(const wxString& target) = nullptr;

namespace {

// Pages are written in pieces this large: one system call for many nodes.
constexpr size_t kWriteChunk = 1 << 20;

}  // namespace

int createExportFile(const wxString& path) {
  const wxCharBuffer name = path.fn_str();
  struct stat st;
  if (::lstat(name, &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(name);
  return ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

ExportFile::ExportFile(const wxString& target) : targetPath(target), stagedPath(target + ".$$$") {
  // The finished file keeps the permissions of the one it replaces; a new
  // one gets those of any new file (0666 less the umask).
  struct stat st;
  const bool exists = ::stat(targetPath.fn_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return;  // a folder or device is no export file
  fd = createExportFile(stagedPath);
  if (fd < 0) return;
  if (exists) ::fchmod(fd, st.st_mode & 07777);
  buffer.reserve(kWriteChunk);
}

ExportFile::~ExportFile() { discard(); }

void ExportFile::write(std::string_view bytes) {
  if (fd < 0 || bytes.empty()) return;
  if (buffer.size() + bytes.size() > kWriteChunk) flushBuffer();
  if (bytes.size() >= kWriteChunk) {
    if (!failed && !writeAll(fd, bytes)) failed = true;
    return;
  }
  buffer.append(bytes);
}

void ExportFile::flushBuffer() {
  if (!failed && !writeAll(fd, buffer)) failed = true;
  buffer.clear();
}

bool ExportFile::commit() {
  if (fd < 0) return false;
  flushBuffer();
  // No flush to the disk: an export is made again from its document at any
  // time, and waiting for the disk would cost more than the whole export.
  // The rename alone keeps a failed export from replacing the earlier file.
  bool ok = !failed;
  ok = ::close(fd) == 0 && ok;
  fd = -1;
  if (ok && testSeamExportRename) ok = testSeamExportRename(targetPath);
  if (ok && replaceExisting()) return true;
  if (ok) ok = ::rename(stagedPath.fn_str(), targetPath.fn_str()) == 0;
  if (!ok) {
    ::unlink(stagedPath.fn_str());
    return false;
  }
  return true;
}

bool ExportFile::replaceExisting() {
  // Renamed over an earlier file, the new one's data would be flushed to
  // the disk at once (the file system's guard for files replaced so);
  // exchanged, the earlier file is simply removed. No earlier file, or a
  // file system that cannot exchange: the caller renames.
  const wxCharBuffer staged = stagedPath.fn_str();
  if (::renameat2(AT_FDCWD, staged, AT_FDCWD, targetPath.fn_str(), RENAME_EXCHANGE) != 0) return false;
  ::unlink(staged);
  return true;
}

void ExportFile::discard() {
  if (fd < 0) return;
  ::close(fd);
  fd = -1;
  buffer.clear();
  ::unlink(stagedPath.fn_str());
}
