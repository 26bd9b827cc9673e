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

#include "webcontrol/iwebcontrol.h"

class ClipboardReader;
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

  // ---- links, images, inserted HTML, dates and pastes (tabpage_links.cpp)
  // The page view's command ids of these commands (the toolkit's standard
  // ids for cut, copy, paste and select all).
  enum : int {
    cmdLink = 23,
    cmdUnlink = 24,
    cmdImage = 33,
    cmdInsertHtml = 54,
    cmdInsertDate = 55,
    cmdPasteWithSource = 72,
    cmdPasteText = 1210,
  };
  // Sent to the page script while the node's own page is shown; undo and
  // redo do nothing elsewhere, select all selects the whole page there.
  void undo();
  void redo();
  void selectAll();
  // The paste of the Edit menu (5033): the clipboard's text or HTML inserted
  // in the node's form, or the browser's own paste away from the node's page.
  void pasteAsHtml();
  // The link made absolute against the shown address.
  wxString absoluteUrl(const wxString& link) const;
  // The HTML to import from the page: a web page's body (its links made
  // absolute, scripts left out; "<br>" for an empty body), else the node's
  // saved body.
  wxString getPageHtml();
  // The body element of the shown page by the web-page serialiser; empty
  // without a document.
  wxString getBodyHtml();
  // The clipboard's HTML and its source address (each optional), read with
  // `reader` or a reader of its own. HTML copied from a page of an open
  // document has its links and images rewritten for this document and names
  // that document's file as its source; HTML from elsewhere loses what would
  // run as script. Addresses of this server become stored forms. Only a
  // caller that asks for the HTML has images copied into the document. False,
  // the outputs unchanged, when the clipboard holds no HTML.
  bool readClipboardHtml(wxString* sourceUrl, wxString* html, ClipboardReader* reader);
  // Stores the clipboard's bitmap as a new object of the document (named
  // `fileName`, or "clip-ID." and the type of "imgPaste"); its address, or
  // an img tag for it, or empty when the clipboard holds no bitmap.
  wxString storeClipboardImage(ClipboardReader& reader, const wxString& fileName, bool asImageTag);
  // The HTML a paste inserts; empty after letting the browser paste by itself.
  wxString clipboardHtmlForPaste();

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
  wxString pendingAnchor;
  wxString siteName;
  wxString linkUnderMouse;
  bool navigationEnabled = true;

  // ---- links, images, inserted HTML, dates and pastes (tabpage_links.cpp)
  void bindLinkCommands();
  // Writes the HTML into "param1" and sends "insertHTML" (nothing when empty).
  void insertHtml(const wxString& html);
  // The shown node's type ("text/html" when it has none).
  wxString shownMime();
  void onLinkCommand(wxCommandEvent& event);
  void onUnlinkCommand(wxCommandEvent& event);
  void onImageCommand(wxCommandEvent& event);
  void onInsertHtmlCommand(wxCommandEvent& event);
  void onInsertDateCommand(wxCommandEvent& event);
  void onPasteWithSourceCommand(wxCommandEvent& event);
  void onPasteTextCommand(wxCommandEvent& event);
  void onClipboardCommand(wxCommandEvent& event);
};

// The open document a page address of this server belongs to; null for any
// other address and for a document that is not open.
Database* documentOfLocalUrl(const wxString& address);
// Whether the clipboard offers HTML now.
bool clipboardHasHtml(wxWindow* window);
