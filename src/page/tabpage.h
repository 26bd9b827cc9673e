// A page of the main window's notebook: shows a node of the open document as
// the page the local server builds for it (edited by the page script) or any
// web address, in its own browser control. It switches between view and edit
// mode, keeps the tab's history combo, speaks the editor page protocol with
// the page script (its EditorProtocol, which speaks only to the shown node's
// own page) and saves the edited article back into the node. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/wx.h>

#include "core/commands.h"
#include "page/model/pageservices.h"
#include "page/model/savedlogin.h"
#include "webcontrol/iwebcontrol.h"

class ByteBuffer;
class ClipboardReader;
class ComboUrlHistory;
class Database;
class EditorProtocol;
class FontChoice;
class IGetPanel;
class Node;
class WebEvent;
struct UrlHistory;

class TabPage : public wxPanel {
 public:
  // Whether the node's own page is shown for reading or being edited.
  enum class PageMode { view, edit };
  // Makes the page's browser control as a child of the page with the id pagecmd::browser.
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
  // Shows the context menu at a point of the page (tests record it instead).
  using MenuPopup = std::function<void(wxWindow* window, wxMenu& menu, const wxPoint& at)>;
  MenuPopup popupMenu;
  // The selected text of the page (a text field's own selection, or one in
  // a frame, included), read without the clipboard; empty when none.
  wxString selectedText();
  // Imports the image under the last context menu into the document: an
  // embedded image, a file the program's own page shows, or a web image
  // (stored as a bitmap). In edit mode the image's source is pointed at the
  // new object when the user agrees. Empty, nothing stored, when nothing
  // could be imported; otherwise the new source ("ID.ext").
  wxString importImageUnderMouse();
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
  bool isEditMode() const { return mode == PageMode::edit; }
  bool isNodeEditable();
  bool isWebPageShown();
  bool isPlainDocument();
  // A node is shown and the control was given its own page (not another address).
  bool isNodeMode() const { return shownNode && ownPage; }
  wxString getCurrentUrl() const;
  void focusWebControl();

  // ---- editor page protocol (EditorProtocol; no-ops away from the node's own page)
  EditorProtocol& protocol() const { return *editor; }
  void sendCommand(const wxString& command);
  bool setElementValue(const wxString& id, const wxString& value);
  wxString getElementValue(const wxString& id);
  wxString queryValue(const wxString& command);
  bool speaksProtocol() const;

  // ---- saving
  // A node is shown and its page's change flag marks it as modified.
  bool isTextModified();
  // Takes the edited article out of a modified node page into the node;
  // true when the node now reflects the page (and the page is clean again).
  bool saveArticle();

  // ---- find, replace, zoom, print and clipboard (tabpage_find.cpp)
  // The main window's command that shows a tip line: the text and the
  // duration in milliseconds (0 for the window's default).
  static constexpr int showTipCommandId = cmd::showTip;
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
  // "s.NotFound" when there is none; true when at least one hit was
  // replaced. The replacement keeps the found text's formatting.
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

  // ---- links, images, inserted HTML, dates and pastes (tabpage_links.cpp)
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
  // The same for a BMP file image from elsewhere.
  wxString storeBitmapImage(const ByteBuffer& bmp, const wxString& fileName, bool asImageTag);
  // The HTML a paste inserts; empty after letting the browser paste by itself.
  wxString clipboardHtmlForPaste();

  Node* node() const { return shownNode; }
  int group() const { return groupId; }
  IWebControl* browser() const { return web; }
  const wxBitmap& tabIcon() const { return icon; }

  // ---- the browser's notifications and saved web logins (tabpage_web.cpp)
  // Offers to save the login typed into the current page's form (the
  // save-login command): asks for the master password first when the store
  // is locked, and fills the page when the dialog used the stored login.
  void captureLogin();
  // Fills the login saved for the current page's address into its form, only
  // while logins are remembered; a locked store asks the main window for the
  // master password (command 1425), which then calls this again.
  void fillSavedLogin();
  // Puts a saved value into the input(s) of the page that the field
  // reference names: '*' and a name, every input of that name; otherwise the
  // input with that id. Only inputs of the value's kind take it (a password
  // only password inputs, a user name only user inputs). Returns how many did.
  static int fillLoginField(const DomDocument& document, const wxString& reference, const wxString& value,
                            LoginFieldKind kind);

  // ---- toolbars and formatting commands (tabpage_toolbars.cpp, tabpage_format.cpp)
  // The page toolbar (View, Edit, Back, Forward, Reload and the address box),
  // made once with the page; the font toolbar (face and size boxes, colours,
  // document defaults) and the edit toolbar ("edittoolbar" of the toolbar
  // builder), made when edit mode first needs them: the edit toolbar for an
  // HTML node, the font toolbar for any other.
  wxAuiToolBar* createPageToolbar();
  wxAuiToolBar* createFontToolbar();
  wxAuiToolBar* createEditToolbar();
  wxAuiToolBar* fontTools() const { return fontToolbar; }
  wxAuiToolBar* editTools() const { return editToolbar; }
  FontChoice* fontFaceBox() const { return fontFace; }
  wxComboBox* fontSizeBox() const { return fontSize; }
  // Where the drop-down menu of a tool opens, in page coordinates: under the
  // tool's bottom row, 30 pixels left of the mouse pointer.
  wxPoint dropDownPosition(int toolId);
  // The drop-down menu of the tool (9, 25, 36, 49, 56, 63); null for another id.
  wxMenu* makeDropDown(int toolId);
  // Sends "newTABLE" with the rows and columns.
  void newTable(int rows, int columns);

 private:
  // Binds the notifications of the browser control and the shared download
  // and content-type handlers.
  void bindWebNotifications();
  void onLocationChange(WebEvent& event);
  void onDocumentLoaded(WebEvent& event);
  void onTitleChange(WebEvent& event);
  void onFavIcon(WebEvent& event);
  void onStatusText(WebEvent& event);
  void onLeftDown(WebEvent& event);
  // A location that is no page of the shown node: view mode, no Edit tool.
  void leaveNodeModes();
  // Scrolls the node's own page to its remembered position.
  void restoreScrollPosition();
  // Queues the command on the main window's frame (the event is copied);
  // false when there is no frame, and the caller keeps its client data.
  bool postToFrame(wxCommandEvent& command);

  void bindFormatCommands();
  void onFormatCommand(wxCommandEvent& event);
  void onFontFaceBox(wxCommandEvent& event);
  void onFontSizeBox(wxCommandEvent& event);
  void onUpdateModeTools(wxUpdateUIEvent& event);
  void showDropDown(int toolId);
  void chooseSelectionFont();
  void chooseSelectionFontSize();
  void chooseNodeFont(bool sizeOnly);
  void applyProjectFont(bool showInBoxes);
  void openColourPopup(int answerId, int colourKey);
  void onColourChosen(int id, wxCommandEvent& event);
  void chooseCustomStyle(const wxString& command);
  // A node property read under the document lock.
  wxString nodeAttr(int key);

  wxAuiToolBar* fontToolbar = nullptr;
  wxAuiToolBar* editToolbar = nullptr;
  FontChoice* fontFace = nullptr;
  wxComboBox* fontSize = nullptr;
  int32_t fontBoxesNode = 0;  // the node whose face and size the font toolbar's boxes show

  void loadArticle(bool busyCursor);
  void applyLockState();
  void updateToolbars();
  void updateHistoryButtons();
  void clearPage(bool clearHistory);
  void setBrowserCursor(const wxCursor& cursor);
  void reloadShownPage();
  void onTool(wxCommandEvent& event);
  void onHistoryChoice(wxCommandEvent& event);
  void onAddressEnter(wxCommandEvent& event);

  IGetPanel* owner;
  Database* document;
  IWebControl* web = nullptr;
  std::unique_ptr<EditorProtocol> editor;
  wxAuiToolBar* pageToolbar = nullptr;
  ComboUrlHistory* history = nullptr;
  wxBoxSizer* sizer = nullptr;
  PageMode mode = PageMode::view;
  Node* shownNode = nullptr;
  int groupId;
  bool ownPage = false;
  wxBitmap icon;
  wxString searchText;
  unsigned findFlags = 0;  // of the last find (WebFindFlags)
  // Stores a new search of the text and puts the caret at the top of the
  // article, where it begins.
  void startSearch(const wxString& text, bool matchCase);
  wxString pendingAnchor;
  wxString siteName;
  wxString linkUnderMouse;
  bool navigationEnabled = true;

  // ---- links, images, inserted HTML, dates and pastes (tabpage_links.cpp)
  void bindLinkCommands();
  // Sends "insertHTML" with the HTML (nothing when empty).
  void insertHtml(const wxString& html);
  // The shown node's type ("text/html" when it has none).
  wxString shownMime();
  void onLinkCommand(wxCommandEvent& event);
  void onImageCommand(wxCommandEvent& event);
  void onInsertHtmlCommand(wxCommandEvent& event);
  void onInsertDateCommand(wxCommandEvent& event);
  void onPasteWithSourceCommand(wxCommandEvent& event);
  void onPasteTextCommand(wxCommandEvent& event);
  void onClipboardCommand(wxCommandEvent& event);

  // ---- the context menu and its own commands (tabpage_context.cpp)
  void bindContextCommands();
  void onContextMenu(WebEvent& event);
  void onContextCommand(wxCommandEvent& event);
  void onWebSearch(wxCommandEvent& event);
  wxString imageUnderMouse;  // of the last context menu
};

// The open document a page address of this server belongs to; null for any
// other address and for a document that is not open.
Database* documentOfLocalUrl(const wxString& address);
// Whether the clipboard offers HTML now.
bool clipboardHasHtml(wxWindow* window);
