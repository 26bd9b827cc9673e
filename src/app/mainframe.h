// The document window: one per open document. Owns its Database, lays out
// the main toolbar, the navigator, the groups bar and the notebook of tabs
// with the pane layout manager, shows short tips below the notebook, and
// stores its layout into "settings.ini" when it is destroyed.
#pragma once

#include <wx/wx.h>

#include <wx/aui/aui.h>
#include <wx/timer.h>

#include "app/igetpanel.h"

class ArticlePane;
class Database;
class SearchList;

class MainFrame : public wxFrame, public IGetPanel {
 public:
  // Window ids of the notebook and the tip timer.
  enum { notebookId = 1, tipTimerId = 1434 };
  // Menu commands this window answers in its least form.
  enum { cmdTipOfDay = 1311, cmdOpenDocument = 1426 };

  // Builds the window (not shown; the caller shows it) and registers it with docManager.
  MainFrame(const wxString& title, const wxPoint& position, const wxSize& size);
  // Unregisters the window, deletes the document, stores the window layout.
  ~MainFrame() override;

  // Shows the text in the tip line for `milliseconds` (0: "tipDuration", else 5000).
  void showTip(const wxString& text, int milliseconds);
  // Opens the document at `path`: raises a window that already shows it,
  // opens it here when this window shows none, else in a new window; an
  // empty path makes a new document.
  void openDocument(const wxString& path);
  // The current tab shows the welcome page.
  void showWelcomePage();

  Database* document() const { return db; }
  wxAuiNotebook* notebook() const { return book; }
  wxAuiManager& layout() { return manager; }
  // How long the next tip stays when the caller gives 0 ms.
  static int defaultTipDuration();
  // The longest tab title; longer titles are cut and end in "...".
  static wxString shortenTitle(const wxString& title);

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

 private:
  void buildMenuBar();
  void buildMainToolbar();
  void addPanes();
  void applyWindowSetting();
  void applyColours();
  void storeLayout();
  // Opens the file into this window's (closed) document; false on an open error.
  bool openFile(const wxString& path);
  MainFrame* windowShowing(const wxString& path) const;

  void onHandedOver(wxCommandEvent& event);
  void onTipOfDay(wxCommandEvent& event);
  void onExit(wxCommandEvent& event);
  void onTipTimer(wxTimerEvent& event);
  void onKeyDown(wxKeyEvent& event);
  // The window goes; its document is closed with it.
  void onClose(wxCloseEvent& event);

  wxAuiManager manager;
  GroupContainer* groups = nullptr;
  Navigator* nav = nullptr;
  ArticlePane* article = nullptr;
  wxAuiNotebook* book = nullptr;
  SearchList* searchList = nullptr;
  wxMenu* recentMenu = nullptr;
  wxAuiToolBar* mainToolbar = nullptr;
  wxTimer tipTimer;
  Database* db = nullptr;

  wxDECLARE_EVENT_TABLE();
};
