// TabPage: the page's own context menu and the commands only it offers
// (opening and copying the link or the address, the image import, stopping
// a load, the page source and the web search).
#include <wx/clipbrd.h>
#include <wx/filename.h>
#include <wx/mstream.h>

#include "core/bytebuffer.h"
#include "core/filepath.h"
#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/mime.h"
#include "core/openfilerequest.h"
#include "core/pageprotocol.h"
#include "core/strutil.h"
#include "core/textformat.h"
#include "core/urlutil.h"
#include "page/model/pagecontextmenu.h"
#include "page/model/pageservices.h"
#include "page/tabpage.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/node.h"
#include "ui/dialogs/messagebox.h"
#include "webcontrol/webevents.h"

namespace {

// The selection's text in the control's own script world: a text field's
// selected part, else the selection of the focused frame, else the page's.
const char* const selectedTextScript =
    "(function(){function pick(w){try{var e=w.document.activeElement;"
    "if(e&&(e.tagName=='TEXTAREA'||e.tagName=='INPUT')&&typeof e.selectionStart=='number'&&"
    "e.selectionEnd>e.selectionStart)return e.value.substring(e.selectionStart,e.selectionEnd);"
    "if(e&&(e.tagName=='IFRAME'||e.tagName=='FRAME')&&e.contentWindow){var t=pick(e.contentWindow);"
    "if(t)return t;}return String(w.getSelection());}catch(x){return '';}}return pick(window);})()";

// Builds the menu recursively, one level per call. A text key wins over the entry's own label. The
// submenu test comes before the id test, so an entry with a submenu becomes one whatever its id,
// and id 0 means a separator only for an entry without one. The parent menu takes ownership of the
// submenu.
void appendEntries(wxMenu& menu, const std::vector<PageMenuEntry>& entries) {
  for (const PageMenuEntry& entry : entries) {
    const wxString text = entry.textKey ? constantText(entry.textKey) : entry.label;
    if (!entry.submenu.empty()) {
      auto* sub = new wxMenu;
      appendEntries(*sub, entry.submenu);
      menu.AppendSubMenu(sub, text);
    } else if (entry.id == 0) {
      menu.AppendSeparator();
    } else {
      menu.Append(entry.id, text);
    }
  }
}

// An image as a 24-bit BMP file image, transparent parts on white (as the
// clipboard reader gives a bitmap).
bool bmpBytesOf(wxImage image, ByteBuffer& bmp) {
  if (!image.IsOk()) return false;
  if (image.HasAlpha()) {
    // wxImage shares its pixel data between copies, so even this by-value parameter points at the
    // caller's pixels until Copy() separates them. The writes below go straight into that data.
    image = image.Copy();  // the caller's image stays as it is
    unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.GetAlpha();
    const size_t pixels = size_t(image.GetWidth()) * size_t(image.GetHeight());
    // Blends each channel with white, the 127 rounding to the nearest value. Alpha 255 keeps the
    // channel, alpha 0 gives 255, and a channel of 0 at alpha 128 gives (255 * 127 + 127) / 255 =
    // 127.
    for (size_t i = 0; i < pixels; ++i)
      for (int c = 0; c < 3; ++c)
        rgb[3 * i + c] = (rgb[3 * i + c] * alpha[i] + 255 * (255 - alpha[i]) + 127) / 255;
    image.ClearAlpha();
  }
  wxMemoryOutputStream out;
  // The buffer's length is an int32_t, so an empty or larger stream is refused before the cast
  // below could cut its size short.
  if (!image.SaveFile(out, wxBITMAP_TYPE_BMP) || out.GetSize() <= 0 || out.GetSize() > INT32_MAX)
    return false;
  bmp.resize(int32_t(out.GetSize()));
  out.CopyTo(bmp.data, size_t(bmp.length));
  return true;
}

}  // namespace

void TabPage::bindContextCommands() {
  // The right click arrives at the browser control's window, while the menu's commands arrive at
  // the page, because the menu is popped up on the page itself.
  web->GetWindow()->Bind(WEB_EVT_CONTEXT_MENU, &TabPage::onContextMenu, this);
  for (int id : {pagecmd::imageImport, pagecmd::copyUrl, pagecmd::copyLink, pagecmd::copyImageLink,
                 pagecmd::copyImage, pagecmd::openLinkInNewTab, pagecmd::openLinkInNewWindow,
                 pagecmd::openLinkInBrowser, pagecmd::viewSource, pagecmd::stopLoading})
    Bind(wxEVT_MENU, &TabPage::onContextCommand, this, id);
  Bind(wxEVT_MENU, &TabPage::onWebSearch, this, pagecmd::webSearchFirst, pagecmd::webSearchLast);
}

// Collects what the browser, the document and the settings allow into one query, lets
// pageContextMenu choose the entries, and remembers the link and image for the command that may
// follow.
void TabPage::onContextMenu(WebEvent& event) {
  PageMenuQuery query;
  query.currentUri = web->GetCurrentURI();
  if (query.currentUri == "about:blank") return;
  const WebHitInfo& hit = event.GetHit();
  query.linkUri = hit.linkUri;
  // A click away from any link keeps the earlier link, so a later "open link" command still has a
  // target. The image is replaced on every click, even by an empty address, so an import cannot
  // pick up an earlier one.
  if (!hit.linkUri.empty()) linkUnderMouse = hit.linkUri;
  imageUnderMouse = hit.imageUri;
  query.canCopySelection = web->CanCopySelection();
  query.canCopyLink = web->CanCopyLinkLocation();
  query.canCut = web->CanCutSelection();
  query.canCopyImageLocation = web->CanCopyImageLocation();
  query.canCopyImageContents = web->CanCopyImageContents();
  query.canPaste = web->CanPaste();
  if (document) {
    // The guard covers just this one read, so the document is not locked while the menu is open.
    DocumentStoreGuard lock;
    query.documentOpen = document->isOpen();
  }
  query.nodeShown = isNodeMode();
  // The clipboard and the node's type are looked at only if a paste into the node's own page is
  // possible.
  if (query.canPaste && query.nodeShown) {
    query.clipboardHtml = clipboardHasHtml(this);
    query.nodeMime = shownMime();
  }
  query.editMode = isEditMode();
  query.contentLoaded = web->IsContentLoaded();
  if (query.canCopySelection && settingsIni)
    readSearchEngines(*settingsIni, query.engineNumbers, query.engineNames, nullptr);
  const std::vector<PageMenuEntry> entries = pageContextMenu(query, serverBaseUrl);
  if (entries.empty()) return;
  wxMenu menu;
  appendEntries(menu, entries);
  const wxPoint at = ScreenToClient(wxGetMousePosition());
  if (popupMenu)
    popupMenu(this, menu, at);
  else
    PopupMenu(&menu, at);
}

void TabPage::onContextCommand(wxCommandEvent& event) {
  switch (event.GetId()) {
    case pagecmd::copyUrl: {
      // The locker closes the clipboard again on leaving the case. The clipboard owns the data
      // object once it is set, and Flush lets the text outlive the program.
      wxClipboardLocker lock;
      if (!lock) return;
      wxTheClipboard->SetData(new wxTextDataObject(web->GetCurrentURI()));
      wxTheClipboard->Flush();
      break;
    }
    case pagecmd::copyLink: web->CopyLinkLocation(); break;
    case pagecmd::copyImageLink: web->CopyImageLocation(); break;
    case pagecmd::copyImage: web->CopyImageContents(); break;
    case pagecmd::openLinkInNewTab: openLinkUnderMouse(cmd::openLocalUrl); break;
    case pagecmd::openLinkInNewWindow: openLinkUnderMouse(cmd::openLocalUrlInWebWindow); break;
    case pagecmd::openLinkInBrowser: {
      if (linkUnderMouse.empty()) return;
      auto* request = new OpenFileRequest(linkUnderMouse, wxString(), wxString());
      request->neverRun = true;  // a web page's link may name a program: it is only opened
      wxCommandEvent command(wxEVT_MENU, cmd::openLink);
      command.SetClientData(request);
      // The request travels as a raw pointer: once the command is queued, its receiver deletes it,
      // and without a frame it is still ours to delete.
      if (!postToFrame(command)) delete request;
      break;
    }
    case pagecmd::viewSource: web->ViewSource(); break;
    case pagecmd::stopLoading:
      web->Stop();
      setBrowserCursor(*wxSTANDARD_CURSOR);
      break;
    case pagecmd::imageImport: importImageUnderMouse(); break;
    default: event.Skip();
  }
}

wxString TabPage::selectedText() {
  // A script that fails counts as no selection.
  const ScriptResult result = web->RunScript(selectedTextScript);
  return result.ok ? result.value : wxString();
}

void TabPage::onWebSearch(wxCommandEvent& event) {
  const int engine = webSearchEngine(event.GetId());
  // The selection is checked again because the command can also arrive without the menu. Engine 0
  // means that the id stands for no engine.
  if (!engine || !web->CanCopySelection()) return;
  // The selection is read from the page: the user's clipboard stays as it was.
  const wxString text = webSearchText(selectedText());
  if (text.empty()) return;
  wxCommandEvent command(wxEVT_MENU, cmd::searchText);
  command.SetString(text);
  command.SetInt(engine);
  // The result can be ignored, since this command carries no client data to free.
  postToFrame(command);
}

// Works out where the image comes from, stores it as a new object, and then offers to point the
// page at it. The lock is dropped between these steps, so the embedded and file cases check again
// that the document is open before they add anything.
wxString TabPage::importImageUnderMouse() {
  if (!document || imageUnderMouse.empty()) return wxString();
  wxString folder;
  {
    DocumentStoreGuard lock;
    if (!document->isOpen()) return wxString();
    folder = wxString::FromUTF8(documentFolderOf(document->fileName));
  }
  // The current address matters too: an image address of this server is read from disk for the
  // program's own page, but not when a foreign page refers to it.
  const ImageImportSource source =
      imageImportSource(imageUnderMouse, web->GetCurrentURI(), serverBaseUrl, folder, dataFolder);
  wxString newSource;
  switch (source.kind) {
    case ImageImportSource::nothing: return wxString();
    case ImageImportSource::embedded: {
      // Parsed before an object is made, so a malformed address leaves nothing behind in the
      // document.
      std::optional<EmbeddedImage> image = parseEmbeddedImage(imageUnderMouse);
      if (!image) return wxString();
      DocumentStoreGuard lock;
      if (!document->isOpen()) return wxString();
      Node* object = document->newObject(wxString());
      if (!object) return wxString();
      object->setObjectData(std::move(image->bytes), image->fileName);
      // The object's id and the type's extension form the source, such as "12.png" for object 12
      // holding a PNG.
      newSource = wxString::Format("%ld.%s", long(object->id), extensionForMime(image->mimeType));
      break;
    }
    case ImageImportSource::localFile: {
      // Regular files only: a FIFO or a device would block the read.
      if (!wxFileName::FileExists(source.path)) return wxString();
      DocumentStoreGuard lock;
      if (!document->isOpen()) return wxString();
      Node* object = document->newObject(wxString());
      if (!object) return wxString();
      // The object has to exist before the file can be read into it, so a failed read deletes it
      // again instead of leaving an empty object.
      if (!object->setBodyFromFile(source.path)) {
        document->deleteNode(object->id);
        return wxString();
      }
      newSource = wxString::Format("%ld.%s", long(object->id), extensionForMime(object->getAttr(Key::m)));
      break;
    }
    case ImageImportSource::webImage: {
      // The browser fetches the image itself: the clipboard is left alone.
      ByteBuffer bmp;
      if (!bmpBytesOf(web->GetImageContents(), bmp)) return wxString();
      // With false the result is the plain address, not an img tag, as the src attribute below
      // needs.
      newSource = storeBitmapImage(bmp, source.fileName, false);
      if (newSource.empty()) return wxString();
      break;
    }
  }
  // By now the image is stored. Answering No leaves the page alone, but the object stays and its
  // source is still returned.
  if (isEditMode() &&
      myMessageBox(fillTextPlaceholder(constantText("s.replaceImgSrc"), source.shown),
                   constantText("s.Title"), kStyleYes | kStyleNo | kStyleQuestion, this) == kResultYes) {
    // Both parameters must be in the page before the command is sent, because the page script
    // reads them when it handles setAttr.
    setElementValue(pageid::param1, "src");
    setElementValue(pageid::param2, newSource);
    sendCommand(pagecommand::setAttr);
  }
  return newSource;
}
