#include "app/model/filecommands.h"

#include <cstdio>
#include <vector>

#include <wx/filefn.h>
#include <wx/filename.h>

#include "core/log.h"
#include "core/strutil.h"
#include "store/database.h"
#include "store/docmanager.h"

namespace FileCommands {

namespace {

void logOptimize(const wxString& what, const wxString& path) {
  if (appLog) appLog->write(what + ": " + path);
}

}  // namespace

wxString temporaryPath(const wxString& document) { return document + ".$$$"; }
wxString backupPath(const wxString& document) { return document + ".bak"; }

wxString keepBackupQuestion(const wxString& format, const wxString& document) {
  const wxString name = wxFileName(document).GetFullName() + ".bak";
  // The text holds one string argument; anything else in it is shown as written.
  if (format.Freq('%') == 1 && format.Contains("%s")) return wxString::Format(format, name);
  return format;
}

FileOps systemFileOps() {
  FileOps ops;
  ops.remove = [](const wxString& path) { return !wxFileExists(path) || wxRemoveFile(path); };
  ops.rename = [](const wxString& from, const wxString& to) {
    return std::rename(from.fn_str(), to.fn_str()) == 0;
  };
  return ops;
}

Optimized optimize(Database& doc, bool keepBackup, const FileOps& ops) {
  DocumentStoreGuard guard;
  const wxString path = doc.fileName;
  const wxString temp = temporaryPath(path), backup = backupPath(path);
  if (path.empty() || !doc.isOpen()) return Optimized::copyFailed;
  // A copy left by an earlier attempt is not taken for this one.
  if (!ops.remove(temp) || !doc.saveCopy(temp)) {
    // saveCopy keeps the connection when it fails.
    logOptimize("Document not optimised: the copy failed", path);
    return Optimized::copyFailed;
  }
  // The copy is written and closed, and so is the document's connection.
  auto putBack = [&] {
    doc.reopen();
    logOptimize("Document not optimised: the copy could not replace the file", path);
    return Optimized::swapFailed;
  };
  if (keepBackup) {
    if (!ops.remove(backup) || !ops.rename(path, backup)) return putBack();
    if (!ops.rename(temp, path)) {
      ops.rename(backup, path);
      return putBack();
    }
  } else if (!ops.rename(temp, path)) {
    // Renaming over the file replaces it at once: there is no moment without it.
    return putBack();
  }
  if (!doc.reopen()) {
    logOptimize("Document optimised but not reopened", path);
    return Optimized::reopenFailed;
  }
  logOptimize("Document optimised", path);
  return Optimized::done;
}

std::optional<PrintPage> printPageFromSetting(const wxString& setting) {
  std::vector<wxString> pieces;
  splitString(setting, ',', pieces);
  if (pieces.size() < 7) return std::nullopt;
  long v[7];
  for (int i = 0; i < 7; ++i) {
    const wxString piece = wxString(pieces[i]).Trim(true).Trim(false);
    if (piece.empty() || !piece.ToLong(&v[i])) return std::nullopt;
  }
  return PrintPage{int(v[0]), int(v[1]), int(v[2]), int(v[3]), int(v[4]), int(v[5]), int(v[6])};
}

wxString printPageSetting(const PrintPage& p) {
  return wxString::Format("%d,%d,%d,%d,%d,%d,%d", p.paperId, p.width, p.height, p.left, p.right, p.top,
                          p.bottom);
}

}  // namespace FileCommands
