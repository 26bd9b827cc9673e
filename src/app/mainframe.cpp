#include "app/mainframe.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include <wx/filename.h>

#include "app/documentsession.h"
#include "tree/groupcontainer.h"
#include "tree/navigator.h"
#include "app/runswitches.h"
#include "tree/treepanel.h"
#include "app/startupmessage.h"
#include "page/tabpage.h"
#include "page/webwindow.h"
#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/log.h"
#include "core/recentlist.h"
#include "core/windowvalue.h"
#include "server/httpserver.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "ui/controls/articlepane.h"
#include "ui/controls/imagearchive.h"
#include "ui/controls/toolbarart.h"
#include "ui/controls/treeiconlist.h"

// clang-format off
wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
  EVT_MENU(cmd::newDocument, MainFrame::onNew)
  EVT_MENU(cmd::open, MainFrame::onOpen)
  EVT_MENU(cmd::recentDropDown, MainFrame::onRecentDropDown)
  EVT_MENU(cmd::save, MainFrame::onSave)
  EVT_MENU(cmd::saveAs, MainFrame::onSaveAs)
  EVT_MENU(cmd::password, MainFrame::onPassword)
  EVT_MENU_RANGE(cmd::recentBase, cmd::recentBase + cmd::recentCount - 1, MainFrame::onOpenRecent)
  EVT_MENU_RANGE(cmd::favouriteBase, cmd::favouriteBase + cmd::favouriteCount - 1, MainFrame::onOpenFavourite)
  EVT_MENU(cmd::selectNode, MainFrame::onSelectNodeEvent)
  EVT_MENU(cmd::viewGroupPane, MainFrame::onViewGroupPane)
  EVT_MENU(cmd::viewTreePane, MainFrame::onViewTreePane)
  EVT_MENU(cmd::closeDocument, MainFrame::onCloseDocument)
  EVT_MENU(cmd::exit, MainFrame::onExit)
  EVT_MENU(cmd::tipOfDay, MainFrame::onTipOfDay)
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
  EVT_UPDATE_UI(cmd::save, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::saveAs, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::exportText, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::optimize, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::password, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::closeDocument, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::undo, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::redo, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::cut, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::copy, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::paste, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::pasteText, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::textDelete, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::replace, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::zoomMenu, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::plainText, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::html, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::outliner, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::readOnly, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::viewObjects, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::viewSearchList, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::openLinkInNewWindow, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::viewGroupPane, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::viewTreePane, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::showMainToolbar, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::showTabs, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::showTipBar, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::groupHorizontal, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::createDiary, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::bookmark, MainFrame::onUpdateUI)
  EVT_UPDATE_UI(cmd::importPage, MainFrame::onUpdateUI)
  EVT_AUI_PANE_CLOSE(MainFrame::onPaneClose)
  EVT_AUINOTEBOOK_PAGE_CHANGED(cmd::notebookWindow, MainFrame::onPageChanged)
  EVT_AUINOTEBOOK_PAGE_CHANGING(cmd::notebookWindow, MainFrame::onPageChanging)
  EVT_AUINOTEBOOK_PAGE_CLOSE(cmd::notebookWindow, MainFrame::onPageClose)
  EVT_TIMER(cmd::tipTimer, MainFrame::onTipTimer)
  EVT_CLOSE(MainFrame::onCloseWindow)
wxEND_EVENT_TABLE()
// clang-format on

namespace {
wxColour toColour(const RgbColour& colour) {
  if (!colour.IsOk()) return wxNullColour;
  return wxColour(colour.red, colour.green, colour.blue);
}

const char* const paneKeys[] = {"paneTree", "paneGroup", "paneNotebook"};
const char* const paneNames[] = {"tree", "group", "notebook"};

}  // namespace

MainFrame::MainFrame(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, position, size, wxDEFAULT_FRAME_STYLE, "frame"),
      tipTimer(this, cmd::tipTimer),
      titleTimer(this, cmd::titleTimer) {
  // Shown at once, not after the window manager has told the size of its
  // decorations: the toolkit's deferred first show lays the window out at a
  // width of two pixels first, and the menu bar's layout then reports a
  // critical error ("gtk_distribute_natural_allocation") at every start.
  m_deferShow = false;
  if (treeIcons && treeIcons->GetImageCount() > 0) {
    wxIcon icon;
    icon.CopyFromBitmap(treeIcons->bitmap("quenvel"));
    SetIcon(icon);
  }
  db = new Database(projectIni);
  createMenuBar();
  manager.SetManagedWindow(this);
  {
    ImageArchive images(dataFolder + "toolbar.zip");
    mainToolbar = createMainToolbar(this, images);
    // This window is the panes' parent, their IGetPanel and their TreeHost.
    nav = new Navigator(this, this, this, db, images);
    groups = new GroupContainer(this, wxID_ANY, this, this, db);
    // Scripted runs get the bar's warnings on standard error, as every message.
    if (runSwitches.nonInteractive) {
      groups->warn = [this](const wxString& key) { message(key, wxOK | wxICON_WARNING); };
      // The node commands' questions likewise: on standard error, answered No.
      nav->treePanel()->message = [](const wxString& text, long style) {
        std::fprintf(stderr, "quenvel: %s\n", static_cast<const char*>(text.utf8_str()));
        return int((style & wxNO) ? wxNO : wxOK);
      };
    }
  }
  book = new wxAuiNotebook(this, cmd::notebookWindow, wxDefaultPosition, wxDefaultSize,
                           wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS |
                               wxAUI_NB_WINDOWLIST_BUTTON | wxNO_BORDER);
  article = new ArticlePane(this, book);
  book->AddPage(makePage(1), constantText("t.NewTab"), false);
  manager.SetDockSizeConstraint(0.5, 0.333);
  addPanes();
  applyWindowSetting();
  manager.SetFlags(manager.GetFlags() | wxAUI_MGR_LIVE_RESIZE);
  manager.GetArtProvider()->SetMetric(wxAUI_DOCKART_SASH_SIZE, 3);
  manager.GetArtProvider()->SetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE, 0);
  applyColours();
  enableDocumentCommands(false);
  manager.Update();
  if (docManager) docManager->addWindow(this);
  Bind(wxEVT_KEY_DOWN, &MainFrame::onKeyDown, this);
  bindOutlineCommands();
  Bind(wxEVT_TIMER, &MainFrame::onTitleTimer, this, cmd::titleTimer);
  titleTimer.Start(500);
}

MainFrame::~MainFrame() {
  {
    DocumentStoreGuard guard;
    if (docManager) docManager->removeWindow(this);
    delete db;
    db = nullptr;
  }
  storeLayout();
  manager.UnInit();
}

void MainFrame::addPanes() {
  wxAuiPaneInfo panes[3];
  bool stored = settingsIni && !settingsIni->get("paneTree").empty();
  if (stored) {
    for (int i = 0; i < 3; ++i) {
      wxString text = settingsIni->get(paneKeys[i]);
      manager.LoadPaneInfo(text, panes[i]);
      panes[i].Name(paneNames[i]);
    }
  } else {
    panes[0].Left().BestSize(200, 200).Floatable().Dockable().Movable().Caption(constantText("t.Navigator"));
    panes[1].Left().BestSize(200, 200).Floatable().Dockable().Movable().Caption(constantText("t.Category"));
    panes[2].CentrePane().PaneBorder(true).Resizable();
    for (int i = 0; i < 3; ++i) panes[i].Name(paneNames[i]);
  }
  manager.AddPane(mainToolbar, wxAuiPaneInfo()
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
  if (!window.holdsAll()) return;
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
  if (tab.IsOk()) book->SetArtProvider(new TabArt(tab));
}

void MainFrame::storeLayout() {
  if (!settingsIni || keepLayoutSetting || IsMaximized() || IsIconized()) return;
  wxPoint position = GetPosition();
  wxSize size = GetSize();
  WindowValue fresh;
  fresh.x = position.x;
  fresh.y = position.y;
  fresh.width = size.x;
  fresh.height = size.y;
  fresh.tabsShown = book->GetTabCtrlHeight() > 1 ? 1 : 0;
  fresh.toolbarShown = manager.GetPane("maintoolbar").IsShown() ? 1 : 0;
  const WindowValue stored = WindowValue::fromInts(settingsIni->getIntVector("window"));
  if (!stored.holdsAll() || !(stored == fresh)) {
    const std::vector<int> values = fresh.toInts();
    settingsIni->setInts("window", values.data(), int(values.size()));
  }
  wxWindow* windows[3] = {nav, groups, article};
  for (int i = 0; i < 3; ++i) {
    wxAuiPaneInfo& pane = manager.GetPane(windows[i]);
    if (!pane.IsOk()) continue;
    pane.BestSize(windows[i]->GetSize());
    wxString text = manager.SavePaneInfo(pane);
    if (text != settingsIni->get(paneKeys[i])) settingsIni->set(paneKeys[i], text);
  }
}

int MainFrame::defaultTipDuration() {
  if (settingsIni) {
    wxString text = settingsIni->get("tipDuration");
    long ms = 0;
    if (!text.empty() && text.ToLong(&ms)) return int(ms);
  }
  return 5000;
}

void MainFrame::showTip(const wxString& text, int milliseconds) {
  traceLine("tip " + text);
  article->setTip(text);
  tipTimer.StartOnce(milliseconds == 0 ? defaultTipDuration() : milliseconds);
}

void MainFrame::onTipTimer(wxTimerEvent&) { article->hideTip(); }

void MainFrame::onTitleTimer(wxTimerEvent&) {
  if (!db) return;
  wxString title = DocumentSession::titleWithChangeMark(GetTitle(), DocumentSession(db).hasUnsavedChanges());
  if (title != GetTitle()) SetTitle(title);
}

wxString MainFrame::shortenTitle(const wxString& title) {
  int values[1] = {0};
  if (settingsIni) settingsIni->getInts("maxTitleLen", values, 1);
  const int n = values[0];
  if (n < 4 || title.length() <= size_t(n)) return title;
  if (title.StartsWith("file:")) return "..." + title.Right(size_t(n - 3));
  return title.Left(size_t(n - 3)) + "...";
}

void MainFrame::showCloseButtonOnActiveTab(bool show) {
  long style = book->GetWindowStyleFlag();
  book->SetWindowStyleFlag(show ? style | wxAUI_NB_CLOSE_ON_ACTIVE_TAB
                                : style & ~wxAUI_NB_CLOSE_ON_ACTIVE_TAB);
}

TabPage* MainFrame::currentPage() {
  int selected = book->GetSelection();
  return selected == wxNOT_FOUND ? nullptr : dynamic_cast<TabPage*>(book->GetPage(selected));
}

TreePanel* MainFrame::treePanel() { return nav->treePanel(); }

TabPage* MainFrame::newTab(bool select) {
  Node* group = groups->currentGroupNode();
  TabPage* page = makePage(group ? group->id : 1);
  int selected = book->GetSelection();
  if (selected == wxNOT_FOUND || size_t(selected) + 1 >= book->GetPageCount())
    book->AddPage(page, constantText("t.NewTab"), select);
  else
    book->InsertPage(size_t(selected) + 1, page, constantText("t.NewTab"), select);
  showCloseButtonOnActiveTab(true);
  return page;
}

void MainFrame::showWelcomeInCurrentTab() {
  int selected = book->GetSelection();
  if (selected == wxNOT_FOUND) return;
  if (treeIcons) book->SetPageBitmap(selected, treeIcons->bitmap("quenvel"));
  book->SetPageText(selected, constantText("s.Welcome"));
}

void MainFrame::showNodeInCurrentTab(Node* node) {
  int selected = book->GetSelection();
  if (selected == wxNOT_FOUND || !node) return;
  if (treeIcons) book->SetPageBitmap(selected, treeIcons->bitmap(node->getAttr(Key::i)));
  book->SetPageText(selected, shortenTitle(node->getAttr(Key::cap)));
}

void MainFrame::setCurrentTabTitle(const wxString& title) {
  int selected = book->GetSelection();
  if (selected != wxNOT_FOUND) book->SetPageText(selected, shortenTitle(title));
}

void MainFrame::setCurrentTabBitmap(const wxBitmap& bitmap) {
  int selected = book->GetSelection();
  if (selected != wxNOT_FOUND) book->SetPageBitmap(selected, bitmap);
}

// Every page refreshes the node's history entries; the tabs that show the
// node's own page take its icon and caption. The result is the tab count.
int MainFrame::refreshTabsOfNode(Node* node) {
  for (size_t i = 0; node && i < book->GetPageCount(); ++i) {
    auto* page = dynamic_cast<TabPage*>(book->GetPage(i));
    if (page && page->refreshNode(node)) labelTab(i, node);
  }
  return int(book->GetPageCount());
}

void MainFrame::forEachPage(const std::vector<int32_t>& nodeIds) {
  const int selected = book->GetSelection();
  for (size_t i = 0; i < book->GetPageCount(); ++i) {
    auto* page = dynamic_cast<TabPage*>(book->GetPage(i));
    if (!page) continue;
    Node* shown = page->node();
    bool showsDeleted = shown && std::find(nodeIds.begin(), nodeIds.end(), shown->id) != nodeIds.end();
    // The selected page keeps its node, unless that node is one of those
    // deleted: it would hold it after it is freed.
    page->onNodesChanged(nodeIds, int(i) == selected && !showsDeleted);
    if (!showsDeleted) continue;
    if (page->node() == shown) page->showNode(nullptr, page->group());
    page->showBlank();
    book->SetPageBitmap(i, wxNullBitmap);
    book->SetPageText(i, constantText("t.NewTab"));
  }
}

void MainFrame::showWelcomePage() {
  if (book->GetSelection() == wxNOT_FOUND && book->GetPageCount() > 0) book->SetSelection(0);
  TabPage* page = currentPage();
  if (!page) page = newTab(true);
  page->showWelcomePage();
  showWelcomeInCurrentTab();
}

void MainFrame::onOpenFileEvent(wxCommandEvent& event) {
  Raise();
  openDocument(event.GetString());
  traceLine("handed over " + event.GetString());
}

void MainFrame::onTipOfDay(wxCommandEvent& event) {
  // A browser window of its own, never a tab. Chosen from the menu it comes
  // to the front; queued at start-up it leaves the focus on the document's page.
  auto* tip = new WebWindow(this, 0, this, wxDefaultPosition, wxSize(450, 350));
  tip->openUrl(wxString::Format("http://localhost:%d/app/tipofday?dbid=0", int(httpPort)));
  if (event.GetEventObject())
    tip->Show();
  else
    tip->ShowWithoutActivating();
}

void MainFrame::onExit(wxCommandEvent&) {
  for (wxWindow* window : wxTopLevelWindows) window->Close();
}
