// The document window: one per open document. Owns its Database, lays out
// the main toolbar, the navigator, the groups bar and the notebook of tabs
// with the pane layout manager, shows short tips below the notebook, and
// stores its layout into "settings.ini" when it is destroyed.
#pragma once

#include <wx/wx.h>

#include <wx/aui/aui.h>
#include <wx/timer.h>

#include <memory>
#include <vector>

#include "app/menutables.h"
#include "core/commands.h"
#include "app/postedcommands.h"
#include "app/updatepass.h"
#include "tree/igetpanel.h"
#include "tree/treehost.h"

class ArticlePane;
class ImageArchive;
class Database;
class SearchList;

class MainFrame : public wxFrame, public IGetPanel, public TreeHost {
 public:
  // The commands whose handlers are not built yet: their entries and tools
  // exist and are kept disabled.
  static bool isPendingCommand(int id);

  // Builds the window (not shown; the caller shows it) and registers it with docManager.
  MainFrame(const wxString& title, const wxPoint& position, const wxSize& size);
  // Unregisters the window, deletes the document, stores the window layout.
  ~MainFrame() override;

  // Shows the text in the tip line for `milliseconds` (0: "tipDuration", else 5000).
  void showTip(const wxString& text, int milliseconds);
  // Opens the document at `path`: raises a window that already shows it
  // (paths compared canonically), opens it here when this window shows
  // none, else in a new window; an empty path makes a new document.
  bool openDocument(const wxString& path);
  // Opens the file into this window, which has no open document: open
  // errors and the password are handled here; false leaves it empty.
  bool openFile(const wxString& path);
  // Closes the document, asking to save changes as the setting "save" says;
  // answers a CloseAnswer (a failed save that keeps it open is told to the user).
  int askSaveChanges();
  // Saves a modified document in its file, asking a file name first when it has none.
  bool save();
  // Commits the page and the window state, then writes a copy to `path`; the window keeps its file.
  // File > Optimize (cmd::optimize) writes its fresh copy through it.
  bool saveTo(const wxString& path);
  // Writes the window's position, size and panes and the pages' scroll
  // positions into the document, as the setting "save" asks.
  void saveWindowState();
  // The window that shows the file at `path`, or null.
  static MainFrame* windowShowing(const wxString& path);
  // Whether a stored window size is worth restoring: smaller windows (a
  // stray 400 x 400, a size of 0) are not, and get the defaults instead.
  static bool isUsableSize(int width, int height) { return width >= minWidth && height >= minHeight; }
  enum { minWidth = 480, minHeight = 360, defaultWidth = 1000, defaultHeight = 700 };
  // The current tab shows the welcome page.
  void showWelcomePage();

  // ---- menus and main toolbar
  // The eight menus, their submenus and the bar, set on the window.
  void createMenuBar();
  // The main toolbar from its tool table and the layout stored under "maintoolbar".
  static wxAuiToolBar* createMainToolbar(wxWindow* frame, ImageArchive& archive);
  // The Text menu and the document's tools follow whether a document is open.
  void enableDocumentCommands(bool enable);
  void rebuildFavouritesMenu();
  void rebuildRecentMenu();
  wxMenu* createZoomMenu();
  void onWebSearchListChanged(wxCommandEvent& event);
  void onWindowListChanged(wxCommandEvent& event);
  void onRecentDropDown(wxCommandEvent& event);
  wxAuiToolBar* mainTools() const { return mainToolbar; }
  ArticlePane* articlePane() const { return article; }
  // What update-UI reads of this window and its current page.
  Menus::WindowState commandState();
  // commandState for the update-UI pass now running: gathered at the pass's
  // first request, reused by its others (app/updatepass.h).
  const Menus::WindowState& passState();
  // How many times update-UI has gathered the state.
  int testSeamStateGathers = 0;
  // Each update of the menus, or of the whole window, is a pass of its own.
  void DoMenuUpdates(wxMenu* menu = nullptr) override;
  void UpdateWindowUI(long flags = wxUPDATE_UI_NONE) override;
  // Opens links and files outside the program; tests put a recording one here.
  Posted::Launcher* testSeamLauncher = nullptr;

  // The window's close has begun (and was not cancelled): from then on the
  // commands queued to it are held while it may still stay, and dropped
  // (their records deleted) once it goes; none of them runs on it.
  bool isClosing() const { return closing; }

  Database* document() const { return db; }
  wxAuiNotebook* notebook() const { return book; }
  wxAuiManager& layout() { return manager; }
  // How long the next tip stays when the caller gives 0 ms.
  static int defaultTipDuration();
  // The title cut to the setting "maxTitleLen" (n): a longer title keeps its
  // first n - 3 characters and "...", a "file:" title "..." and its last
  // n - 3. A value below 4 (none reads 0) leaves every title whole.
  static wxString shortenTitle(const wxString& title);
  // Sets or clears the notebook's close button on the active tab.
  void showCloseButtonOnActiveTab(bool show);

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

  // TreeHost (the outline tree's way to the current page and the groups bar)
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
  Node* currentGroupNode() override;
  int32_t currentGroupSelection() override;
  std::vector<int32_t> currentGroupExpanded() override;

  // The document is open: the groups bar and the outline take it; one
  // opened from a file gets its stored tabs back, a new one shows its root.
  void documentOpened(bool fromFile);
  // The tabs (and the group) stored in the document, into a window that has one page.
  void restoreTabs();
  // Puts the document's root on the groups bar unless it is there.
  void ensureRootGroup();
  // The document is about to close: the outline and the pages let go of its nodes.
  void documentClosing();

 private:
  void addPanes();
  void applyWindowSetting();
  void applyColours();
  void storeLayout();
  // The password of the document being opened; false when cancelled.
  bool askPassword(wxString& password);
  // The file name to save under, from the save dialog; empty when cancelled
  // or when another window shows that file.
  wxString askSaveFileName();
  // Title, docManager and recent files follow a new file name of the document.
  void takeFileName(const wxString& path);
  // The window from the document's stored layout.
  void restoreWindowFromDocument();
  // The empty window: welcome tab only, no search results, no browser windows.
  void resetToEmpty();
  // A new window (not shown) for a document opened from this one: this
  // window's size, cascaded down and right from it (back to the top left
  // when that leaves the screen).
  MainFrame* newWindowFromThis();
  // The window the dialogs about this window's document are parented to:
  // this one once it is on the screen, else the window it was opened from.
  wxWindow* dialogParent();
  // Shows a message box with the text of the key, followed by the file's
  // path on a line of its own when one is given; returns its code.
  // Non-interactive runs print the text on standard error and answer No to
  // a question, else OK.
  int message(const wxString& key, long style, const wxString& path = {});

  void onOpen(wxCommandEvent& event);
  void onCloseDocument(wxCommandEvent& event);
  void onNew(wxCommandEvent& event);
  void onSave(wxCommandEvent& event);
  void onSaveAs(wxCommandEvent& event);
  void onPassword(wxCommandEvent& event);
  void onOpenLink(wxCommandEvent& event);
  void onOpenFavourite(wxCommandEvent& event);
  void onOpenRecent(wxCommandEvent& event);
  void fillFileMenu(wxMenu* menu, int base, int count, const class RecentList* list);

  // ---- posted commands (see app/postedcommands.h for what they decide)
  void onOpenLocalUrl(wxCommandEvent& event);
  void onOpenLocalUrlInWebWindow(wxCommandEvent& event);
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
  void onViewGroupPane(wxCommandEvent& event);
  void onViewTreePane(wxCommandEvent& event);
  // Shows a hidden pane; hides a shown one, keeping its size for its return.
  void togglePane(const char* name);
  // The folder the document's relative links are read against.
  std::string documentFolder() const;

  // A new page of this window's notebook, showing nodes under the group.
  TabPage* makePage(int32_t groupId);
  // The tab at `index` gets the node's icon and shortened caption.
  void labelTab(size_t index, Node* node);
  void bindOutlineCommands();
  void onSelectNodeEvent(wxCommandEvent& event);
  void onToggleEditMode(wxCommandEvent& event);
  void onToggleNavMode(wxCommandEvent& event);
  void onPageChanging(wxAuiNotebookEvent& event);
  void onPageChanged(wxAuiNotebookEvent& event);
  void onPageClose(wxAuiNotebookEvent& event);

  bool TryBefore(wxEvent& event) override;
  // Deletes the record a dropped command carries and tells it in scripted runs.
  static void dropCommand(wxEvent& event);
  // Update-UI sets the menu items (every item of the id) and the tools
  // 1269, 1270 and 1306 itself, never the event, so that the toolbar's own
  // requests change nothing else.
  void onUpdateUI(wxUpdateUIEvent& event);
  // Keeps the entries and tools of commands not built yet disabled.
  void onUpdatePending(wxUpdateUIEvent& event);
  void enableItems(int id, bool enable);
  void checkItems(int id, bool check);
  // A menu item is highlighted: the full path or window title of a list item in the tip line.
  void onMenuHighlight(wxMenuEvent& event);
  void onPaneClose(wxAuiManagerEvent& event);

  void onOpenFileEvent(wxCommandEvent& event);
  void onTipOfDay(wxCommandEvent& event);
  void onExit(wxCommandEvent& event);
  void onTipTimer(wxTimerEvent& event);
  // The title shows "*" while the document has unsaved changes.
  void onTitleTimer(wxTimerEvent& event);
  // Ctrl+S saves, F1 toggles edit mode and F5 navigation mode, from the
  // frame and from the pages' browser controls; every other key goes on.
  void onKeyDown(wxKeyEvent& event);
  // The window goes; its document is closed with it (Cancel keeps both).
  void onCloseWindow(wxCloseEvent& event);

  wxAuiManager manager;
  GroupContainer* groups = nullptr;
  Navigator* nav = nullptr;
  ArticlePane* article = nullptr;
  wxAuiNotebook* book = nullptr;
  SearchList* searchList = nullptr;
  wxMenu* fileMenu = nullptr;
  wxMenu* favouritesMenu = nullptr;
  wxMenu* recentMenu = nullptr;
  wxMenu* searchMenu = nullptr;
  wxMenu* zoomMenu = nullptr;
  wxMenu* windowsMenu = nullptr;
  std::vector<int> zoomList;                   // the steps of the zoom submenu, as it was built
  static inline bool loginPromptOpen = false;  // one saved-login prompt at a time
  wxAuiToolBar* mainToolbar = nullptr;
  UpdatePass::Watch passWatch;
  Menus::WindowState passStateCache;
  uint64_t passStateNumber = 0;  // the pass the cache was gathered in; 0: none yet
  wxTimer tipTimer;
  wxTimer titleTimer;
  Database* db = nullptr;
  bool closing = false;                                // the window goes: no welcome page after its document
  bool closed = false;                                 // its close was decided: it is being destroyed
  std::vector<std::unique_ptr<wxEvent>> heldCommands;  // queued while it asked whether to close
  bool keepLayoutSetting = false;  // a window made for a failed open leaves "settings.ini" alone
  wxWindowRef opener;              // the window this one was made from, while it exists

  wxDECLARE_EVENT_TABLE();
};
