// The document window: one per open document. Owns its Database, lays out
// the main toolbar, the navigator, the groups bar and the notebook of tabs
// with the pane layout manager, shows short tips below the notebook, and
// routes its commands through its static event table and, for the Edit,
// Search, View and Text commands, through the table bindEditCommands binds
// at construction (mainframe_edit.cpp). The work belongs to
// four roles, each made with only what it uses: the document
// (WindowDocument: open, save, close, password, the window's state in the
// document and in "settings.ini"), the menus (MainMenus: bar, toolbar,
// rebuilt lists, update-UI), the posted-command inbox (CommandInbox: what is
// queued while the window closes) and the outline (WindowOutline: the
// outline and the tabs following the document). The members below that
// belong to a role forward to it.
#pragma once

#include <wx/wx.h>

#include <wx/aui/aui.h>
#include <wx/timer.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/model/commandtable.h"
#include "app/tabnotebook.h"
#include "core/commands.h"
#include "tree/igetpanel.h"
#include "tree/treehost.h"

class ArticlePane;
class CommandInbox;
class Database;
class ImageArchive;
class MainMenus;
class SearchList;
class WindowDocument;
class WindowOutline;
namespace Posted {
class Launcher;
}

class MainFrame : public wxFrame, public IGetPanel, public TreeHost {
 public:
  // Builds the window (not shown; the caller shows it) and registers it with docManager.
  MainFrame(const wxString& title, const wxPoint& position, const wxSize& size);
  // Unregisters the window, deletes the document, stores the window layout.
  ~MainFrame() override;

  // Shows the text in the tip line for `milliseconds` (0: "tipDuration", else 5000).
  void showTip(const wxString& text, int milliseconds);
  // How long the next tip stays when the caller gives 0 ms.
  static int defaultTipDuration();

  // ---- the document (WindowDocument, which says what each one does)
  bool openDocument(const wxString& path);
  bool openFile(const wxString& path);
  int askSaveChanges();
  bool save();
  bool saveTo(const wxString& path);
  void saveWindowState();
  static MainFrame* windowShowing(const wxString& path);
  void openedFrom(wxWindow* window);
  void leaveSettingsLayout();

  // ---- menus and main toolbar (MainMenus)
  // The eight menus, their submenus and the bar, set on the window.
  void createMenuBar();
  // The main toolbar from the command table and the layout stored under "maintoolbar".
  static wxAuiToolBar* createMainToolbar(wxWindow* frame, ImageArchive& archive);
  // The Text menu and the document's tools follow whether a document is open.
  void enableDocumentCommands(bool enable);
  void rebuildFavouritesMenu();
  void rebuildRecentMenu();
  wxMenu* createZoomMenu();
  void onWebSearchListChanged(wxCommandEvent& event);
  void onWindowListChanged(wxCommandEvent& event);
  void onRecentDropDown(wxCommandEvent& event);
  wxAuiToolBar* mainTools() const;
  // What update-UI reads of this window and its current page.
  Menus::WindowState commandState();
  // How many times update-UI has gathered the state.
  int testSeamStateGathers() const;
  // Each update of the menus, or of the whole window, is an update-UI pass of its own.
  void DoMenuUpdates(wxMenu* menu = nullptr) override;
  void UpdateWindowUI(long flags = wxUPDATE_UI_NONE) override;
  // The toolkit asks a top-level window's default look of a new widget of
  // its own at every paint (font and colours of the paint's DC): kept from
  // the first ask until the system's colours change (mainframe_paint.cpp).
  wxVisualAttributes GetDefaultAttributes() const override;

  // ---- posted commands (CommandInbox)
  // Opens links and files outside the program; tests put a recording one here.
  void setTestSeamLauncher(Posted::Launcher* launcher);
  // The window's close has begun (and was not cancelled): from then on the
  // commands queued to it are held while it may still stay, and dropped
  // (their records deleted) once it goes; none of them runs on it.
  bool isClosing() const;

  Database* document() const { return db; }
  wxAuiNotebook* notebook() const { return book; }
  wxAuiManager& layout() { return manager; }
  ArticlePane* articlePane() const { return article; }

  // ---- tabs and the outline (WindowOutline)
  // The title cut to the setting "maxTitleLen" (n): a longer title keeps its
  // first n - 3 characters and "...", a "file:" title "..." and its last
  // n - 3. A value below 4 (none reads 0) leaves every title whole.
  static wxString shortenTitle(const wxString& title);
  // Sets or clears the notebook's close button on the active tab.
  void showCloseButtonOnActiveTab(bool show);
  // The current tab shows the welcome page.
  void showWelcomePage();
  // The document is open: the groups bar and the outline take it; one
  // opened from a file gets its stored tabs back, a new one shows its root.
  void documentOpened(bool fromFile);

  // IGetPanel
  wxFrame* getFrame() override { return this; }
  TabPage* currentPage() override;
  GroupContainer* groupContainer() override { return groups; }
  TreePanel* treePanel() override;
  Navigator* navigator() override { return nav; }
  TabPage* newTab(bool select) override;
  void showWelcomeInCurrentTab() override;
  void showNodeInCurrentTab(Node* node) override;
  void setCurrentTabTitle(const wxString& title) override;
  void setCurrentTabBitmap(const wxBitmap& bitmap) override;
  int refreshTabsOfNode(Node* node) override;

  // TreeHost (the outline tree's way to the current page)
  Node* currentPageNode() override;
  void saveCurrentArticle() override;
  bool saveCurrentArticleIfModified() override;
  void showNodeInCurrentPage(Node* node, int32_t groupNodeId) override;
  void reloadCurrentPage() override;
  void enableCurrentPageNavigation(bool enable) override;
  void focusCurrentPage() override;
  // Every page from the first to the last forgets the deleted nodes; a page
  // that showed one of them is left blank, titled "t.NewTab".
  void forEachPage(const std::vector<int32_t>& nodeIds) override;

 private:
  void addPanes();
  void applyWindowSetting();
  void applyColours();
  // Update-UI of every command the table gives a rule or keeps pending goes to onUpdateUI.
  void bindUpdateUI();

  void onOpen(wxCommandEvent& event);
  void onCloseDocument(wxCommandEvent& event);
  void onNew(wxCommandEvent& event);
  void onSave(wxCommandEvent& event);
  void onSaveAs(wxCommandEvent& event);
  void onPassword(wxCommandEvent& event);
  void onOpenFavourite(wxCommandEvent& event);
  void onOpenRecent(wxCommandEvent& event);
  // File > Export, Optimize, Page setup and Print (mainframe_file.cpp).
  void onExportText(wxCommandEvent& event);
  void onOptimize(wxCommandEvent& event);
  void onPrintSettings(wxCommandEvent& event);
  void onPrint(wxCommandEvent& event);

  // ---- posted commands (see app/model/postedcommands.h for what they decide)
  void onOpenLocalUrl(wxCommandEvent& event);
  void onOpenLocalUrlInWebWindow(wxCommandEvent& event);
  void onOpenLink(wxCommandEvent& event);
  void onGotoLink(wxCommandEvent& event);
  void onSetTabInfo(wxCommandEvent& event);
  void onBack(wxCommandEvent& event);
  void onForward(wxCommandEvent& event);
  void onInsertDateTime(wxCommandEvent& event);
  void onFillSavedLogin(wxCommandEvent& event);
  void onFavouritesChanged(wxCommandEvent& event);
  void onRecentChanged(wxCommandEvent& event);
  void onTextHistoryChanged(wxCommandEvent& event);
  void onTipSettingChanged(wxCommandEvent& event);
  void onShowTipEvent(wxCommandEvent& event);
  void onZoomStep(wxCommandEvent& event);
  void onOpenFileEvent(wxCommandEvent& event);
  void onSelectNodeEvent(wxCommandEvent& event);
  void onToggleEditMode(wxCommandEvent& event);
  void onToggleNavMode(wxCommandEvent& event);
  // The folder the document's relative links are read against.
  std::string documentFolder() const;

  void onViewGroupPane(wxCommandEvent& event);
  void onViewTreePane(wxCommandEvent& event);
  // Shows a hidden pane; hides a shown one, keeping its size for its return.
  void togglePane(const char* name);
  // ---- the Edit, Search, View and Text commands (mainframe_edit.cpp)
  void bindEditCommands();
  void onTextUndo(wxCommandEvent& event);
  void onTextRedo(wxCommandEvent& event);
  void onCopy(wxCommandEvent& event);
  void onCut(wxCommandEvent& event);
  void onPaste(wxCommandEvent& event);
  void onPasteText(wxCommandEvent& event);
  void onTextDelete(wxCommandEvent& event);
  void onTextSelectAll(wxCommandEvent& event);
  void onFind(wxCommandEvent& event);
  void onFindNext(wxCommandEvent& event);
  void onFindPrev(wxCommandEvent& event);
  void onReplace(wxCommandEvent& event);
  void onViewSearchList(wxCommandEvent& event);
  void onWebSearch(wxCommandEvent& event);
  void onSearchText(wxCommandEvent& event);
  void onWebHistory(wxCommandEvent& event);
  void onViewObjects(wxCommandEvent& event);
  void onViewUserPwd(wxCommandEvent& event);
  void onOpenLinkInNewWindow(wxCommandEvent& event);
  void onNewTab(wxCommandEvent& event);
  void onShowMainToolbar(wxCommandEvent& event);
  void onShowTabs(wxCommandEvent& event);
  void onShowTipBar(wxCommandEvent& event);
  void onZoom(wxCommandEvent& event);
  void onMode(wxCommandEvent& event);
  void onOutliner(wxCommandEvent& event);
  void onReadOnly(wxCommandEvent& event);
  // Takes the page off its node, sets the node's property (an empty value
  // removes it) and shows the node again in the current group.
  void reshowWithProperty(TabPage* page, int32_t key, const wxString& value);

  void onTipOfDay(wxCommandEvent& event);
  // Tools > Preferences: the dialog, then this window takes the look it changed.
  void onPreferences(wxCommandEvent& event);
  void onExit(wxCommandEvent& event);

  // ---- the Tools, Windows and Help menus (mainframe_tools.cpp)
  void onCustomStyle(wxCommandEvent& event);
  // Asks first when the selected node has a body or a link, then runs the diary dialog.
  void onCreateDiary(wxCommandEvent& event);
  void onSavePwd(wxCommandEvent& event);
  void onBookmark(wxCommandEvent& event);
  void onImportPage(wxCommandEvent& event);
  void onClearCache(wxCommandEvent& event);
  // Toggles "Glay" and rebuilds the groups bar in the other form, the same group highlighted.
  void onGroupHorizontal(wxCommandEvent& event);
  void onResetLayout(wxCommandEvent& event);
  void onWindowMenu(wxCommandEvent& event);
  void onHelp(wxCommandEvent& event);
  void onCheckUpdate(wxCommandEvent& event);
  void onAbout(wxCommandEvent& event);

  void onPageChanging(wxAuiNotebookEvent& event);
  void onPageChanged(wxAuiNotebookEvent& event);
  void onPageClose(wxAuiNotebookEvent& event);

  bool TryBefore(wxEvent& event) override;
  // Update-UI sets the menu items (every item of the id) and the tools
  // cmd::viewGroupPane, cmd::viewTreePane and cmd::bookmark itself, never
  // the event, so that the toolbar's own requests change nothing else.
  void onUpdateUI(wxUpdateUIEvent& event);
  // A menu item is highlighted: the full path or window title of a list item in the tip line.
  void onMenuHighlight(wxMenuEvent& event);
  void onPaneClose(wxAuiManagerEvent& event);
  // The pane manager's drawing of captions, borders and sashes, left out of
  // a paint whose region the panes cover whole (mainframe_paint.cpp).
  void onRender(wxAuiManagerEvent& event);
  void onSysColourChanged(wxSysColourChangedEvent& event);
  void onTipTimer(wxTimerEvent& event);
  // Ctrl+S saves, F1 toggles edit mode and F5 navigation mode, from the
  // frame and from the pages' browser controls; every other key goes on.
  void onKeyDown(wxKeyEvent& event);
  // The window goes; its document is closed with it (Cancel keeps both).
  void onCloseWindow(wxCloseEvent& event);
  // Closes the window again once no handler waits in a nested loop.
  void closeAfterWaits();

  wxAuiManager manager;
  GroupContainer* groups = nullptr;
  Navigator* nav = nullptr;
  ArticlePane* article = nullptr;
  TabNotebook* book = nullptr;
  SearchList* searchList = nullptr;
  wxTimer tipTimer;
  Database* db = nullptr;
  std::unique_ptr<MainMenus> menus;
  std::unique_ptr<CommandInbox> inbox;
  std::unique_ptr<WindowOutline> outline;
  std::unique_ptr<WindowDocument> documentSide;
  mutable std::optional<wxVisualAttributes> defaultLook;

  wxDECLARE_EVENT_TABLE();
};
