#include "app/windowdocument.h"

#include <cstdio>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "app/mainframe.h"
#include "app/model/commandtable.h"
#include "app/model/documentsession.h"
#include "app/model/filecommands.h"
#include "app/model/runswitches.h"
#include "app/startupmessage.h"
#include "app/windowoutline.h"
#include "core/inipropsimple.h"
#include "core/recentlist.h"
#include "core/strutil.h"
#include "page/tabpage.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "tree/groupcontainer.h"
#include "tree/navigator.h"
#include "tree/treepanel.h"
#include "ui/controls/inputhold.h"
#include "ui/dialogs/messagebox.h"
#include "ui/dialogs/objectviewer.h"
#include "ui/dialogs/passworddialog.h"

namespace {

const char* const documentWildcard = "Quenvel files (*.vesk)|*.vesk|All files (*.*)|*.*";
const char* const openWildcard = "Quenvel files (*.vesk, *.r7db)|*.vesk;*.r7db|All files (*.*)|*.*";

void addToRecentFiles(const wxString& path) {
  if (recentFiles && recentFiles->add(path) && docManager) docManager->broadcast1428();
}

// A document just opened or made is worked on in its outline: the tree takes
// the keys (the page only when the tree's pane is hidden), so that what is
// typed next names nodes and never lands in the address box.
void focusOutline(MainFrame& target) {
  TreePanel* tree = target.treePanel();
  if (tree && tree->IsShownOnScreen())
    tree->SetFocus();
  else if (TabPage* page = target.currentPage())
    page->focusWebControl();
}

}  // namespace

WindowDocument::WindowDocument(MainFrame& window, Database& document, const Panes& panes,
                               WindowOutline& outline, std::function<void(const wxString&, int)> showTip)
    : window(window),
      document(document),
      panes(panes),
      outline(outline),
      showTip(std::move(showTip)),
      titleTimer(&window, cmd::titleTimer) {
  window.Bind(wxEVT_TIMER, &WindowDocument::onTitleTimer, this, cmd::titleTimer);
  titleTimer.Start(500);
}

TabPage* WindowDocument::currentPage() const { return outline.currentPage(); }

MainFrame* WindowDocument::windowShowing(const wxString& path) {
  if (!docManager || path.empty()) return nullptr;
  for (size_t i = 0; i < docManager->count(); ++i) {
    auto* other = dynamic_cast<MainFrame*>(docManager->window(i));
    Database* shown = other ? other->document() : nullptr;
    if (shown && shown->isOpen() && DocumentSession::samePath(shown->fileName, path)) return other;
  }
  return nullptr;
}

int WindowDocument::message(const wxString& key, long style, const wxString& path) {
  wxString text = constantText(key);
  if (text.empty()) text = key;
  // A message about a file names it, on a line of its own.
  if (!path.empty()) text += "\n" + path;
  return messageText(text, style);
}

int WindowDocument::messageText(const wxString& text, long style) {
  if (runSwitches.nonInteractive) {
    std::fprintf(stderr, "quenvel: %s\n", static_cast<const char*>(text.utf8_str()));
    // Nothing waits for a click: the question to save is answered No (it is
    // on standard error), so that a scripted run ends when it is told to.
    return (style & wxNO) ? wxNO : wxOK;
  }
  traceLine("message shown: " + text);
  return myMessageBox(text, constantText("s.Title"), style, dialogParent());
}

bool WindowDocument::askPassword(wxString& password) {
  if (runSwitches.nonInteractive) {
    std::fprintf(stderr, "quenvel: the document asks for its password\n");
    // Scripted runs (the window tests) may give the password; it is never printed.
    if (runSwitches.testSeamPassword.empty()) return false;
    password = runSwitches.testSeamPassword;
    return true;
  }
  PasswordDialog dialog(dialogParent(), kPasswordOpen, &document);
  traceLine("password dialog shown");
  if (dialog.ShowModal() != wxOK) return false;
  password = dialog.getPassword();
  return true;
}

MainFrame* WindowDocument::newWindowFromThis() {
  constexpr int cascadeStep = 30;
  wxRect from = window.GetRect();
  wxSize display = wxGetDisplaySize();
  wxPoint at = from.GetPosition() + wxPoint(cascadeStep, cascadeStep);
  if (at.x + from.width > display.x || at.y + from.height > display.y) at = wxPoint(0, 0);
  clampToScreen(at.x, at.y, display.x, display.y);
  auto* made = new MainFrame(constantText("s.Title"), at, from.GetSize());
  made->openedFrom(&window);
  return made;
}

wxWindow* WindowDocument::dialogParent() {
  if (window.IsShownOnScreen() || !opener) return &window;
  return opener.get();
}

bool WindowDocument::openDocument(const wxString& path) {
  if (path.empty()) {
    MainFrame* target = &window;
    // A new document keeps the form of this window's groups bar.
    bool horizontalBar = panes.groups.groupContainer() && panes.groups.groupContainer()->isHorizontal();
    if (document.isOpen()) {
      target = newWindowFromThis();
      target->Show();
    }
    target->SetTitle(constantText("s.Title-New"));
    Database* made = target->document();
    {
      DocumentStoreGuard guard;
      made->initNew();
    }
    {
      // Laying the new document out is no change of the user's.
      Database::LayoutWrites layout(*made);
      {
        DocumentStoreGuard guard;
        if (horizontalBar) made->setProjectInt(Key::Glay, 1);
        if (docManager) docManager->setDocument(target, made);
      }
      target->documentOpened(false);
    }
    focusOutline(*target);
    return true;
  }
  if (MainFrame* shown = windowShowing(path)) {
    if (shown->IsIconized()) shown->Iconize(false);
    shown->Raise();
    return true;
  }
  MainFrame* target = document.isOpen() ? newWindowFromThis() : &window;
  if (!target->openFile(path)) {
    if (target != &window) {
      target->leaveSettingsLayout();
      target->Destroy();
    } else {
      outline.showWelcomePage();
    }
    return false;
  }
  target->Show();
  focusOutline(*target);
  return true;
}

bool WindowDocument::openFile(const wxString& path) {
  DocumentSession::OpenResult result{DocumentSession::Open::failed, {}};
  {
    wxBusyCursor busy;
    // The nodes are read off the GUI thread: the loop meanwhile keeps the
    // browser engine's processes going (at start-up the first page waits
    // for them) while the user's input waits for the document.
    result = DocumentSession(&document).open(
        path, [this](wxString& password) { return askPassword(password); }, runHoldingInput);
  }
  // Read by the recent-files list: a file whose password was not given still opens.
  lastOpenCancelled = result.status == DocumentSession::Open::cancelled;
  if (result.status != DocumentSession::Open::opened) {
    if (!result.messageKey.empty()) message(result.messageKey, wxOK | wxICON_ERROR, path);
    return false;
  }
  {
    DocumentStoreGuard guard;
    if (docManager) {
      docManager->setTitle(&window, DocumentSession::canonicalPath(path));
      docManager->setDocument(&window, &document);
    }
  }
  window.SetTitle(constantText("s.Title-") + path);
  {
    // What opening writes (the groups bar's values, the layout) is no change of the user's.
    Database::LayoutWrites layout(document);
    if (!keepsOwnLayout()) restoreWindowFromDocument();
    window.documentOpened(true);
  }
  addToRecentFiles(path);
  traceLine("document opened");
  return true;
}

wxString WindowDocument::askSaveFileName() {
  if (runSwitches.nonInteractive) {
    // Nobody answers a file dialog in a scripted run: it is told, and cancelled.
    std::fprintf(stderr, "quenvel: the document asks for a file name\n");
    return {};
  }
  wxFileDialog dialog(&window, constantText("s.EnterFilename"), wxString(), wxString(), documentWildcard,
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  dialog.SetFilterIndex(0);
  if (dialog.ShowModal() != wxID_OK) return {};
  wxString path = dialog.GetPath();
  if (wxFileName(path).GetExt().empty()) path += ".vesk";
  MainFrame* shown = windowShowing(path);
  if (shown && shown != &window) {
    message("s.FileInUse", wxOK | wxICON_ERROR, path);
    return {};
  }
  return path;
}

void WindowDocument::takeFileName(const wxString& path) {
  window.SetTitle(constantText("s.Title-") + path);
  {
    DocumentStoreGuard guard;
    if (docManager) docManager->setTitle(&window, DocumentSession::canonicalPath(path));
  }
  addToRecentFiles(path);
}

bool WindowDocument::save() {
  bool named = false;
  DocumentSession::Save result;
  {
    wxBusyCursor busy;
    result = DocumentSession(&document).save([this] { return askSaveFileName(); }, named);
  }
  if (named) takeFileName(document.fileName);
  return result == DocumentSession::Save::saved || result == DocumentSession::Save::notModified;
}

bool WindowDocument::saveTo(const wxString& path) {
  if (TabPage* page = currentPage()) page->saveArticle();
  saveWindowState();
  wxBusyCursor busy;
  return DocumentSession(&document).saveCopyTo(path);
}

int WindowDocument::askSaveChanges() {
  if (!document.isOpen()) return CloseAnswer::closedUnsaved;
  if (TabPage* page = currentPage()) page->saveArticle();
  saveWindowState();
  bool named = false;
  DocumentSession session(&document);
  session.beforeClose = [this] {
    window.enableDocumentCommands(false);
    outline.documentClosing();
    // The page server finds the document through the window until the
    // window lets it go: let go before the document closes.
    if (docManager) docManager->clearWindow(&window);
  };
  DocumentSession::CloseResult result = session.close(
      saveFlag(SaveFlag::saveOnClose),
      [this] { return message("s.SaveChanges?", wxYES_NO | wxCANCEL | wxICON_QUESTION, document.fileName); },
      [this] { return askSaveFileName(); }, named);
  if (named) takeFileName(document.fileName);
  if (result.code == CloseAnswer::stillOpen) {
    if (!result.messageKey.empty()) message(result.messageKey, wxOK | wxICON_ERROR, document.fileName);
    return CloseAnswer::stillOpen;
  }
  resetToEmpty();
  return result.code;
}

void WindowDocument::resetToEmpty() {
  window.enableDocumentCommands(false);
  outline.documentClosing();
  ObjectViewer::closeViewersOf(&document);
  {
    DocumentStoreGuard guard;
    if (docManager) docManager->clearWindow(&window);
    if (document.isOpen()) document.close();
  }
  if (closing) return;
  outline.resetTabs();
  // Browser windows opened from the document go with it.
  wxWindowList children = window.GetChildren();
  for (wxWindow* child : children)
    if (child->GetName() == "webwindow") child->Destroy();
  window.SetTitle(constantText("s.Title"));
}

void WindowDocument::onTitleTimer(wxTimerEvent&) {
  wxString title =
      DocumentSession::titleWithChangeMark(window.GetTitle(), DocumentSession(&document).hasUnsavedChanges());
  if (title != window.GetTitle()) window.SetTitle(title);
}

// ---------------------------------------------------------------- the File menu's commands

void WindowDocument::openFavourite(int id) {
  auto i = Menus::indexIn(id, cmd::favouriteBase, cmd::favouriteCount);
  // An item of a list that has since become shorter does nothing.
  if (!i || !favouriteFiles || *i >= favouriteFiles->count()) return;
  openDocument(favouriteFiles->at(*i));
}

void WindowDocument::openRecent(int id) {
  auto i = Menus::indexIn(id, cmd::recentBase, cmd::recentCount);
  if (!i || !recentFiles || *i >= recentFiles->count()) return;
  const wxString path = recentFiles->at(*i);
  lastOpenCancelled = false;
  if (openDocument(path) || lastOpenCancelled) return;
  // A file that no longer opens leaves the list (found again by its path:
  // the list may have changed while the failure was told).
  for (size_t k = 0; k < recentFiles->count(); ++k)
    if (recentFiles->at(k) == path) {
      recentFiles->removeAt(k);
      if (docManager) docManager->broadcast1428();
      break;
    }
}

void WindowDocument::onOpen(wxCommandEvent&) {
  wxFileDialog dialog(&window, constantText("s.SelectFile"), wxString(), wxString(), openWildcard,
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  dialog.SetFilterIndex(0);
  if (dialog.ShowModal() == wxID_OK) openDocument(dialog.GetPath());
}

void WindowDocument::onNew(wxCommandEvent&) { openDocument(wxString()); }

void WindowDocument::onSave(wxCommandEvent& event) {
  if (!document.isOpen()) return;
  // Only the autosave timer sends 1; the menu item sends -1, the page, the
  // tree and the keys 0: every other save is the user's.
  bool user = event.GetInt() != 1;
  if (TabPage* page = currentPage()) page->saveArticle();
  bool named = false;
  DocumentSession::Save result;
  {
    wxBusyCursor busy;
    // An autosave never opens a dialog: a document without a file waits for the user.
    result = DocumentSession(&document).save(
        user ? DocumentSession::FileNamePrompt([this] { return askSaveFileName(); })
             : DocumentSession::FileNamePrompt(),
        named);
  }
  if (named) takeFileName(document.fileName);
  wxString tip = DocumentSession::saveTipKey(result, user);
  if (!tip.empty()) showTip(constantText(tip), 0);
  // A failed save is always told: the user's in a message, an autosave's in the tip line.
  if (result == DocumentSession::Save::failed) {
    if (user)
      message("s.SaveError", wxOK | wxICON_ERROR, document.fileName);
    else
      showTip(constantText("s.SaveError"), 0);
  }
}

void WindowDocument::onSaveAs(wxCommandEvent&) {
  if (!document.isOpen()) return;
  if (TabPage* page = currentPage()) page->saveArticle();
  saveWindowState();
  if (document.fileName.empty()) {
    save();
    return;
  }
  // The same file under another spelling is no new name either.
  wxString path = askSaveFileName();
  if (path.empty() || DocumentSession::samePath(path, document.fileName)) return;
  bool done;
  {
    wxBusyCursor busy;
    done = DocumentSession(&document).saveAs(path);
  }
  if (done)
    takeFileName(path);
  else
    message("s.SaveError", wxOK | wxICON_ERROR, path);
}

void WindowDocument::onPassword(wxCommandEvent&) {
  if (!document.isOpen()) return;
  if (TabPage* page = currentPage()) page->saveArticle();
  saveWindowState();
  wxString password, mode;
  {
    PasswordDialog dialog(&window, document.getProjectAttr(Key::pwd).empty() ? kPasswordNew : kPasswordChange,
                          &document);
    if (dialog.ShowModal() != wxOK) return;
    password = dialog.getPassword();
    mode = settingsIni ? settingsIni->get("cryptopt") : wxString();
  }
  bool done;
  {
    wxBusyCursor busy;
    done = DocumentSession(&document).setPassword(password, mode);
  }
  if (!done) {
    // The document and its file keep the password they had.
    message("s.pwd.failed", wxOK | wxICON_ERROR, document.fileName);
    return;
  }
  const wxString told = constantText(password.empty() ? "s.pwd.free" : "s.pwd.protect");
  if (document.fileName.empty()) {
    // A new document holds its protection only once it has a file.
    if (messageText(told + "\n" + constantText("s.SaveChanges?"), wxYES_NO | wxICON_QUESTION) == wxYES)
      save();
    return;
  }
  messageText(told, wxOK | wxICON_INFORMATION);
}

void WindowDocument::onOptimize(wxCommandEvent&) {
  if (!document.isOpen()) return;
  if (TabPage* page = currentPage()) page->saveArticle();
  saveWindowState();
  if (DocumentSession(&document).hasUnsavedChanges()) {
    const bool wasNew = document.fileName.empty();
    if (!save() || wasNew) return;
  }
  // A new document without changes has no file to compact.
  if (document.fileName.empty()) return;
  const int answer =
      messageText(FileCommands::keepBackupQuestion(constantText("s.KeepBackup"), document.fileName),
                  wxYES_NO | wxCANCEL | wxICON_QUESTION);
  if (answer != wxYES && answer != wxNO) return;
  FileCommands::Optimized result;
  {
    wxBusyCursor busy;
    result = FileCommands::optimize(document, answer == wxYES);
  }
  if (result == FileCommands::Optimized::done)
    messageText(constantText("s.Optimized"), wxOK | wxICON_INFORMATION);
  else
    messageText(constantText("s.FailedToOptimize"), wxOK | wxICON_ERROR);
}

void WindowDocument::onCloseDocument(wxCommandEvent&) {
  if (document.isOpen() && askSaveChanges() == CloseAnswer::stillOpen) return;
  panes.navigator.treePanel()->setTreeBackgroundColour(*wxWHITE);
  window.SetTitle(constantText("s.Title"));
}
