// The document side of a main window's open, save, save-as, password and
// close commands, without any window: it decides what happens to the
// Database and answers with a result and the text-table key of what the user
// is to be told. Each open, save, copy and password change, and each failure
// of one, is a line of the program's log with the file's path. The window supplies the dialogs as callbacks
// and does the showing. Every change of the document is made under documentStoreLock, never while a callback
// (a dialog) runs.
#pragma once

#include <functional>

#include <wx/string.h>

#include "ui/model/dialoglayout.h"

class Database;

// What closing a document came to; the numbers are the toolkit's Yes, No and
// Cancel answers the close question gives.
namespace CloseAnswer {
enum : int {
  closed = 2,         // saved or unchanged, and closed
  closedUnsaved = 8,  // closed without saving its changes, or nothing was open
  stillOpen = 16,     // cancelled, or its save failed
};
}  // namespace CloseAnswer

class DocumentSession {
 public:
  explicit DocumentSession(Database* document) : doc(document) {}

  enum class Open { opened, failed, cancelled, unsupported };
  struct OpenResult {
    Open status;
    wxString messageKey;  // empty when opened or cancelled
  };
  // Asks the document's password; true with the confirmed password, false when cancelled.
  using PasswordPrompt = std::function<bool(wxString& password)>;
  // Runs the reading of the file's list of nodes, which takes long for a
  // large document, as the window chooses (off the GUI thread); empty: here.
  using Reader = std::function<void(const std::function<void()>& read)>;
  // Opens the file into the (closed) document; a protected one is keyed from
  // the prompted password before any header is read. On any failure the
  // document is closed again.
  OpenResult open(const wxString& path, const PasswordPrompt& prompt, const Reader& reader = {});
  // The text key of a Database::open answer (an OpenCode; empty for opened).
  static wxString openErrorKey(int code);

  enum class Save { saved, notModified, noFileName, failed };
  // Asks a file name for a document that has none; empty when cancelled.
  using FileNamePrompt = std::function<wxString()>;
  // Saves a modified document in its file; `named` is set when the prompt
  // gave the document its (first) file name.
  Save save(const FileNamePrompt& askName, bool& named);
  // The tip after a save: "s.Saved" after every successful one, the
  // autosave's too; "s.NotModified" for the user's save (`user`) of an
  // unchanged document; nothing after a failure.
  static wxString saveTipKey(Save result, bool user);
  // Writes a copy to `path`, then continues on it (file name and reopened
  // connection). False, with the document still on its old file, on failure.
  bool saveAs(const wxString& path);
  // Writes a copy to `path`; the document stays on its own file.
  bool saveCopyTo(const wxString& path);
  // Sets, changes or (empty password) removes the password; a new cipher
  // takes `mode` (the setting "cryptopt").
  bool setPassword(const wxString& password, const wxString& mode);

  struct CloseResult {
    int code;             // a CloseAnswer
    wxString messageKey;  // set when a failed save kept the document open
  };
  // Asks whether to save changes; kResultYes, kResultNo or kResultCancel.
  using SaveQuestion = std::function<int()>;
  // Closes the document as the 4th flag of the setting "save" asks ('0' ask,
  // '1' save and close even when no file name is given, other: save). A save
  // that fails always keeps the document open: nothing is discarded unsaid.
  CloseResult close(wxChar askFlag, const SaveQuestion& ask, const FileNamePrompt& askName, bool& named);

  // Runs just before close() closes the document (the window lets go of its nodes).
  std::function<void()> beforeClose;

  // Whether the open document has changes not yet in its file (read under
  // documentStoreLock); false when none is open.
  bool hasUnsavedChanges() const;
  // The window title with the mark of unsaved changes: "*" before the title
  // while `modified`, none otherwise.
  static wxString titleWithChangeMark(const wxString& title, bool modified);

  // The path made absolute and normalized (links resolved) for comparing.
  static wxString canonicalPath(const wxString& path);
  // Whether the two paths name the same file.
  static bool samePath(const wxString& a, const wxString& b);

 private:
  // open() and save() without their lines in the program's log.
  OpenResult openFile(const wxString& path, const PasswordPrompt& prompt, const Reader& reader);
  Save saveFile(const FileNamePrompt& askName, bool& named);

  Database* doc;
};
