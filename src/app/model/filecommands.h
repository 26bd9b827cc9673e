// What the File menu's optimise and page-setup commands decide without a
// window: the compacting of a document by a fresh copy swapped in for its
// file (with or without a backup), and the stored page set-up "printPage".
#pragma once

#include <functional>
#include <optional>

#include <wx/string.h>

class Database;

namespace FileCommands {

// ---- optimise
// The fresh copy and the backup sit next to the document: its full path
// followed by ".$$$" and ".bak".
wxString temporaryPath(const wxString& document);
wxString backupPath(const wxString& document);
// The question whether to keep a backup: `format` (the text "s.KeepBackup")
// with the backup's file name (no folder).
wxString keepBackupQuestion(const wxString& format, const wxString& document);

// The file operations of the swap; a test makes one of them fail.
struct FileOps {
  std::function<bool(const wxString& path)> remove;                      // true when the file is gone
  std::function<bool(const wxString& from, const wxString& to)> rename;  // replaces `to`
};
FileOps systemFileOps();

enum class Optimized {
  done,          // the compacted copy is the document's file and the document is open on it
  copyFailed,    // no copy could be written; the document's file is untouched
  swapFailed,    // the copy could not take the file's place; the original file is back
  reopenFailed,  // the copy is in place but does not open
};
// Compacts the saved document `doc` (its changes saved first by the caller):
// a stale temporary file is removed, a fresh copy is written and closed
// there, the file becomes the backup (keepBackup, an older backup replaced)
// and the copy takes the file's place, and the document is reopened on it.
// The file is never deleted before the copy stands in its place: any
// failure puts the original back and reopens it. Under documentStoreLock.
Optimized optimize(Database& doc, bool keepBackup, const FileOps& ops = systemFileOps());

// ---- page setup
// The setting "printPage": paper id, paper width and height, left, right,
// top and bottom margin (millimetres).
struct PrintPage {
  int paperId = 0, width = 0, height = 0, left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const PrintPage&) const = default;
};
// The seven integers of the setting; none when it holds fewer or one is not a number.
std::optional<PrintPage> printPageFromSetting(const wxString& setting);
wxString printPageSetting(const PrintPage& page);

}  // namespace FileCommands
