#include "app/model/documentsession.h"

#include <memory>
#include <mutex>

#include <wx/filename.h>

#include "core/crypt.h"
#include "core/log.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"

namespace {

// A cipher for the document keyed from the password as every protected document is.
std::unique_ptr<Crypt> keyedCipher(Database* doc, const wxString& password, const wxString& mode) {
  auto cipher = std::make_unique<Crypt>();
  cipher->setKey(cipherKeyText(doc->dbid(), password, doc->getProjectAttr(Key::c)));
  cipher->mode = mode;
  return cipher;
}

// One line of the program's log about a document: what happened and the
// file's path (never a password).
void logDocument(const wxString& what, const wxString& path) {
  if (appLog) appLog->write(what + ": " + path);
}

}  // namespace

wxString DocumentSession::openErrorKey(int code) {
  switch (code) {
    case OpenCode::opened: return {};
    case OpenCode::newerVersion: return "s.OpenErrorVersion";
    case OpenCode::notADocument: return "s.OpenErrorNotQuenvel";
    case OpenCode::failed:
    default: return "s.OpenErrorNotFound";
  }
}

DocumentSession::OpenResult DocumentSession::open(const wxString& path, const PasswordPrompt& prompt,
                                                  const Reader& reader) {
  OpenResult result = openFile(path, prompt, reader);
  switch (result.status) {
    case Open::opened: logDocument("Document opened", path); break;
    case Open::cancelled: logDocument("Document not opened: no password given", path); break;
    default: logDocument("Document not opened (" + result.messageKey + ")", path); break;
  }
  return result;
}

DocumentSession::OpenResult DocumentSession::openFile(const wxString& path, const PasswordPrompt& prompt,
                                                      const Reader& reader) {
  wxString check, cipherName, hashName, mode;
  // SQLite would only say that it cannot open a folder: say what it is.
  if (wxDirExists(path)) return {Open::failed, "s.OpenErrorFolder"};
  int code = OpenCode::failed;
  const auto read = [&] {
    DocumentStoreGuard guard;
    code = doc->open(path);
  };
  if (reader)
    reader(read);
  else
    read();
  {
    DocumentStoreGuard guard;
    if (code != OpenCode::opened) {
      // Nothing of the attempt stays: above all not its path, which a new
      // document made next would otherwise be saved to without a question.
      doc->close();
      return {Open::failed, openErrorKey(code)};
    }
    check = doc->getProjectAttr(Key::pwd);
    if (check.empty()) return {Open::opened, {}};
    splitCipherDescription(doc->getProjectAttr(Key::c_algo), cipherName, hashName, mode);
    if (!isKnownCryptAlgorithm(hashName) || !isKnownCryptAlgorithm(cipherName)) {
      doc->close();
      return {Open::unsupported, "s.pwd.notSupported"};
    }
  }
  // The dialog runs without the lock: the document is not yet registered, so
  // no page server thread can reach it.
  wxString password;
  bool confirmed = prompt && prompt(password);
  DocumentStoreGuard guard;
  if (!confirmed) {
    doc->close();
    return {Open::cancelled, {}};
  }
  std::unique_ptr<Crypt> cipher = keyedCipher(doc, password, mode);
  cipher->cipherName = cipherName;
  cipher->hashName = hashName;
  doc->setCrypt(cipher.release());
  return {Open::opened, {}};
}

DocumentSession::Save DocumentSession::save(const FileNamePrompt& askName, bool& named) {
  Save result = saveFile(askName, named);
  if (result == Save::saved) logDocument("Document saved", doc->fileName);
  if (result == Save::failed) logDocument("Document not saved: the save failed", doc->fileName);
  return result;
}

DocumentSession::Save DocumentSession::saveFile(const FileNamePrompt& askName, bool& named) {
  named = false;
  {
    DocumentStoreGuard guard;
    // A new document that the user saves gets its file even untouched.
    if (!doc->isModified() && !doc->isNew) return Save::notModified;
    if (!doc->fileName.empty()) return doc->saveAll() ? Save::saved : Save::failed;
  }
  wxString path = askName ? askName() : wxString();
  if (path.empty()) return Save::noFileName;
  DocumentStoreGuard guard;
  doc->fileName = path;
  named = true;
  if (doc->saveAll()) return Save::saved;
  return Save::failed;
}

wxString DocumentSession::saveTipKey(Save result, bool user) {
  if (result == Save::saved) return "s.Saved";
  if (result == Save::notModified && user) return "s.NotModified";
  return {};
}

bool DocumentSession::saveAs(const wxString& path) {
  DocumentStoreGuard guard;
  if (path.empty() || doc->fileName.empty()) return false;
  wxString old = doc->fileName;
  if (!doc->saveCopy(path)) {
    logDocument("Document not saved under a new name: the copy failed", path);
    return false;
  }
  // saveCopy leaves the document without a connection; it goes on in the copy.
  doc->fileName = path;
  if (doc->reopen()) {
    logDocument("Document saved under a new name", path);
    return true;
  }
  logDocument("Document not saved under a new name: the copy does not open", path);
  doc->fileName = old;
  doc->reopen();
  return false;
}

bool DocumentSession::saveCopyTo(const wxString& path) {
  DocumentStoreGuard guard;
  if (path.empty() || DocumentSession::samePath(path, doc->fileName)) return false;
  bool done = doc->saveCopy(path);
  logDocument(done ? "Copy of the document saved" : "Copy of the document not saved: the copy failed", path);
  // saveCopy leaves the document without a connection; it continues in its own file.
  if (!doc->db) doc->reopen();
  return done;
}

bool DocumentSession::setPassword(const wxString& password, const wxString& mode) {
  DocumentStoreGuard guard;
  Crypt* cipher = password.empty() ? nullptr : keyedCipher(doc, password, mode).release();
  bool done = doc->setPassword(cipher, password);
  if (done)
    logDocument(password.empty() ? "Document password removed" : "Document password set", doc->fileName);
  else
    logDocument("Document password not changed: the save failed", doc->fileName);
  return done;
}

DocumentSession::CloseResult DocumentSession::close(wxChar askFlag, const SaveQuestion& ask,
                                                    const FileNamePrompt& askName, bool& named) {
  named = false;
  int code = CloseAnswer::closed;
  bool modified;
  {
    DocumentStoreGuard guard;
    if (!doc->isOpen()) return {CloseAnswer::closedUnsaved, {}};
    modified = doc->isModified();
  }
  if (modified) {
    int answer = askFlag == '0' ? (ask ? ask() : kResultCancel) : kResultYes;
    if (answer == kResultCancel) return {CloseAnswer::stillOpen, {}};
    if (answer == kResultNo) {
      code = CloseAnswer::closedUnsaved;
    } else {
      Save saved = save(askName, named);
      if (saved == Save::failed) return {CloseAnswer::stillOpen, "s.SaveFailed"};
      if (saved == Save::noFileName) {
        if (askFlag != '1') return {CloseAnswer::stillOpen, {}};
        code = CloseAnswer::closedUnsaved;
      }
    }
  }
  if (beforeClose) beforeClose();
  DocumentStoreGuard guard;
  // Only what the program wrote on its own is left (the layout, the tabs):
  // it is kept without asking, and a file that cannot take it closes all the same.
  if (code == CloseAnswer::closed && !modified && !doc->fileName.empty() && doc->hasUnsavedValues() &&
      !doc->saveAll())
    logDocument("Document layout not saved: the save failed", doc->fileName);
  doc->close();
  return {code, {}};
}

bool DocumentSession::hasUnsavedChanges() const {
  DocumentStoreGuard guard;
  return doc->isOpen() && doc->isModified();
}

wxString DocumentSession::titleWithChangeMark(const wxString& title, bool modified) {
  wxString bare = title.StartsWith("*") ? title.Mid(1) : title;
  return modified ? "*" + bare : bare;
}

wxString DocumentSession::canonicalPath(const wxString& path) {
  wxFileName name(path);
  name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE | wxPATH_NORM_SHORTCUT);
  return name.GetFullPath();
}

bool DocumentSession::samePath(const wxString& a, const wxString& b) {
  if (a.empty() || b.empty()) return false;
  return canonicalPath(a) == canonicalPath(b);
}
