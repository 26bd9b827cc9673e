// The page view's commands that insert or change larger pieces of the
// article (links, images, raw HTML, the date, the pastes), its edit history
// and selection, and the transfer of content between the page, the
// clipboard and the document.
#include <optional>

#include <wx/image.h>
#include <wx/mstream.h>

#include "core/inipropsimple.h"
#include "core/pageprotocol.h"
#include "core/strutil.h"
#include "core/utf8text.h"
#include "html/linkrewrite.h"
#include "html/pastefilter.h"
#include "page/customstyledialog.h"
#include "page/inserthtmldialog.h"
#include "page/model/pagecommands.h"
#include "page/model/pageedit.h"
#include "page/model/pageserializer.h"
#include "page/model/webpageserializer.h"
#include "page/tabpage.h"
#include "server/httpserver.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/documentlinks.h"
#include "store/format.h"
#include "store/node.h"
#include "tree/igetpanel.h"
#include "tree/treehost.h"
#include "ui/controls/clipboardreader.h"
#include "ui/dialogs/calendardialog.h"
#include "ui/dialogs/imagelinkdialog.h"
#include "ui/dialogs/messagebox.h"
#include "ui/dialogs/urllinkdialog.h"

namespace {

// Without a settings store the answer is empty. As that holds no "import", clipboardHtmlForPaste
// then leaves a copied single image at its own address.
wxString pasteSetting() { return settingsIni ? settingsIni->get("imgPaste") : wxString(); }

// The id of the node whose own page the view shows; 0 for none. A dialog's
// modal loop runs the program's queued commands, so the page may show
// another node (or none) when it closes: its answer goes only to the node
// that was shown when it opened.
int32_t ownPageNode(const TabPage& page) { return page.isNodeMode() ? page.node()->id : 0; }

}  // namespace

// Serial 0 means the address is not one of this server's documents. The answer may also be a
// document that is closed, so a caller that wants its content checks isOpen() first, as
// readClipboardHtml does.
Database* documentOfLocalUrl(const wxString& address) {
  const int32_t serial = documentSerialOfLocalUrl(address, httpPort);
  return serial && docManager ? docManager->documentById(serial) : nullptr;
}

// Asks only for the reader's format flags and fetches no data. The reader lives no longer than
// this call.
bool clipboardHasHtml(wxWindow* window) {
  ClipboardReader reader(window);
  return (reader.flags & ClipboardReader::kHtml) != 0;
}

// The chooser is one static function shared by all image dialogs, so only the first page to get
// here sets it. It captures nothing and so stays valid after that page is gone.
void TabPage::bindLinkCommands() {
  // The image dialog's class label runs the document's style-class chooser.
  if (!ImageLinkDialog::classChooser())
    ImageLinkDialog::classChooser() = [](wxWindow* parent, Database* document) {
      ImageLinkDialog::ClassChoice choice;
      if (!document) return choice;
      CustomStyleDialog chooser(parent, document);
      // OK with no class picked counts as nothing chosen, so the dialog's class is not overwritten
      // with an empty one.
      choice.chosen = chooser.ShowModal() == kResultOk && !chooser.getSelectedClass().empty();
      if (choice.chosen) choice.cssClass = chooser.getSelectedClass();
      // Reported even when the chooser was cancelled, since styles may have been edited before
      // that. onImageCommand reloads the article on it.
      choice.stylesChanged = chooser.stylesEdited;
      return choice;
    };
  Bind(wxEVT_MENU, &TabPage::onLinkCommand, this, pagecmd::link);
  Bind(wxEVT_MENU, &TabPage::onImageCommand, this, pagecmd::image);
  Bind(wxEVT_MENU, &TabPage::onInsertHtmlCommand, this, pagecmd::insertHtml);
  Bind(wxEVT_MENU, &TabPage::onInsertDateCommand, this, pagecmd::insertDate);
  Bind(wxEVT_MENU, &TabPage::onPasteWithSourceCommand, this, pagecmd::pasteWithSource);
  Bind(wxEVT_MENU, &TabPage::onPasteTextCommand, this, cmd::pasteText);
  for (int id : {cmd::cut, cmd::copy, cmd::paste, cmd::selectAll})
    Bind(wxEVT_MENU, &TabPage::onClipboardCommand, this, id);
}

// The page takes the text from its param1 field, so the field is filled before the command is
// sent. Empty text does nothing, and callers rely on this: clipboardHtmlForPaste returns empty
// when the browser has already done the paste.
void TabPage::insertHtml(const wxString& html) {
  if (html.empty()) return;
  setElementValue(pageid::param1, html);
  sendCommand(pagecommand::insertHTML);
}

// A node without a stored type counts as text/html. No node gives an empty string, which matches
// neither type the paste commands test for, so they insert nothing.
wxString TabPage::shownMime() {
  if (!shownNode) return wxString();
  DocumentStoreGuard lock;
  const wxString mime = shownNode->getAttr(Key::m);
  return mime.empty() ? wxString("text/html") : mime;
}

// ---------------------------------------------------------------- history and selection

void TabPage::undo() {
  if (isNodeMode()) sendCommand(pagecommand::undo);
}

void TabPage::redo() {
  if (isNodeMode()) sendCommand(pagecommand::redo);
}

// The command is sent only in node mode. Elsewhere the browser's own selection is used.
void TabPage::selectAll() {
  if (isNodeMode())
    sendCommand(pagecommand::selectAll);
  else
    web->SelectAll();
}

wxString TabPage::absoluteUrl(const wxString& link) const {
  // The leading :: is needed, because this method hides the free function of the same name.
  return ::absoluteUrl(web->GetCurrentURI(), link);
}

// ---------------------------------------------------------------- links and images

void TabPage::onLinkCommand(wxCommandEvent&) {
  const int32_t asked = ownPageNode(*this);
  // The query leaves its further answers in the page's param fields. They are read out before the
  // dialog opens, because other commands use the same fields.
  const wxString answer = queryValue(pagecommand::getHref);
  const wxString selected = getElementValue(pageid::param2);
  const wxString href = getElementValue(pageid::param3);
  const wxString id = getElementValue(pageid::param4);
  // Decided once from the state before the dialog, so that the switch below handles the same case
  // the dialog was opened for.
  const LinkCase linkCase = linkCaseOf(answer, selected);
  int result;
  wxString address, anchor, text;
  {
    UrlLinkDialog dialog(this, offeredLinkAddress(linkCase, selected, href), id, selected, document,
                         owner ? owner->getFrame() : nullptr);
    result = dialog.ShowModal();
    address = dialog.getUrl();
    anchor = dialog.getAnchor();
    text = dialog.getShownText();
  }
  // This check comes before the unlink too: if the page now shows another node, nothing at all is
  // changed.
  if (ownPageNode(*this) != asked) return;
  if (result == UrlLinkDialog::kResultUnlink) {
    sendCommand(pagecommand::unlink);
    return;
  }
  if (result != kResultOk) return;
  switch (linkCase) {
    case LinkCase::selection: {
      const std::vector<wxString> arguments = surroundWithArguments(address, anchor);
      if (arguments.empty()) return;
      setElementValue(pageid::param1, "A");
      // param1 holds the tag, so argument 0 goes to param2 and argument 3 to param5. Further
      // arguments have no field and are dropped.
      for (size_t i = 0; i < arguments.size() && i < 4; ++i)
        setElementValue(pageParam(int(i) + 2), arguments[i]);
      sendCommand(pagecommand::surroundWith);
      break;
    }
    case LinkCase::existing:
      // Each setTagAttr command carries one attribute, so the link needs two. param1 keeps the tag
      // for both, while param2 and param3 are refilled in between.
      setElementValue(pageid::param1, "A");
      setElementValue(pageid::param2, "href");
      setElementValue(pageid::param3, address);
      sendCommand(pagecommand::setTagAttr);
      setElementValue(pageid::param2, "id");
      setElementValue(pageid::param3, anchor);
      sendCommand(pagecommand::setTagAttr);
      break;
    case LinkCase::none: insertHtml(newLinkHtml(address, anchor, text)); break;
  }
}

void TabPage::onImageCommand(wxCommandEvent&) {
  const int32_t asked = ownPageNode(*this);
  ImageLinkValues given;
  // The query answers with the image's address and leaves alignment, size, alternative text and
  // class in param2 to param5.
  given.url = queryValue(pagecommand::getImgSrc);
  given.align = alignIndexOf(getElementValue(pageid::param2));
  splitImageSize(getElementValue(pageid::param3), given.width, given.height);
  given.alt = getElementValue(pageid::param4);
  given.cssClass = getElementValue(pageid::param5);
  int result;
  ImageLinkValues chosen;
  bool stylesChanged;
  {
    ImageLinkDialog dialog(this, given, document);
    // Pages that show an object the chooser removes let go of it first.
    dialog.objectsRemoving = [this](const std::vector<int32_t>& ids) {
      // With a tree host, the pages it holds are told. Without one, or with no owner at all, the
      // cast gives null and only this page is told.
      if (auto* host = dynamic_cast<TreeHost*>(owner))
        host->forEachPage(ids);
      else
        onNodesChanged(ids, false);
    };
    result = dialog.ShowModal();
    chosen = dialog.getValues();
    stylesChanged = dialog.stylesChanged;
  }
  if (result == kResultOk && ownPageNode(*this) == asked) {
    ImageValues image{chosen.url,    alignNameOf(chosen.align), chosen.width,
                      chosen.height, chosen.cssClass,           chosen.alt};
    // The choice depends on the address the image had before the dialog. An image embedded as
    // data:image/ is kept and changed attribute by attribute, one command each. Otherwise new
    // image HTML is inserted, unless the address was left empty.
    if (given.url.StartsWith("data:image/")) {
      for (const auto& [attribute, value] : embeddedImageChanges(image)) {
        setElementValue(pageid::param1, attribute);
        setElementValue(pageid::param2, value);
        sendCommand(pagecommand::setAttr);
      }
    } else if (!image.src.empty()) {
      insertHtml(newImageHtml(image));
    }
  }
  // Runs after a cancelled dialog as well, since the styles were changed in the chooser and not by
  // this dialog's OK. Saving comes first, so that the reload starts from the article's current
  // text.
  if (stylesChanged) {
    saveArticle();
    loadArticle(true);
  }
}

// ---------------------------------------------------------------- raw HTML and the date

void TabPage::onInsertHtmlCommand(wxCommandEvent&) {
  const int32_t asked = ownPageNode(*this);
  wxString start;
  // On "1" the page holds a copy of the selection in its selectionCopy element. Only the inside of
  // that element is offered for editing. If it can't be read, the dialog starts empty.
  const bool selection = queryValue(pagecommand::getSelectedHtml) == "1";
  if (selection) {
    DomTree tree;
    if (web->GetDOMDocument().GetElementById(pageid::selectionCopy).GetTree(tree))
      start = innerPart(domToHtml(tree));
  }
  int result;
  wxString html;
  {
    InsertHTMLDialog dialog(this, start, document ? document->serial : 0);
    result = dialog.ShowModal();
    html = dialog.getHtml();
  }
  // The selection goes only when the dialog's text takes its place.
  if (result != kResultOk || ownPageNode(*this) != asked) return;
  // If the user empties the text and presses OK, the selection is still deleted and insertHtml
  // then adds nothing.
  if (selection) sendCommand(pagecommand::deleteSelectedHtml);
  insertHtml(html);
}

void TabPage::onInsertDateCommand(wxCommandEvent&) {
  const int32_t asked = ownPageNode(*this);
  wxString text;
  {
    CalendarDialog dialog(this);
    if (dialog.ShowModal() != kResultOk) return;
    text = dialog.getDateText();
  }
  if (ownPageNode(*this) != asked) return;
  // The date and the time box are text, never markup.
  insertHtml(htmlEscape(text, kEscapeAngles));
}

// ---------------------------------------------------------------- pastes

void TabPage::onPasteWithSourceCommand(wxCommandEvent&) {
  wxString source;
  // Only the source is asked for here, so this call copies no images into the document. It also
  // ends its own clipboard reader before clipboardHtmlForPaste opens another.
  if (!readClipboardHtml(&source, nullptr, nullptr) || source.empty()) source = "about:blank";
  const wxString mime = shownMime();
  if (mime == "text/plain")
    insertHtml(sourceUrlTextHtml(source, getClipboardText()));
  else if (mime == "text/html")
    insertHtml(sourceUrlBlockHtml(source, clipboardHtmlForPaste()));
}

// Takes the clipboard's text whatever the node's type is, unlike pasteAsHtml, which picks by type.
void TabPage::onPasteTextCommand(wxCommandEvent&) { insertHtml(pastedTextHtml(getClipboardText())); }

void TabPage::onClipboardCommand(wxCommandEvent& event) {
  switch (event.GetId()) {
    case wxID_CUT: web->CutSelection(); break;
    case wxID_COPY: web->CopySelection(); break;
    case wxID_PASTE: pasteAsHtml(); break;
    case wxID_SELECTALL: selectAll(); break;
    default: event.Skip();
  }
}

// Only a node's own page gets filtered or converted content. Elsewhere the browser pastes by
// itself. A node that is neither plain text nor HTML gets nothing.
void TabPage::pasteAsHtml() {
  if (!isNodeMode()) {
    web->Paste();
    return;
  }
  const wxString mime = shownMime();
  if (mime == "text/plain")
    insertHtml(pastedTextHtml(getClipboardText()));
  else if (mime == "text/html")
    insertHtml(clipboardHtmlForPaste());
}

// ---------------------------------------------------------------- page content transfer

wxString TabPage::getBodyHtml() {
  DomElement root = web->GetDOMDocument().GetDocumentElement();
  if (!root.IsOk()) return wxString();
  // The body is taken to be the root's last child. If that is no element or can't be read, the
  // result is empty.
  DomNode body = root.GetLastChild();
  DomTree tree;
  if (body.GetNodeType() != DOM_ELEMENT_NODE || !body.GetTree(tree)) return wxString();
  return domToWebPageHtml(tree, web->GetCurrentURI());
}

// The stored body is used only for a node's own page with no web address. In the other cases the
// HTML is read from the live page, and an empty body becomes a single line break.
wxString TabPage::getPageHtml() {
  wxString url;
  if (shownNode) {
    DocumentStoreGuard lock;
    url = shownNode->getAttr(Key::url);
  }
  if (!ownPage || !shownNode || !url.empty()) {
    const wxString body = innerPart(getBodyHtml());
    if (body.empty()) return "<br>";
    // A page from the web comes in without what would run as script.
    return wxString::FromUTF8(sanitizePastedHtml(encodeUtf8(body), httpPort));
  }
  // The body is read from the store, so the edits on the page must be saved first or the result
  // would lack them.
  saveArticle();
  DocumentStoreGuard lock;
  return shownNode->bodyText();
}

// Each output may be null and is then skipped. The result is false only when the clipboard gives
// no HTML, and the outputs are then left untouched. A reader passed in stays usable, so the caller
// can go on to ask it for the bitmap.
bool TabPage::readClipboardHtml(wxString* sourceUrl, wxString* html, ClipboardReader* reader) {
  std::optional<ClipboardReader> own;
  if (!reader) reader = &own.emplace(this);
  std::string source, fragment;
  if (!reader->getHtmlBytes(&source, &fragment)) return false;
  // Our pages name themselves in what they copy; HTML copied otherwise may
  // still hold addresses of one of our documents' pages.
  const std::string marker = takeSourceMarker(fragment);
  if (!marker.empty()) source = marker;
  // The source is settled in order: the page's own marker, then what the clipboard names, then the
  // first address of one of our documents in the fragment.
  if (source.empty()) source = firstOwnDocumentAddress(fragment, httpPort);
  std::string result;
  wxString address;
  DocumentStoreGuard lock;
  Database* from = documentOfLocalUrl(wxString::FromUTF8(source));
  // Links can be carried over only between two open documents. If either is closed or missing, the
  // HTML is treated like that of any other source.
  if (from && (!from->isOpen() || !document || !document->isOpen())) from = nullptr;
  if (from) {
    wxString path = from->fileName;
    path.Replace("\\", "/");
    address = "file:///" + path;
    // The rewriting copies the images it names into this document: only for
    // the HTML itself, not for a question after its source alone.
    if (html) {
      fragment = localizeOwnAddresses(fragment, httpPort, from->serial);
      IdMap nodes, objects;
      rewriteLinksBetweenDocuments(fragment.data(), fragment.data() + fragment.size(), nodes, objects, from,
                                   document, result);
    }
  } else {
    address = decodeUtf8Lossy(source);
    if (html) {
      // Foreign HTML is filtered before its addresses are rewritten.
      result = localizeOwnAddresses(sanitizePastedHtml(fragment, httpPort), httpPort, 0);
      if (document && document->isOpen()) {
        // Addresses of this server become the stored forms its pages use.
        std::string stored;
        IdMap nodes, objects;
        // Source and target are the same document here.
        rewriteLinksBetweenDocuments(result.data(), result.data() + result.size(), nodes, objects, document,
                                     document, stored);
        result.swap(stored);
      }
    }
  }
  if (html) *html = decodeUtf8Lossy(result);
  if (sourceUrl) *sourceUrl = address;
  return true;
}

wxString TabPage::storeClipboardImage(ClipboardReader& reader, const wxString& fileName, bool asImageTag) {
  if (!document) return wxString();
  ByteBuffer bmp;
  if (!reader.getBmp(bmp) || bmp.length <= 0) return wxString();
  return storeBitmapImage(bmp, fileName, asImageTag);
}

// Returns the image's address or a whole image tag, and an empty string on failure. The object is
// created before the plan, because the plan needs its id.
wxString TabPage::storeBitmapImage(const ByteBuffer& bmp, const wxString& fileName, bool asImageTag) {
  if (!document || bmp.length <= 0) return wxString();
  DocumentStoreGuard lock;
  if (!document->isOpen()) return wxString();
  Node* object = document->newObject(wxString());
  if (!object) return wxString();
  const ClipboardImagePlan plan = clipboardImagePlan(object->id, fileName, pasteSetting());
  std::string bytes(reinterpret_cast<const char*>(bmp.data), size_t(bmp.length));
  if (plan.conversion != ClipboardImagePlan::keepBitmap) {
    wxMemoryInputStream in(bmp.data, size_t(bmp.length));
    wxImage image(in, wxBITMAP_TYPE_BMP);
    wxMemoryOutputStream out;
    if (!image.IsOk() ||
        !image.SaveFile(
            out, plan.conversion == ClipboardImagePlan::toJpeg ? wxBITMAP_TYPE_JPEG : wxBITMAP_TYPE_PNG)) {
      // The new object is removed again if the bitmap can't be read or converted, so no object
      // without data stays behind.
      document->deleteNode(object->id);
      return wxString();
    }
    // The converted image differs in size from the bitmap, so the buffer is fitted to the stream
    // before the copy.
    bytes.resize(size_t(out.GetSize()));
    out.CopyTo(bytes.data(), bytes.size());
  }
  object->setObjectData(std::move(bytes), plan.fileName);
  return asImageTag ? clipboardImageTag(plan.address) : plan.address;
}

// Tries HTML first, then a bitmap, then the browser's own paste. One reader serves both formats.
wxString TabPage::clipboardHtmlForPaste() {
  ClipboardReader reader(this);
  wxString html;
  if (readClipboardHtml(nullptr, &html, &reader)) {
    wxString src;
    if (!singleImageSource(html, src)) return unwrapArticleDiv(html);
    // A lone image is stored in the document only if the setting contains "import" and the
    // clipboard also holds its bitmap.
    if (pasteSetting().Find("import") != wxNOT_FOUND && (reader.flags & ClipboardReader::kBitmap)) {
      // The file name is what follows the last slash: pics/cat.png gives cat.png. If storing
      // fails, the HTML is used below instead.
      const wxString stored = storeClipboardImage(reader, src.AfterLast('/'), true);
      if (!stored.empty()) return stored;
    }
    if (src.StartsWith("file:///")) return servedFileImageHtml(html, src);
    return html;
  }
  // A bitmap without HTML is stored whatever the setting says; the setting only enters the plan
  // for its format and name.
  if (reader.flags & ClipboardReader::kBitmap) return storeClipboardImage(reader, wxString(), true);
  // The reader gives up the clipboard before the browser needs it for its own paste.
  reader.close();
  web->Paste();
  return wxString();
}
