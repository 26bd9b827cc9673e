// The main window's document commands: open (with the password), new,
// save, save as, password, close, and the window state kept in the document.
// What happens to the document is decided by DocumentSession; this file
// adds the dialogs, the window and docManager.
#include <cstdio>
#include <mutex>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "app/documentsession.h"
#include "app/savedtabs.h"
#include "app/mainframe.h"
#include "tree/groupcontainer.h"
#include "tree/navigator.h"
#include "app/runswitches.h"
#include "app/startupmessage.h"
#include "page/tabpage.h"
#include "page/tabtitleupdate.h"
#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/recentlist.h"
#include "core/strutil.h"
#include "core/windowvalue.h"
#include "core/urlutil.h"
#include "core/openfilerequest.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "ui/controls/articlepane.h"
#include "ui/dialogs/messagebox.h"
#include "ui/dialogs/objectviewer.h"
#include "ui/dialogs/passworddialog.h"
#include "ui/model/opentarget.h"

namespace {

const char* const documentWildcard = "Quenvel files (*.vesk)|*.vesk|All files (*.*)|*.*";
// In the order of the arrays {nav, groups, article} below; restoring and saving pair key, pane and
// window by index, so all must change together.
const int32_t paneKeys[] = {Key::paneTree, Key::paneGroup, Key::paneNotebook};

// True when the setting is nonzero: the document's layout is then neither applied on opening nor
// written on saving. Without settings it is false.
bool keepsOwnLayout() { return settingsIni && settingsIni->getInt("currentWinPosSizeOnOpen") != 0; }

void addToRecentFiles(const wxString& path) {
  if (recentFiles && recentFiles->add(path) && docManager) docManager->broadcast1428();
}

}  // namespace

// Gives the first main window whose open document has this path, or null. Windows of another class
// and windows without an open document are passed over, and an empty path matches nothing, so
// unnamed documents are never found.
MainFrame* MainFrame::windowShowing(const wxString& path) {
  if (!docManager || path.empty()) return nullptr;
  for (size_t i = 0; i < docManager->count(); ++i) {
    auto* window = dynamic_cast<MainFrame*>(docManager->window(i));
    if (window && window->db && window->db->isOpen() && DocumentSession::samePath(window->db->fileName, path))
      return window;
  }
  return nullptr;
}

// Shows the text of `key`, or the key itself when it has no text, and returns the button chosen.
// In a non-interactive run the answer comes from the style: the save question has wxYES_NO and
// gives wxNO, while an error with only wxOK gives wxOK.
int MainFrame::message(const wxString& key, long style, const wxString& path) {
  wxString text = constantText(key);
  if (text.empty()) text = key;
  // A message about a file names it, on a line of its own.
  if (!path.empty()) text += "\n" + path;
  if (runSwitches.nonInteractive) {
    std::fprintf(stderr, "quenvel: %s\n", static_cast<const char*>(text.utf8_str()));
    // Nothing waits for a click: the question to save is answered No (it is
    // on standard error), so that a scripted run ends when it is told to.
    return (style & wxNO) ? wxNO : wxOK;
  }
  traceLine("message shown: " + text);
  return myMessageBox(text, constantText("s.Title"), style, dialogParent());
}

// Passed to DocumentSession::open as its password prompt. False means no password was given, and
// `password` is then left as it was.
bool MainFrame::askPassword(wxString& password) {
  if (runSwitches.nonInteractive) {
    std::fprintf(stderr, "quenvel: the document asks for its password\n");
    // Scripted runs (the window tests) may give the password; it is never printed.
    if (runSwitches.testSeamPassword.empty()) return false;
    password = runSwitches.testSeamPassword;
    return true;
  }
  PasswordDialog dialog(dialogParent(), kPasswordOpen, db);
  traceLine("password dialog shown");
  if (dialog.ShowModal() != wxOK) return false;
  password = dialog.getPassword();
  return true;
}

MainFrame* MainFrame::newWindowFromThis() {
  constexpr int cascadeStep = 30;
  wxRect from = GetRect();
  wxSize display = wxGetDisplaySize();
  wxPoint at = from.GetPosition() + wxPoint(cascadeStep, cascadeStep);
  // On a 1920 by 1080 display, an 800 by 600 window at (100, 100) puts the new one at (130, 130).
  // From (1200, 100) the right edge would be at 1230 + 800 = 2030, past 1920, so the new one goes
  // to (0, 0).
  if (at.x + from.width > display.x || at.y + from.height > display.y) at = wxPoint(0, 0);
  clampToScreen(at.x, at.y, display.x, display.y);
  auto* window = new MainFrame(constantText("s.Title"), at, from.GetSize());
  // The new window is not shown yet; until the caller shows it, dialogParent uses the opener for
  // its dialogs.
  window->opener = this;
  return window;
}

wxWindow* MainFrame::dialogParent() {
  if (IsShownOnScreen() || !opener) return this;
  return opener.get();
}

// An empty path makes a new document, a path already open in a window raises that window, and any
// other path is loaded. This window is used when it has no open document; otherwise a new one is
// made, so an open document is never replaced. False means that the load failed.
bool MainFrame::openDocument(const wxString& path) {
  if (path.empty()) {
    MainFrame* target = this;
    // A new document keeps the form of this window's groups bar.
    bool horizontalBar = groups->groupContainer() && groups->groupContainer()->isHorizontal();
    if (db->isOpen()) {
      target = newWindowFromThis();
      target->Show();
    }
    target->SetTitle(constantText("s.Title-New"));
    {
      // The inner block ends the guard before documentOpened runs; only the change of the store
      // and of docManager is done under it.
      DocumentStoreGuard guard;
      target->db->initNew();
      if (horizontalBar) target->db->setProjectInt(Key::Glay, 1);
      if (docManager) docManager->setDocument(target, target->db);
    }
    target->documentOpened(false);
    if (TabPage* page = target->currentPage()) page->SetFocus();
    return true;
  }
  if (MainFrame* shown = windowShowing(path)) {
    if (shown->IsIconized()) shown->Iconize(false);
    shown->Raise();
    return true;
  }
  MainFrame* target = db->isOpen() ? newWindowFromThis() : this;
  // The file is loaded before the window is shown, so a new window whose load fails is destroyed
  // without having appeared. When this window was to take the file, it goes back to the welcome
  // page instead.
  if (!target->openFile(path)) {
    if (target != this) {
      target->keepLayoutSetting = true;
      target->Destroy();
    } else {
      showWelcomePage();
    }
    return false;
  }
  target->Show();
  if (TabPage* page = target->currentPage()) page->SetFocus();
  return true;
}

// Loads the file into this window, which openDocument has chosen; it does not look for other
// windows showing it. Once the session has opened the document, docManager is told first, then the
// title and layout are set, and documentOpened comes after them.
bool MainFrame::openFile(const wxString& path) {
  DocumentSession::OpenResult result{DocumentSession::Open::failed, {}};
  {
    wxBusyCursor busy;
    result = DocumentSession(db).open(path, [this](wxString& password) { return askPassword(password); });
  }
  if (result.status != DocumentSession::Open::opened) {
    // An empty key means that there is nothing to tell, so the load fails without a message.
    if (!result.messageKey.empty()) message(result.messageKey, wxOK | wxICON_ERROR, path);
    return false;
  }
  {
    DocumentStoreGuard guard;
    if (docManager) {
      // docManager gets the canonical path, while the title bar shows the path as it was given.
      docManager->setTitle(this, DocumentSession::canonicalPath(path));
      docManager->setDocument(this, db);
    }
  }
  SetTitle(constantText("s.Title-") + path);
  if (!keepsOwnLayout()) restoreWindowFromDocument();
  documentOpened(true);
  addToRecentFiles(path);
  traceLine("document opened");
  return true;
}

void MainFrame::restoreWindowFromDocument() {
  const WindowValue window = WindowValue::fromInts(db->getProjectIntList(Key::window));
  // Without a stored window value nothing at all is restored, the panes included.
  if (!window.holds(1)) return;
  int x = window.x, y = window.y;
  wxSize display = wxGetDisplaySize();
  clampToScreen(x, y, display.x, display.y);
  // A stored size that is not usable is ignored and only the position is applied, so the window
  // keeps its present size.
  if (isUsableSize(window.width, window.height))
    SetSize(x, y, window.width, window.height);
  else
    Move(x, y);
  if (window.holds(6)) {
    // Only 1 and 0 have an effect; with any other stored value the window keeps its present state.
    if (window.maximized == 1 && !IsMaximized()) Maximize(true);
    if (window.maximized == 0 && IsMaximized()) Maximize(false);
  }
  if (window.holdsAll()) {
    // For wxAuiNotebook, -1 means automatic height and 0 hides the tab strip. saveWindowState
    // reads it back the same way: a height of 2 or more counts as shown.
    book->SetTabCtrlHeight(window.tabsShown == 1 ? -1 : 0);
    manager.GetPane("maintoolbar").Show(window.toolbarShown == 1);
  }
  wxAuiPaneInfo panes[3];
  wxWindow* windows[3] = {nav, groups, article};
  // The tree's entry alone decides for all three panes whether the stored pane texts or the older
  // sizes are used.
  if (!db->getProjectAttr(Key::paneTree).empty()) {
    for (int i = 0; i < 3; ++i) manager.LoadPaneInfo(db->getProjectAttr(paneKeys[i]), panes[i]);
  } else {
    // A document of the older layout: widths and heights only.
    int hiddenWidth = std::max(200, GetSize().x / 3);
    // A tree width of 250 shows the tree 250 wide. A width of 2 or less hides it but leaves it a
    // width for when it is shown again: a third of the window, at least 200, so 400 for a window
    // 1200 wide and 200 for one 500 wide.
    panes[0]
        .Left()
        .BestSize(window.treeWidth > 2 ? window.treeWidth : hiddenWidth, 200)
        .Show(window.treeWidth > 2);
    bool groupShown = window.holds(7) && window.groupHeight >= 3;
    panes[1]
        .Left()
        .BestSize(groupShown ? 200 : hiddenWidth, groupShown ? window.groupHeight : 200)
        .Show(groupShown);
    panes[2].CentrePane();
  }
  // wxAuiManager does not add a window that it already manages, so all three are detached before
  // they are added with their new pane data.
  for (wxWindow* window : windows) manager.DetachPane(window);
  manager.Update();
  const char* names[] = {"tree", "group", "notebook"};
  // Set after LoadPaneInfo, so that these names, captions and abilities win over whatever the
  // stored text held.
  for (int i = 0; i < 3; ++i) panes[i].Name(names[i]);
  panes[0].Floatable().PinButton(false).Dockable().Movable().Caption(constantText("t.Navigator"));
  panes[1].Floatable().PinButton(false).Dockable().Movable().MaximizeButton(false).Caption(
      constantText("t.Category"));
  for (int i = 0; i < 3; ++i) manager.AddPane(windows[i], panes[i]);
  manager.Update();
}

// Writes the window's layout, scroll positions, tabs and current group into the open document; it
// does not save the file. Callers that go on to write or close the document run it first. Most
// values are compared with the stored ones, so that an unchanged value is not written again.
void MainFrame::saveWindowState() {
  if (!db->isOpen()) return;
  DocumentStoreGuard guard;
  // These conditions cover the window and pane layout only; the scroll positions and tabs below
  // have their own. An iconized window is left out, as its place and size are not those of its
  // normal state.
  if (!IsIconized() && !keepsOwnLayout() && saveFlag(SaveFlag::windowLayout) == '1') {
    const WindowValue stored = WindowValue::fromInts(db->getProjectIntList(Key::window));
    wxPoint position = GetPosition();
    wxSize size = GetSize();
    WindowValue fresh = stored;  // the older layout's pane sizes are carried over
    fresh.x = position.x;
    fresh.y = position.y;
    fresh.width = size.x;
    fresh.height = size.y;
    fresh.maximized = IsMaximized() ? 1 : 0;
    fresh.tabsShown = book->GetTabCtrlHeight() >= 2 ? 1 : 0;
    fresh.toolbarShown = manager.GetPane("maintoolbar").IsShown() ? 1 : 0;
    if (!stored.holdsAll() || !(fresh == stored)) {
      // Maximized since the last store: keep the place and size from before, so that restoring finds them.
      if (stored.holds(7) && stored.maximized == 0 && IsMaximized()) {
        fresh.x = stored.x;
        fresh.y = stored.y;
        fresh.width = stored.width;
        fresh.height = stored.height;
      }
      db->setProjectIntList(Key::window, fresh.toInts());
    }
    wxWindow* windows[3] = {nav, groups, article};
    for (int i = 0; i < 3; ++i) {
      wxAuiPaneInfo& pane = manager.GetPane(windows[i]);
      if (!pane.IsOk()) continue;
      // A hidden pane keeps its earlier best size, since its window's present size says nothing
      // about the size it should come back with. The article pane is always measured.
      if (i == 2 || pane.IsShown()) pane.BestSize(windows[i]->GetSize());
      wxString text = manager.SavePaneInfo(pane);
      if (text != db->getProjectAttr(paneKeys[i])) db->setProjectAttr(paneKeys[i], text);
    }
  }
  std::optional<ScrollMap> positions;
  if (docManager) positions = docManager->scrollPositionsOf(db->serial);
  if (positions)
    for (const auto& [nodeId, place] : *positions) {
      // A node may have been deleted since its position was noted; such an entry is skipped.
      Node* node = db->getNode(nodeId);
      if (!node) continue;
      // The position (0, 0) is kept as no attribute at all, and (0, 120) as "0,120".
      wxString value = place.first == 0 && place.second == 0
                           ? wxString()
                           : wxString::Format("%d,%d", place.first, place.second);
      if (node->getAttr(Key::scr) == value) continue;
      if (value.empty())
        node->removeAttr(Key::scr);
      else
        node->setAttr(Key::scr, value);
    }
  // The tabs, and the group the window shows.
  std::vector<TabState> tabs;
  int selectedTab = book->GetSelection();
  for (size_t i = 0; i < book->GetPageCount(); ++i) {
    auto* page = dynamic_cast<TabPage*>(book->GetPage(i));
    if (!page) continue;
    TabState tab;
    tab.group = page->group();
    tab.nodeMode = page->isNodeMode();
    tab.node = page->node() ? page->node()->id : 0;
    tab.address = page->getCurrentUrl();
    // Compared by notebook index, not by place in `tabs`, because pages that are not a TabPage are
    // left out of that list.
    tab.selected = int(i) == selectedTab;
    tabs.push_back(tab);
  }
  wxString list = formatSavedTabs(tabs, serverBaseUrl, saveFlag(SaveFlag::outsideTabs) == '1');
  Node* group = groups->currentGroupNode();
  // With no tab to store, the list still names the current group and its grpsel value: group 12
  // with grpsel 40 gives "12/40".
  if (list.empty() && group)
    list = wxString::Format("%ld/%ld", long(group->id), long(group->getInt(Key::grpsel)));
  bool keepTabs = saveFlag(SaveFlag::tabsAndGroups) == '1';
  if (keepTabs && list != db->getProjectAttr(Key::pgs)) db->setProjectAttr(Key::pgs, list);
  // Runs whatever the tabs setting says; that setting governs only the tab list and the current
  // group.
  groups->save();
  if (keepTabs && group && group->id != db->getProjectInt(Key::grp)) db->setProjectInt(Key::grp, group->id);
}

// An empty result means no name: the dialog was cancelled, the run is non-interactive, or another
// window shows the file. Callers take it as a cancelled save.
wxString MainFrame::askSaveFileName() {
  if (runSwitches.nonInteractive) {
    // Nobody answers a file dialog in a scripted run: it is told, and cancelled.
    std::fprintf(stderr, "quenvel: the document asks for a file name\n");
    return {};
  }
  wxFileDialog dialog(this, constantText("s.EnterFilename"), wxString(), wxString(), documentWildcard,
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  dialog.SetFilterIndex(0);
  if (dialog.ShowModal() != wxID_OK) return {};
  wxString path = dialog.GetPath();
  if (wxFileName(path).GetExt().empty()) path += ".vesk";
  MainFrame* shown = windowShowing(path);
  // Two windows must not have the same file as their document. This window's own file is let
  // through, and onSaveAs deals with that case itself.
  if (shown && shown != this) {
    message("s.FileInUse", wxOK | wxICON_ERROR, path);
    return {};
  }
  return path;
}

void MainFrame::takeFileName(const wxString& path) {
  SetTitle(constantText("s.Title-") + path);
  {
    DocumentStoreGuard guard;
    if (docManager) docManager->setTitle(this, DocumentSession::canonicalPath(path));
  }
  addToRecentFiles(path);
}

// Does not take over the text being edited: the caller runs saveArticle on the page first, as
// onSaveAs does. True also when there was nothing to save.
bool MainFrame::save() {
  bool named = false;
  DocumentSession::Save result;
  {
    wxBusyCursor busy;
    result = DocumentSession(db).save([this] { return askSaveFileName(); }, named);
  }
  // The session sets `named` when the document got its file name during the save; title,
  // docManager and recent files then follow.
  if (named) takeFileName(db->fileName);
  return result == DocumentSession::Save::saved || result == DocumentSession::Save::notModified;
}

// Writes a copy and does not call takeFileName, so the window's title and the recent files stay as
// they are.
bool MainFrame::saveTo(const wxString& path) {
  if (TabPage* page = currentPage()) page->saveArticle();
  saveWindowState();
  wxBusyCursor busy;
  return DocumentSession(db).saveCopyTo(path);
}

// Closes the document, asking about unsaved changes as the saveOnClose setting has it. The article
// and window state are stored first, so that they belong to what the session judges and saves.
// With stillOpen the window keeps its document; after any other answer it has been emptied.
int MainFrame::askSaveChanges() {
  if (!db->isOpen()) return CloseAnswer::closedUnsaved;
  if (TabPage* page = currentPage()) page->saveArticle();
  saveWindowState();
  bool named = false;
  DocumentSession session(db);
  // resetToEmpty calls documentClosing too, so one close can run it twice and it must bear a
  // second call.
  session.beforeClose = [this] { documentClosing(); };
  DocumentSession::CloseResult result = session.close(
      saveFlag(SaveFlag::saveOnClose),
      [this] { return message("s.SaveChanges?", wxYES_NO | wxCANCEL | wxICON_QUESTION, db->fileName); },
      [this] { return askSaveFileName(); }, named);
  // Done before the result is looked at: a document may have been named and still stay open.
  if (named) takeFileName(db->fileName);
  if (result.code == CloseAnswer::stillOpen) {
    if (!result.messageKey.empty()) message(result.messageKey, wxOK | wxICON_ERROR, db->fileName);
    return CloseAnswer::stillOpen;
  }
  resetToEmpty();
  return result.code;
}

// Takes the window off its document. Viewers are closed while the database is still open, and
// docManager lets go of the window before the database closes.
void MainFrame::resetToEmpty() {
  documentClosing();
  ObjectViewer::closeViewersOf(db);
  {
    DocumentStoreGuard guard;
    if (docManager) docManager->clearWindow(this);
    if (db->isOpen()) db->close();
  }
  // A window that is itself closing needs no welcome page, and building one would be work on a
  // window about to be destroyed.
  if (closing) return;
  while (book->GetPageCount() > 1) book->DeletePage(book->GetPageCount() - 1);
  // The loop above leaves the first page, which is reused for the welcome page.
  book->SetSelection(0);
  showWelcomePage();
  showCloseButtonOnActiveTab(false);
  // Browser windows opened from the document go with it.
  wxWindowList children = GetChildren();
  // Walks a copy of the child list, since destroying a child can change the window's own list.
  for (wxWindow* child : children)
    if (child->GetName() == "webwindow") child->Destroy();
  SetTitle(constantText("s.Title"));
}

void MainFrame::onOpen(wxCommandEvent&) {
  wxFileDialog dialog(this, wxGetStockLabel(wxID_OPEN, wxSTOCK_NOFLAGS), wxString(), wxString(),
                      documentWildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dialog.ShowModal() == wxID_OK) openDocument(dialog.GetPath());
}

void MainFrame::onNew(wxCommandEvent&) { openDocument(wxString()); }

void MainFrame::onCloseDocument(wxCommandEvent&) { askSaveChanges(); }

void MainFrame::onSave(wxCommandEvent& event) {
  if (!db->isOpen()) return;
  // Only the autosave timer sends 1; the menu item sends -1, the page, the
  // tree and the keys 0: every other save is the user's.
  bool user = event.GetInt() != 1;
  // The page's edits must reach the document before the save, or the session would not see them as
  // changes.
  if (TabPage* page = currentPage()) page->saveArticle();
  bool named = false;
  DocumentSession::Save result;
  {
    wxBusyCursor busy;
    // An autosave never opens a dialog: a document without a file waits for the user.
    result =
        DocumentSession(db).save(user ? DocumentSession::FileNamePrompt([this] { return askSaveFileName(); })
                                      : DocumentSession::FileNamePrompt(),
                                 named);
  }
  if (named) takeFileName(db->fileName);
  // The tip depends on the result and on who asked; an empty key shows none.
  wxString tip = DocumentSession::saveTipKey(result, user);
  if (!tip.empty()) showTip(constantText(tip), 0);
  // A failed save is always told: the user's in a message, an autosave's in the tip line.
  if (result == DocumentSession::Save::failed) {
    if (user)
      message("s.SaveError", wxOK | wxICON_ERROR, db->fileName);
    else
      showTip(constantText("s.SaveError"), 0);
  }
}

void MainFrame::onSaveAs(wxCommandEvent&) {
  if (!db->isOpen()) return;
  // A document without a file has no name to differ from, so this becomes a plain save, which asks
  // for the name.
  if (db->fileName.empty()) {
    if (TabPage* page = currentPage()) page->saveArticle();
    save();
    return;
  }
  wxString path = askSaveFileName();
  // Choosing the document's own file ends the command without writing anything.
  if (path.empty() || DocumentSession::samePath(path, db->fileName)) return;
  if (TabPage* page = currentPage()) page->saveArticle();
  saveWindowState();
  bool done;
  {
    wxBusyCursor busy;
    done = DocumentSession(db).saveAs(path);
  }
  // The window takes the new name only after the file was written; after a failure its title and
  // recent files are unchanged.
  if (done)
    takeFileName(path);
  else
    message("s.SaveError", wxOK | wxICON_ERROR, path);
}

void MainFrame::onPassword(wxCommandEvent&) {
  if (!db->isOpen()) return;
  // An empty pwd attribute means that the document has no password yet, so the dialog asks for a
  // new one instead of a change.
  PasswordDialog dialog(this, db->getProjectAttr(Key::pwd).empty() ? kPasswordNew : kPasswordChange, db);
  if (dialog.ShowModal() != wxOK) return;
  wxString mode = settingsIni ? settingsIni->get("cryptopt") : wxString();
  bool done;
  {
    wxBusyCursor busy;
    done = DocumentSession(db).setPassword(dialog.getPassword(), mode);
  }
  if (!done) message("s.SaveError", wxOK | wxICON_ERROR, db->fileName);
}

void MainFrame::onCloseWindow(wxCloseEvent& event) {
  // Set before the question, because a modal dialog runs its own event loop and would let queued
  // commands reach the window meanwhile. It also makes resetToEmpty stop early.
  closing = true;
  // A close that cannot be vetoed goes on to Destroy even when the answer is stillOpen.
  if (askSaveChanges() == CloseAnswer::stillOpen && event.CanVeto()) {
    closing = false;
    event.Veto();
    // The window stays: what was queued while it asked runs now, in order.
    for (std::unique_ptr<wxEvent>& held : heldCommands) QueueEvent(held.release());
    heldCommands.clear();
    return;
  }
  // From here TryBefore drops commands instead of holding them, as Destroy may delete the window
  // only later.
  closed = true;
  for (std::unique_ptr<wxEvent>& held : heldCommands) dropCommand(*held);
  heldCommands.clear();
  Destroy();
}

// One rule for every command queued to the window (from the pages, the
// tree, the page server, the start-up, the hand-over): none runs once its
// close has begun. A window that is going may still be dispatched to before
// it is deleted, and a command run then would build on a window in pieces.
bool MainFrame::TryBefore(wxEvent& event) {
  // Only menu commands are stopped; painting, sizing and other events still go through while the
  // save question is open. Returning true ends the handling of the event, and a clone is held
  // because the original does not outlast its dispatch.
  if (closing && event.GetEventType() == wxEVT_MENU) {
    if (closed)
      dropCommand(event);
    else
      heldCommands.emplace_back(event.Clone());
    return true;
  }
  return wxFrame::TryBefore(event);
}

void MainFrame::dropCommand(wxEvent& event) {
  auto* command = dynamic_cast<wxCommandEvent*>(&event);
  if (!command) return;
  // The records that travel with commands belong to their handler.
  switch (command->GetId()) {
    // Each id must be paired with the type its sender allocated. A new command that carries a
    // record needs its own case here, since the pointer is cleared below and nothing else would
    // delete the record.
    case cmd::openLink: delete static_cast<OpenFileRequest*>(command->GetClientData()); break;
    case cmd::setTabInfo: delete static_cast<TabTitleUpdate*>(command->GetClientData()); break;
    case cmd::openLocalUrl:
    case cmd::openLocalUrlInWebWindow: delete static_cast<OpenTarget*>(command->GetClientData()); break;
    default: break;
  }
  command->SetClientData(nullptr);
  traceLine(wxString::Format("command %d dropped: its window is closing", command->GetId()));
}
