/*
 * Reads and replaces body files, converting between the file's character set and UTF-8. A write
 * builds a complete neighbour file first and renames it over the target, so the old text stays in
 * place until the new is on disk.
 */
#include "store/bodyfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/codepage.h"
#include "core/inifile.h"
#include "core/utf8text.h"

bool (*testSeamFileReplaceStep)(const char* step) = nullptr;

static bool stepAllowed(const char* step) {
  return !testSeamFileReplaceStep || testSeamFileReplaceStep(step);
}

bool readBodyFile(const wxString& path, bool utf8, std::string& body) {
  std::string bytes;
  if (!readWholeFile(path, bytes)) return false;
  body = utf8 ? std::move(bytes) : encodeUtf8(decodeSystemCodePage(bytes));
  return true;
}

static bool syncFile(const wxString& path) {
  int fd = ::open(path.fn_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  // Closed even after a failed fsync, so no descriptor is left open; a failing close also counts
  // as failure.
  return ::close(fd) == 0 && ok;
}

bool replaceFileBySynced(const wxString& temp, const wxString& target) {
  bool ok = stepAllowed("sync") && syncFile(temp);
  ok = ok && stepAllowed("rename") && ::rename(temp.fn_str(), target.fn_str()) == 0;
  if (!ok) {
    ::unlink(temp.fn_str());
    return false;
  }
  // Past the rename the target is already replaced, so the folder sync's outcome does not change
  // the result.
  syncFolderOf(target);
  return true;
}

bool writeBodyFile(const wxString& path, const wxString& text, bool utf8) {
  wxString temp = path + ".$$$";
  if (!writeFileSynced(temp, utf8 ? encodeUtf8(text) : encodeSystemCodePage(text))) return false;
  struct stat st;
  // The rename brings the temp file's permissions along, so an existing target's are copied first.
  if (::stat(path.fn_str(), &st) == 0) ::chmod(temp.fn_str(), st.st_mode & 07777);
  return replaceFileBySynced(temp, path);
}
