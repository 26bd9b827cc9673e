// A page of the main window's notebook: shows a node of the open document as
// the page the local server builds for it (edited by the page script) or any
// web address, in its own browser control. It switches between view and edit
// mode, keeps the tab's history combo, speaks the editor page protocol with
// the page script and saves the edited article back into the node.
//
// The protocol is spoken only to the shown node's own page
// ("/doc/<serial>/<group>/<node>" of this document on this server): on any
// other page every command is a no-op, writes fail and reads are empty, so a
// foreign page is never read into a node. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/wx.h>

#include "page/model/pageservices.h"
#include "webcontrol/iwebcontrol.h"

class ComboUrlHistory;
class Database;
class IGetPanel;
class Node;
class WebEvent;
struct UrlHistory;

class TabPage : public wxPanel {
 public:
  enum {
    browserId = 67,
    toolView = 1,
    toolEdit = 2,
    toolBack = 3,
    toolForward = 4,
    toolReload = 5,
    historyId = 6
  };
  // Makes the page's browser control as a child of the page with the id 67.
  using ControlFactory = std::function<IWebControl*(wxWindow* parent, wxWindowID id)>;

  // The page in the notebook, for the main window `owner` (not owned) and its
  // document (not owned, may be null), showing nodes under groupId. Without a
  // factory the control is the WebKit WebControl. Mode view, no node.
  TabPage(wxWindow* notebook, IGetPanel* owner, Database* document, int groupId,
          const ControlFactory& makeControl = ControlFactory());
  ~TabPage() override;

  // ---- showing pages
  // Shows the node under groupId (see the class comment); null forgets the node.
  void showNode(Node* node, int groupId);
  // Reloads the shown node's page; without a node, shows the tree's selected
  // node under the groups bar's current group (nothing without a selection).
  void reload();
  // Leaves edit mode and opens any address (no post data); the node stays set.
  void openUrl(const wxString& url);
  // Clears the page and its history and opens the server's welcome page.
  void showWelcomePage();
  // Clears the page, keeping the history, and opens "about:blank".
  void showBlank();
  void setGroup(int groupId);
  void setHistoryLimit(int count);
  // Text appended once ("#name") to the next node address.
  void setPendingAnchor(const wxString& anchor) { pendingAnchor = anchor; }
  // The address the node is shown at (anchor not included).
  wxString nodeUrl(Node* node) const;

  // ---- history and the document's changes
  // The nodes were deleted or changed: their history entries go; a shown
  // node whose entry was the current one is forgotten (unless
  // keepShownNode), so that the next reload shows the tree's selection.
  void onNodesChanged(const std::vector<int32_t>& nodeIds, bool keepShownNode);
  // Enables or disables the address box and Reload; Back and Forward follow
  // the history while enabled and are disabled otherwise (navigation mode).
  void enableNavigation(bool on);
  bool isNavigationEnabled() const { return navigationEnabled; }
  // Shows a history entry: a node through the groups bar (the tree selects
  // it and the page shows it), an address with openUrl; null does nothing.
  void showHistoryEntry(const UrlHistory* entry);
  // The node's history entries show its caption and icon again; true when
  // this page shows the node's own page.
  bool refreshNode(Node* node);
  // The scheme and host of a web address; a new site drops the tab icon.
  void setSite(const wxString& url);
  const wxString& site() const { return siteName; }
  // The link of the last context menu opened on a link ("" for none).
  void setLinkUnderMouse(const wxString& link) { linkUnderMouse = link; }
  // Posts the link under the mouse to the main window as an OpenTarget with
  // command 1413 (new tab) or 1414 (browser window); "file:///*" and a node
  // id is a node of this document.
  void openLinkUnderMouse(int commandId);
  ComboUrlHistory* historyBox() const { return history; }
  wxAuiToolBar* pageTools() const { return pageToolbar; }

  // ---- node defaults (sent to the page; no-ops away from its own page)
  // The document's default font and colours (the node's own where it has them).
  void applyProjectDefaults();
  // The shown node's own font, text colour or background: sent to the page,
  // and stored in the node when the page took it.
  void setNodeFont(const wxFont& font);
  void setNodeTextColour(const wxColour& colour);
  void setNodeBackground(const wxColour& colour);

  // ---- modes
  void toggleEditMode();
  void switchToEdit();
  void switchToView();
  // Flips the shown node's "ro" while its own page is shown.
  void toggleLock();
  bool isEditMode() const { return mode == 1; }
  bool isNodeEditable();
  bool isWebPageShown();
  bool isPlainDocument();
  // A node is shown and the control was given its own page (not another address).
  bool isNodeMode() const { return shownNode && ownPage; }
  wxString getCurrentUrl() const;
  void focusWebControl();

  // ---- editor page protocol (no-ops away from the node's own page)
  // Writes the command into "cmd" and clicks "btnCmd" (the script runs inside the click).
  void sendCommand(const wxString& command);
  // Writes the "value" attribute of the element; false when it is missing.
  bool setElementValue(const wxString& id, const wxString& value);
  // The "value" attribute of the element; empty when it is missing.
  wxString getElementValue(const wxString& id);
  // Empties "param1", sends the query and reads its answer from "param1",
  // polling up to ten times 20 ms; empty when the page does not answer.
  wxString queryValue(const wxString& command);
  // The protocol may be spoken: a node is shown and the control shows its page.
  bool speaksProtocol() const;

  // ---- saving
  // A node is shown, its page has "textmodified" and it holds a '*'.
  bool isTextModified();
  // Takes the edited article out of a modified node page into the node;
  // true when the node now reflects the page (and the page is clean again).
  bool saveArticle();

  // ---- find, replace, zoom, print and clipboard (tabpage_find.cpp)
  // The main window's command that shows a tip line: the text and the
  // duration in milliseconds (0 for the window's default).
  static constexpr int showTipCommandId = 1433;
  // A new search from the top of the article (the caret goes there on the
  // program's own page); shows "s.NotFound" when nothing is found.
  bool findText(const wxString& text, bool matchCase);
  // The next or previous hit of the last search ("s.NoMore" when there is
  // none); false at once without a search.
  bool findNext();
  bool findPrevious();
  // A new search, then on to the n-th hit; false while the page loads.
  bool findNth(const wxString& text, bool matchCase, int n);
  // Asks at each hit after the caret (no wrap) whether to replace it;
  // true when at least one hit was replaced.
  bool replaceText(const wxString& findText, const wxString& replacement, bool matchCase);
  // Asks the main window to show a tip line.
  void showTip(const wxString& text, int milliseconds);
  // The text zoom in percent, rounded; setting takes percent / 100.
  int getTextZoom();
  bool setTextZoom(int percent);
  // Prints with the stored page set-up ("printPage"), through the print dialog.
  void print();
  bool canCopySelection();
  bool canCutSelection();
  bool canPaste();
  void copySelection();
  void cutSelection();
  // Deletes the selection of the program's own page; nothing elsewhere.
  void deleteSelection();
  void clearCache();
  // Title and address of a web page; empty while the program's own page is shown.
  PageInfo getPageInfo();

  Node* node() const { return shownNode; }
  int group() const { return groupId; }
  IWebControl* browser() const { return web; }
  const wxBitmap& tabIcon() const { return icon; }

 private:
  void buildPageToolbar();
  void loadArticle(bool busyCursor);
  void applyLockState();
  void updateToolbars();
  void updateHistoryButtons();
  void clearPage(bool clearHistory);
  void setBrowserCursor(const wxCursor& cursor);
  void onDomLoaded(WebEvent& event);
  void onLocationChange(WebEvent& event);
  // A location that is no page of the shown node: view mode, no Edit tool.
  void leaveNodeModes();
  void reloadShownPage();
  void onTool(wxCommandEvent& event);
  void onHistoryChoice(wxCommandEvent& event);
  void onAddressEnter(wxCommandEvent& event);

  IGetPanel* owner;
  Database* document;
  IWebControl* web = nullptr;
  wxAuiToolBar* pageToolbar = nullptr;
  ComboUrlHistory* history = nullptr;
  wxBoxSizer* sizer = nullptr;
  int mode = 0;
  Node* shownNode = nullptr;
  int groupId;
  bool ownPage = false;
  wxBitmap icon;
  wxString searchText;
  unsigned findFlags = 0;  // of the last find (WebFindFlags)
  wxString pendingAnchor;
  wxString siteName;
  wxString linkUnderMouse;
  bool navigationEnabled = true;
};
