/*
 * Builds a document window and routes its events to the helper that does the work: menus and
 * command states, tabs and tree, the document and its file, or the gate for queued commands. The
 * constructor wires these around one shared Database, pane manager and notebook, so its order
 * matters: most forwarding methods use their helper without a null check. What stays here is the
 * pane layout, the keys, the gathering of command states and the close sequence. A close first
 * stops queued commands, then waits for nested loops to end, then asks about changes, and only
 * then destroys the window.
 */
#include "app/mainframe.h"

#include <cmath>
#include <cstdio>

#include <glib.h>
#include <wx/weakref.h>

#include "app/commandinbox.h"
#include "app/mainmenus.h"
#include "app/model/documentsession.h"
#include "app/model/runswitches.h"
#include "app/startupmessage.h"
#include "app/windowdocument.h"
#include "app/windowoutline.h"
#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/windowvalue.h"
#include "page/tabpage.h"
#include "page/webwindow.h"
#include "server/httpserver.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "tree/groupcontainer.h"
#include "tree/navigator.h"
#include "tree/treepanel.h"
#include "ui/controls/articlepane.h"
#include "ui/controls/imagearchive.h"
#include "ui/controls/layoutpaints.h"
#include "ui/controls/toolbarart.h"
#include "ui/controls/treeiconlist.h"
#include "webcontrol/iwebcontrol.h"
#include "webcontrol/scriptrunner.h"

// Update-UI is bound from the command table (bindUpdateUI).
// clang-format off
wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
  EVT_MENU(cmd::newDocument, MainFrame::onNew)
  EVT_MENU(cmd::open, MainFrame::onOpen)
  EVT_MENU(cmd::recentDropDown, MainFrame::onRecentDropDown)
  EVT_MENU(cmd::save, MainFrame::onSave)
  EVT_MENU(cmd::saveAs, MainFrame::onSaveAs)
  EVT_MENU(cmd::password, MainFrame::onPassword)
  EVT_MENU(cmd::exportText, MainFrame::onExportText)
  EVT_MENU(cmd::optimize, MainFrame::onOptimize)
  EVT_MENU(cmd::printSettings, MainFrame::onPrintSettings)
  EVT_MENU(cmd::print, MainFrame::onPrint)
  EVT_MENU_RANGE(cmd::recentBase, cmd::recentBase + cmd::recentCount - 1, MainFrame::onOpenRecent)
  EVT_MENU_RANGE(cmd::favouriteBase, cmd::favouriteBase + cmd::favouriteCount - 1, MainFrame::onOpenFavourite)
  EVT_MENU(cmd::selectNode, MainFrame::onSelectNodeEvent)
  EVT_MENU(cmd::viewGroupPane, MainFrame::onViewGroupPane)
  EVT_MENU(cmd::viewTreePane, MainFrame::onViewTreePane)
  EVT_MENU(cmd::closeDocument, MainFrame::onCloseDocument)
  EVT_MENU(cmd::exit, MainFrame::onExit)
  EVT_MENU(cmd::tipOfDay, MainFrame::onTipOfDay)
  EVT_MENU(cmd::customStyle, MainFrame::onCustomStyle)
  EVT_MENU(cmd::createDiary, MainFrame::onCreateDiary)
  EVT_MENU(cmd::savePwd, MainFrame::onSavePwd)
  EVT_MENU(cmd::bookmark, MainFrame::onBookmark)
  EVT_MENU(cmd::importPage, MainFrame::onImportPage)
  EVT_MENU(cmd::clearCache, MainFrame::onClearCache)
  EVT_MENU(cmd::groupHorizontal, MainFrame::onGroupHorizontal)
  EVT_MENU(cmd::resetLayout, MainFrame::onResetLayout)
  EVT_MENU_RANGE(cmd::windowBase, cmd::windowBase + cmd::windowCount - 1, MainFrame::onWindowMenu)
  EVT_MENU(cmd::help, MainFrame::onHelp)
  EVT_MENU(cmd::checkUpdate, MainFrame::onCheckUpdate)
  EVT_MENU(cmd::about, MainFrame::onAbout)
  EVT_MENU(cmd::preferences, MainFrame::onPreferences)
  EVT_MENU(cmd::openLocalUrl, MainFrame::onOpenLocalUrl)
  EVT_MENU(cmd::openLocalUrlInWebWindow, MainFrame::onOpenLocalUrlInWebWindow)
  EVT_MENU(cmd::openLink, MainFrame::onOpenLink)
  EVT_MENU(cmd::gotoLink, MainFrame::onGotoLink)
  EVT_MENU(cmd::setTabInfo, MainFrame::onSetTabInfo)
  EVT_MENU(cmd::openDocument, MainFrame::onOpenFileEvent)
  EVT_MENU(cmd::toggleEditMode, MainFrame::onToggleEditMode)
  EVT_MENU(cmd::back, MainFrame::onBack)
  EVT_MENU(cmd::forward, MainFrame::onForward)
  EVT_MENU(cmd::toggleNavMode, MainFrame::onToggleNavMode)
  EVT_MENU(cmd::zoomStep, MainFrame::onZoomStep)
  EVT_MENU(cmd::insertDateTime, MainFrame::onInsertDateTime)
  EVT_MENU(cmd::fillSavedLogin, MainFrame::onFillSavedLogin)
  EVT_MENU(cmd::favouritesChanged, MainFrame::onFavouritesChanged)
  EVT_MENU(cmd::recentChanged, MainFrame::onRecentChanged)
  EVT_MENU(cmd::webSearchListChanged, MainFrame::onWebSearchListChanged)
  EVT_MENU(cmd::textHistoryChanged, MainFrame::onTextHistoryChanged)
  EVT_MENU(cmd::tipSettingChanged, MainFrame::onTipSettingChanged)
  EVT_MENU(cmd::windowListChanged, MainFrame::onWindowListChanged)
  EVT_MENU_HIGHLIGHT_ALL(MainFrame::onMenuHighlight)
  EVT_MENU(cmd::showTip, MainFrame::onShowTipEvent)
  EVT_AUI_PANE_CLOSE(MainFrame::onPaneClose)
  EVT_SYS_COLOUR_CHANGED(MainFrame::onSysColourChanged)
  EVT_AUINOTEBOOK_PAGE_CHANGED(cmd::notebookWindow, MainFrame::onPageChanged)
  EVT_AUINOTEBOOK_PAGE_CHANGING(cmd::notebookWindow, MainFrame::onPageChanging)
  EVT_AUINOTEBOOK_PAGE_CLOSE(cmd::notebookWindow, MainFrame::onPageClose)
  EVT_TIMER(cmd::tipTimer, MainFrame::onTipTimer)
  EVT_CLOSE(MainFrame::onCloseWindow)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

// An unset colour becomes wxNullColour, whose IsOk is false; applyColours tests for that and
// leaves the toolkit's own colour in place.
wxColour toColour(const RgbColour& colour) {
  if (!colour.IsOk()) return wxNullColour;
  return wxColour(colour.red, colour.green, colour.blue);
}

// The settings keys and, in the next array, the manager's pane names run in parallel: index 0 is
// the tree, 1 the groups, 2 the notebook. addPanes walks both with one index, so a change of order
// has to be made in both and in its default layout.
const char* const paneKeys[] = {"paneTree", "paneGroup", "paneNotebook"};
const char* const paneNames[] = {"tree", "group", "notebook"};

}  // namespace

// The steps build on each other: the Database comes before the panes that take it, the notebook
// before the article pane around it, all of these before the outline, and the outline before the
// document's side, which is given references to everything. The panes join the manager after that,
// and one Update near the end lays them out together. The command state callback is handed to the
// menus before any of this exists, which is why commandState and currentPage test their pointers.
MainFrame::MainFrame(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, position, size, wxDEFAULT_FRAME_STYLE, "frame"),
      tipTimer(this, cmd::tipTimer),
      menus(std::make_unique<MainMenus>(*this, [this] { return commandState(); })),
      inbox(std::make_unique<CommandInbox>(*this)) {
  // Shown at once, not after the window manager has told the size of its
  // decorations: the toolkit's deferred first show lays the window out at a
  // width of two pixels first, and the menu bar's layout then reports a
  // critical error ("gtk_distribute_natural_allocation") at every start.
  m_deferShow = false;
  // The panes' and toolbars' size handlers would draw the window once each
  // in a layout pass (the one after a document's layout is restored draws
  // it a dozen times while its first page loads).
  paintOncePerLayout(static_cast<GtkWidget*>(GetHandle()));
  // Without loaded icons the window keeps the toolkit's default icon; the bitmap is looked up by
  // name only when the list holds something.
  if (treeIcons && treeIcons->GetImageCount() > 0) {
    wxIcon icon;
    icon.CopyFromBitmap(treeIcons->bitmap("quenvel"));
    SetIcon(icon);
  }
  // Owned by this window and deleted in its destructor. The navigator, the groups, the outline and
  // the document's side all work on this same object, so it has to exist before them and must not
  // be replaced while they live.
  db = new Database(projectIni);
  createMenuBar();
  manager.SetManagedWindow(this);
  manager.Bind(wxEVT_AUI_RENDER, &MainFrame::onRender, this);
  {
    // Opened once for both the toolbar and the navigator and closed at the end of the block, so
    // neither may go on using the archive itself afterwards.
    ImageArchive images(dataFolder + "toolbar.zip");
    // The menus have to hold the toolbar before addPanes runs, since that asks for it through
    // mainTools().
    menus->takeMainToolbar(createMainToolbar(this, images));
    // This window is the panes' parent, their IGetPanel and their TreeHost.
    nav = new Navigator(this, this, this, db, images);
    groups = new GroupContainer(this, wxID_ANY, this, this, db);
  }
  book = new TabNotebook(this, cmd::notebookWindow, wxDefaultPosition, wxDefaultSize,
                         wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS |
                             wxAUI_NB_WINDOWLIST_BUTTON | wxNO_BORDER);
  article = new ArticlePane(this, book);
  // The pages get their keys through this callback, so Ctrl+S, F1 and F5 pressed inside a page
  // reach the same onKeyDown that is bound to the frame below.
  outline = std::make_unique<WindowOutline>(*book, *nav, *groups, *db, *this,
                                            [this](wxKeyEvent& event) { onKeyDown(event); });
  documentSide = std::make_unique<WindowDocument>(
      *this, *db, WindowDocument::Panes{manager, *book, *nav, *groups, *article}, *outline,
      [this](const wxString& text, int ms) { showTip(text, ms); });
  // Scripted runs get the bar's warnings on standard error, as every message.
  if (runSwitches.nonInteractive) {
    groups->warn = [this](const wxString& key) { documentSide->message(key, wxOK | wxICON_WARNING); };
    // The node commands' questions likewise: on standard error, answered No.
    nav->treePanel()->message = [](const wxString& text, long style) {
      std::fprintf(stderr, "quenvel: %s\n", static_cast<const char*>(text.utf8_str()));
      // A question with Yes and No carries the wxNO bit and is answered wxNO; a plain notice with
      // wxOK alone gets wxOK. Nothing waits for a person in such a run.
      return int((style & wxNO) ? wxNO : wxOK);
    };
  }
  // The notebook's page events are forwarded to the outline without a null check, so the first
  // page is added only now that the outline stands.
  book->AddPage(outline->makePage(1), constantText("t.NewTab"), false);
  // Limits a newly made dock to half the window's width and a third of its height: at 1200 by 900
  // that is 600 and about 300 pixels.
  manager.SetDockSizeConstraint(0.5, 0.333);
  addPanes();
  // Comes after addPanes because it may hide the toolbar's pane, which the manager must know by
  // name first, and before Update, so that a hidden toolbar is never laid out and then taken away.
  applyWindowSetting();
  manager.SetFlags(manager.GetFlags() | wxAUI_MGR_LIVE_RESIZE);
  manager.GetArtProvider()->SetMetric(wxAUI_DOCKART_SASH_SIZE, 3);
  manager.GetArtProvider()->SetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE, 0);
  applyColours();
  enableDocumentCommands(false);
  manager.Update();
  // From here on the document manager knows the window; the destructor takes it out again before
  // the Database goes.
  if (docManager) docManager->addWindow(this);
  Bind(wxEVT_KEY_DOWN, &MainFrame::onKeyDown, this);
  bindUpdateUI();
  bindEditCommands();
}

// The window leaves the document manager before its Database is deleted, both under one guard, so
// that the manager no longer lists a window whose document is gone. The pointer is cleared because
// commandState reads it. The manager is detached last but still before the frame's own destructor,
// as wxAuiManager requires of a window it manages.
MainFrame::~MainFrame() {
  {
    DocumentStoreGuard guard;
    if (docManager) docManager->removeWindow(this);
    delete db;
    db = nullptr;
  }
  // The document's side goes with its Database (its title timer stops).
  documentSide->storeSettingsLayout();
  documentSide.reset();
  manager.UnInit();
}

void MainFrame::bindUpdateUI() {
  // A command entry can stand for a run of ids: one with id 500 and count 10 is bound for 500 to
  // 509. Entries that have no rule and are marked as built get no handler, which spares them the
  // update call.
  for (const Menus::Command& command : Menus::commands())
    if (command.rule || !command.built)
      Bind(wxEVT_UPDATE_UI, &MainFrame::onUpdateUI, this, command.id, command.id + command.count - 1);
}

void MainFrame::addPanes() {
  wxAuiPaneInfo panes[3];
  // The tree's key alone decides between the stored and the default layout, so the three pane
  // values have to be stored together.
  bool stored = settingsIni && !settingsIni->get("paneTree").empty();
  if (stored) {
    for (int i = 0; i < 3; ++i) {
      wxString text = settingsIni->get(paneKeys[i]);
      manager.LoadPaneInfo(text, panes[i]);
      // Set after the load, because LoadPaneInfo takes over whatever name the stored text carries,
      // while togglePane and commandState find the panes by these fixed names.
      panes[i].Name(paneNames[i]);
    }
  } else {
    panes[0].Left().BestSize(200, 200).Floatable().Dockable().Movable().Caption(constantText("t.Navigator"));
    panes[1].Left().BestSize(200, 200).Floatable().Dockable().Movable().Caption(constantText("t.Category"));
    panes[2].CentrePane().PaneBorder(true).Resizable();
    for (int i = 0; i < 3; ++i) panes[i].Name(paneNames[i]);
  }
  // The toolbar's place is not among the stored values: it is put at the top at every start and
  // can be neither docked elsewhere nor floated. Whether it is shown is settled afterwards by
  // applyWindowSetting.
  manager.AddPane(mainTools(), wxAuiPaneInfo()
                                   .Name("maintoolbar")
                                   .ToolbarPane()
                                   .Top()
                                   .LeftDockable(false)
                                   .RightDockable(false)
                                   .TopDockable(false)
                                   .BottomDockable(false)
                                   .Floatable(false));
  manager.AddPane(nav, panes[0]);
  manager.AddPane(groups, panes[1]);
  manager.AddPane(article, panes[2]);
}

void MainFrame::applyWindowSetting() {
  if (!settingsIni) return;
  const WindowValue window = WindowValue::fromInts(settingsIni->getIntVector("window"));
  // An incomplete value is ignored as a whole, so a missing number is not taken for a zero that
  // hides something.
  if (!window.holdsAll()) return;
  // Zero hides the tabs by giving their bar no height; commandState reads that same height back
  // and reports them hidden when it is 1 or less.
  if (window.tabsShown == 0) book->SetTabCtrlHeight(0);
  if (window.toolbarShown == 0) manager.GetPane("maintoolbar").Hide();
}

void MainFrame::applyColours() {
  if (!settingsIni) return;
  wxColour caption = toColour(settingsIni->getColour("c.caption"));
  if (caption.IsOk()) manager.GetArtProvider()->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR, caption);
  wxColour background = toColour(settingsIni->getColour("c.toolbar"));
  if (background.IsOk()) manager.GetArtProvider()->SetColour(wxAUI_DOCKART_BACKGROUND_COLOUR, background);
  wxColour tab = toColour(settingsIni->getColour("c.tab"));
  // The notebook takes ownership of the art provider, so it is not deleted here.
  if (tab.IsOk()) book->SetArtProvider(new TabArt(tab));
}

// ---------------------------------------------------------------- the document

bool MainFrame::openDocument(const wxString& path) { return documentSide->openDocument(path); }
bool MainFrame::openFile(const wxString& path) { return documentSide->openFile(path); }
int MainFrame::askSaveChanges() { return documentSide->askSaveChanges(); }
bool MainFrame::save() { return documentSide->save(); }
bool MainFrame::saveTo(const wxString& path) { return documentSide->saveTo(path); }
void MainFrame::saveWindowState() { documentSide->saveWindowState(); }
MainFrame* MainFrame::windowShowing(const wxString& path) { return WindowDocument::windowShowing(path); }
void MainFrame::openedFrom(wxWindow* window) { documentSide->openedFrom(window); }
void MainFrame::leaveSettingsLayout() { documentSide->leaveSettingsLayout(); }
void MainFrame::onOpen(wxCommandEvent& event) { documentSide->onOpen(event); }
void MainFrame::onNew(wxCommandEvent& event) { documentSide->onNew(event); }
void MainFrame::onSave(wxCommandEvent& event) { documentSide->onSave(event); }
void MainFrame::onSaveAs(wxCommandEvent& event) { documentSide->onSaveAs(event); }
void MainFrame::onPassword(wxCommandEvent& event) { documentSide->onPassword(event); }
void MainFrame::onOptimize(wxCommandEvent& event) { documentSide->onOptimize(event); }
void MainFrame::onCloseDocument(wxCommandEvent& event) { documentSide->onCloseDocument(event); }

// Enables the commands that need a document, which the constructor had switched off, and then has
// the outline show it.
void MainFrame::documentOpened(bool fromFile) {
  enableDocumentCommands(true);
  outline->documentOpened(fromFile);
}

// The raw menu id is passed on, not an index: the event table lets in favouriteBase up to
// favouriteBase + favouriteCount - 1. The recent files below work the same way with their own
// range.
void MainFrame::onOpenFavourite(wxCommandEvent& event) { documentSide->openFavourite(event.GetId()); }
void MainFrame::onOpenRecent(wxCommandEvent& event) { documentSide->openRecent(event.GetId()); }

// Has three ways out: put off while a nested loop runs, cancelled by the user, or carried out. A
// close that cannot be vetoed takes neither of the first two and destroys the window whatever the
// answer.
void MainFrame::onCloseWindow(wxCloseEvent& event) {
  inbox->closeBegins();
  // A handler waits in a nested loop (a browser control starting, a script):
  // the window deleted now would be pulled from under it. Nothing queued
  // runs on it meanwhile, and the close is carried out once the wait is over.
  if (ScriptRunner::depth() > 0 && event.CanVeto()) {
    event.Veto();
    // The inbox is deliberately not told of a cancel on this path: the close still stands, and the
    // retry comes back through this handler from the top.
    closeAfterWaits();
    return;
  }
  documentSide->closeBegins();
  if (askSaveChanges() == CloseAnswer::stillOpen && event.CanVeto()) {
    // Takes back both closeBegins calls, so that the window works on as before. A new way to
    // cancel needs both, or queued commands would stay held back in a window that remains open.
    documentSide->closeCancelled();
    event.Veto();
    inbox->closeCancelled();
    return;
  }
  inbox->closeDecided();
  // For a frame Destroy only schedules the deletion, so events can still arrive after this
  // returns; TryBefore deals with the queued commands among them.
  Destroy();
}

// Looks every 50 ms whether the nested loops have ended; with a wait of 120 ms the third look, at
// about 150 ms, closes the window. The weak reference turns null if the window is deleted in the
// meantime, so the timer never touches a dead frame.
void MainFrame::closeAfterWaits() {
  constexpr guint retryMs = 50;
  g_timeout_add(
      retryMs,
      [](gpointer data) -> gboolean {
        auto* window = static_cast<wxWeakRef<MainFrame>*>(data);
        if (window->get() && ScriptRunner::depth() > 0) return G_SOURCE_CONTINUE;
        // Goes through onCloseWindow again, now with no loop running, so the user is still asked
        // about changes and can still cancel.
        if (MainFrame* frame = window->get()) frame->Close();
        // The reference was allocated for the timer alone; it is freed on the one path that also
        // removes the timer, whether or not the window was still there.
        delete window;
        return G_SOURCE_REMOVE;
      },
      new wxWeakRef<MainFrame>(this));
}

// One rule for every command queued to the window: none runs once its close
// has begun. A window that is going may still be dispatched to before it is
// deleted, and a command run then would build on a window in pieces.
bool MainFrame::TryBefore(wxEvent& event) {
  // True ends the event's handling here, before the event table and the bound handlers see it;
  // with false it takes the toolkit's normal way.
  if (inbox && inbox->intercept(event)) return true;
  return wxFrame::TryBefore(event);
}

bool MainFrame::isClosing() const { return inbox->isClosing(); }
void MainFrame::setTestSeamLauncher(Posted::Launcher* launcher) { inbox->setTestSeamLauncher(launcher); }

// ---------------------------------------------------------------- menus and main toolbar

void MainFrame::createMenuBar() { menus->createMenuBar(); }
wxAuiToolBar* MainFrame::createMainToolbar(wxWindow* frame, ImageArchive& archive) {
  return MainMenus::createMainToolbar(frame, archive);
}
void MainFrame::enableDocumentCommands(bool enable) { menus->enableDocumentCommands(enable); }
void MainFrame::rebuildFavouritesMenu() { menus->rebuildFavouritesMenu(); }
void MainFrame::rebuildRecentMenu() { menus->rebuildRecentMenu(); }
wxMenu* MainFrame::createZoomMenu() { return menus->createZoomMenu(); }
void MainFrame::onWebSearchListChanged(wxCommandEvent&) { menus->rebuildWebSearchItems(); }
void MainFrame::onWindowListChanged(wxCommandEvent&) { menus->rebuildWindowItems(); }
void MainFrame::onRecentDropDown(wxCommandEvent&) { menus->popUpFileList(); }
wxAuiToolBar* MainFrame::mainTools() const { return menus->toolbar(); }
int MainFrame::testSeamStateGathers() const { return menus->stateGathers(); }
void MainFrame::onUpdateUI(wxUpdateUIEvent& event) { menus->updateUI(event); }

void MainFrame::onMenuHighlight(wxMenuEvent& event) {
  // Not passed on: no status-bar help either way.
  const wxString tip = menus->highlightTip(event.GetMenuId());
  // An entry without a tip leaves alone whatever tip is showing.
  if (!tip.empty()) showTip(tip, 0);
}

// Ends the current update pass before the base class sends its update events, so that these belong
// to a fresh pass. UpdateWindowUI below does the same for updates of the whole window.
void MainFrame::DoMenuUpdates(wxMenu* menu) {
  UpdatePass::end();
  wxFrame::DoMenuUpdates(menu);
}

void MainFrame::UpdateWindowUI(long flags) {
  UpdatePass::end();
  wxFrame::UpdateWindowUI(flags);
}

// Collects in one go what the command rules need to know. Fields that do not apply keep their
// defaults: without a page all page fields do, and without a node the node fields do. It can be
// called while the window is being built or taken down, hence the tests of db and book.
Menus::WindowState MainFrame::commandState() {
  Menus::WindowState s;
  s.documentOpen = db && db->isOpen();
  // documentOpen already includes the test for a null db, so it has to stay first in this
  // condition and in the one for groupsHorizontal.
  s.documentHasFile = s.documentOpen && !db->fileName.empty();
  s.searchListExists = searchList != nullptr;
  s.groupPaneShown = manager.GetPane("group").IsShown();
  s.treePaneShown = manager.GetPane("tree").IsShown();
  s.toolbarShown = manager.GetPane("maintoolbar").IsShown();
  s.tabsShown = book && book->GetTabCtrlHeight() > 1;
  s.stayOnTip = settingsIni && settingsIni->getInt("stayonTip") != 0;
  s.groupsHorizontal = s.documentOpen && db->getProjectInt(Key::Glay) == 1;
  TabPage* page = book ? currentPage() : nullptr;
  if (!page) return s;
  // The clipboard states are the browser layer's cache of what the engine
  // last told: nothing here waits for the engine.
  const IWebControl* web = page->browser();
  s.editMode = page->isEditMode();
  s.canCut = web->CanCutSelection();
  s.canCopy = web->CanCopySelection();
  s.canPaste = web->CanPaste();
  // The zoom factor as a whole percentage: 1.25 gives 125. Rounding matters because a product such
  // as 109.9999 would otherwise be cut to 109 and match no 110 entry.
  s.textZoom = int(std::lround(web->GetTextZoom() * 100));
  s.ownNodePage = page->isNodeMode();
  s.plainDocument = page->isPlainDocument();
  s.nodeEditable = page->isNodeEditable();
  s.webPageShown = page->isWebPageShown();
  // A page need not show a node, so the node's attributes are read only inside this test.
  if (Node* node = page->node()) {
    s.nodeHasUrl = !node->getAttr(Key::url).empty();
    s.nodeIsHtml = node->getAttr(Key::m) == "text/html";
    s.nodeOutliner = !node->getAttr(Key::ol).empty();
    // Compares the nodes themselves, not their ids: true only when the tree's selection is the
    // very node on the page.
    s.treeSelectsPageNode = s.documentOpen && treePanel()->getSelectedNode() == node;
  }
  return s;
}

// ---------------------------------------------------------------- keys and panes

void MainFrame::onKeyDown(wxKeyEvent& event) {
  // The three keys handled here are not skipped, so neither the page nor the toolkit acts on them
  // as well; every other key is passed on. The handlers are called directly with a made-up menu
  // event, which therefore does not go through the window's event dispatch.
  const int key = event.GetKeyCode();
  if (key == 'S' && event.ControlDown()) {
    wxCommandEvent save(wxEVT_MENU, cmd::save);
    save.SetInt(0);  // the user's save, not an autosave
    onSave(save);
  } else if (key == WXK_F1) {
    wxCommandEvent toggle(wxEVT_MENU, cmd::toggleEditMode);
    onToggleEditMode(toggle);
  } else if (key == WXK_F5) {
    wxCommandEvent toggle(wxEVT_MENU, cmd::toggleNavMode);
    onToggleNavMode(toggle);
  } else {
    event.Skip();
  }
}

// A pane's close box: the manager closes it as usual; View brings it back.
void MainFrame::onPaneClose(wxAuiManagerEvent&) {}

void MainFrame::togglePane(const char* name) {
  wxAuiPaneInfo& pane = manager.GetPane(name);
  // For a name it does not know the manager returns an empty pane record, not a null pointer, and
  // IsOk tells the two apart.
  if (!pane.IsOk()) return;
  if (pane.IsShown()) {
    // It comes back at the size it has now.
    if (pane.window) pane.BestSize(pane.window->GetSize());
    pane.Hide();
  } else {
    pane.Show();
  }
  // Hide and Show only change the pane's record; the window moves when Update lays the panes out
  // again.
  manager.Update();
}

void MainFrame::onViewGroupPane(wxCommandEvent&) { togglePane("group"); }
void MainFrame::onViewTreePane(wxCommandEvent&) { togglePane("tree"); }

// This window only: the others keep their documents, and the program ends
// with the last window. Not forced, so that the close handler's Cancel keeps
// the window with its unsaved changes.
void MainFrame::onExit(wxCommandEvent&) { Close(); }

// ---------------------------------------------------------------- tabs and the outline

wxString MainFrame::shortenTitle(const wxString& title) { return WindowOutline::shortenTitle(title); }
void MainFrame::showCloseButtonOnActiveTab(bool show) { outline->showCloseButtonOnActiveTab(show); }
void MainFrame::showWelcomePage() { outline->showWelcomePage(); }
// Gives null until the outline has been built, as currentPageNode does, because the menus can ask
// for the command states that early. The other forwards to the outline have no such test and need
// a finished window.
TabPage* MainFrame::currentPage() { return outline ? outline->currentPage() : nullptr; }
TreePanel* MainFrame::treePanel() { return nav->treePanel(); }
TabPage* MainFrame::newTab(bool select) { return outline->newTab(select); }
void MainFrame::showWelcomeInCurrentTab() { outline->showWelcomeInCurrentTab(); }
void MainFrame::showNodeInCurrentTab(Node* node) { outline->showNodeInCurrentTab(node); }
void MainFrame::setCurrentTabTitle(const wxString& title) { outline->setCurrentTabTitle(title); }
void MainFrame::setCurrentTabBitmap(const wxBitmap& bitmap) { outline->setCurrentTabBitmap(bitmap); }
int MainFrame::refreshTabsOfNode(Node* node) { return outline->refreshTabsOfNode(node); }
void MainFrame::forEachPage(const std::vector<int32_t>& nodeIds) { outline->forEachPage(nodeIds); }
Node* MainFrame::currentPageNode() { return outline ? outline->currentPageNode() : nullptr; }
void MainFrame::saveCurrentArticle() { outline->saveCurrentArticle(); }
bool MainFrame::saveCurrentArticleIfModified() { return outline->saveCurrentArticleIfModified(); }
void MainFrame::showNodeInCurrentPage(Node* node, int32_t groupNodeId) {
  outline->showNodeInCurrentPage(node, groupNodeId);
}
void MainFrame::reloadCurrentPage() { outline->reloadCurrentPage(); }
void MainFrame::enableCurrentPageNavigation(bool enable) { outline->enableCurrentPageNavigation(enable); }
void MainFrame::focusCurrentPage() { outline->focusCurrentPage(); }
// The outline receives the notebook's own event object, so a Veto or Skip it calls there takes
// effect in the notebook. The same holds for the two handlers that follow.
void MainFrame::onPageChanging(wxAuiNotebookEvent& event) { outline->pageChanging(event); }
void MainFrame::onPageChanged(wxAuiNotebookEvent& event) { outline->pageChanged(event); }
void MainFrame::onPageClose(wxAuiNotebookEvent& event) { outline->pageClose(event); }
