// The link, image, date and raw-HTML commands, the real copy and paste, and
// the insert-HTML preview with the real browser engine against the running
// page server and documents saved in scratch folders; the stored bodies are
// read back with sqlite3, the served images with curl and Python.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/testing.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/dateutil.h"
#include "core/inipropsimple.h"
#include "core/pageprotocol.h"
#include "page/model/pagecommands.h"
#include "page/inserthtmldialog.h"
#include "page/tabpage.h"
#include "server/httpserver.h"
#include "testsupport/pageserver.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "testsupport/command.h"
#include "testsupport/handler.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/store.h"
#include "testsupport/window/clipboard.h"
#include "testsupport/window/dialoganswer.h"
#include "testsupport/window/program.h"
#include "testsupport/window/pump.h"
#include "testsupport/window/webviewkeys.h"
#include "ui/controls/clipboardreader.h"
#include "ui/dialogs/calendardialog.h"
#include "ui/dialogs/imagelinkdialog.h"
#include "ui/dialogs/objectviewer.h"
#include "ui/dialogs/urllinkdialog.h"
#include "ui/model/dialoglayout.h"
#include "webcontrol/webcontrol.h"

namespace {

// A PNG of `width` by 2 pixels, every pixel a colour of its own.
wxImage pattern(int width) {
  wxImage image(width, 2);
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < 2; ++y) image.SetRGB(x, y, 20 * x, 100 + 50 * y, 255 - 10 * x);
  return image;
}

std::string pngOf(const wxImage& image) {
  wxMemoryOutputStream out;
  image.SaveFile(out, wxBITMAP_TYPE_PNG);
  std::string bytes(out.GetLength(), '\0');
  out.CopyTo(bytes.data(), bytes.size());
  return bytes;
}

std::string hexPixels(const wxImage& image) {
  std::string hex;
  char cell[8];
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      snprintf(cell, sizeof cell, "%02x%02x%02x", image.GetRed(x, y), image.GetGreen(x, y),
               image.GetBlue(x, y));
      hex += cell;
    }
  return hex;
}

// The pixels of an 8-bit RGB or RGBA PNG on standard input, decoded by Python
// (zlib and the five row filters), as hexadecimal RGB in reading order.
const char* const pythonPngPixels = R"(
import struct, sys, zlib
data = sys.stdin.buffer.read()
assert data[:8] == b"\x89PNG\r\n\x1a\n"
pos, idat = 8, b""
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    chunk = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR":
        width, height, depth, colour = struct.unpack(">IIBB", chunk[:10])
    elif kind == b"IDAT":
        idat += chunk
    pos += 12 + length
bpp = {2: 3, 6: 4}[colour]
raw, stride, previous, out = zlib.decompress(idat), width * bpp, bytearray(width * bpp), []
for y in range(height):
    kind = raw[y * (stride + 1)]
    line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b, c = previous[i], previous[i - bpp] if i >= bpp else 0
        p = a + b - c
        pick = a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else b if abs(p - b) <= abs(p - c) else c
        line[i] = (line[i] + [0, a, b, (a + b) // 2, pick][kind]) & 255
    out.append(b"".join(line[x:x + 3] for x in range(0, stride, bpp)).hex())
    previous = line
print("".join(out))
)";

// A document saved in a folder of its own and registered as a window's. Each
// test's documents have serials of their own: the engine's cache holds what
// one test's pages showed at their addresses.
struct OpenDocument {
  OpenDocument(const std::string& name, int32_t serial) : folder(name) {
    document.initNew();
    document.serial = serial;
    document.setProjectAttr(Key::comp, "0");  // sqlite3 reads the bodies as text
    document.fileName = wxString::FromUTF8(folder.file("notes.vesk"));
    EXPECT_TRUE(document.saveAll());
    docManager->addWindow(&window);
    docManager->setDocument(&window, &document);
  }
  ~OpenDocument() { docManager->removeWindow(&window); }
  std::string body(int32_t id) {
    return sqliteQuery(document.fileName,
                       "select cast(body as text) from block where id=" + std::to_string(id));
  }
  ScratchFolder folder;
  Database document{nullptr};
  wxEvtHandler window;
};

class WebKitLinks : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    stores = new ProgramStores();
    server = std::make_unique<ScopedPageServer>();
    ASSERT_TRUE(server->isBound());
  }
  static void TearDownTestSuite() {
    server.reset();
    delete stores;
  }
  void SetUp() override { clearClipboard(); }
  void TearDown() override {
    for (TabPage* page : pages) page->Destroy();
    testFrame()->SetSizer(nullptr);
    pumpFor(50);
  }

  TabPage* openPage(Database* document) {
    auto* page = new TabPage(testFrame(), nullptr, document, 1);
    if (!testFrame()->GetSizer()) testFrame()->SetSizer(new wxBoxSizer(wxVERTICAL));
    testFrame()->GetSizer()->Add(page, 1, wxEXPAND);
    testFrame()->Layout();
    pages.push_back(page);
    return page;
  }
  // Shows the node (a fresh load) and waits until its scripts have run (they
  // end the body; the test's scripts see the page's DOM, not its globals).
  void show(TabPage* page, Node* node) {
    page->showBlank();
    ASSERT_TRUE(pumpUntil([&] { return page->browser()->IsContentLoaded(); }));
    page->showNode(node, 1);
    const wxString url = page->nodeUrl(node);
    ASSERT_TRUE(pumpUntil([&] {
      return page->browser()->IsContentLoaded() && page->getCurrentUrl() == url &&
             script(page, "document.readyState !== 'loading' && !!document.getElementById('textmodified')") ==
                 "true";
    })) << page->getCurrentUrl();
  }
  static wxString script(TabPage* page, const wxString& code) {
    ScriptResult r = page->browser()->RunScript(code);
    return r.ok ? r.value : "error: " + r.error;
  }
  static void caretToEnd(TabPage* page) {
    script(page,
           "(() => { const t = document.getElementById('text'); t.focus();"
           " const r = document.createRange(); r.selectNodeContents(t); r.collapse(false);"
           " const s = getSelection(); s.removeAllRanges(); s.addRange(r); return true; })()");
  }
  static void command(TabPage* page, int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    page->GetEventHandler()->ProcessEvent(event);
  }
  static wxString imagesShown(TabPage* page) {
    return script(page,
                  "Array.from(document.querySelectorAll('#text img'), i => i.complete && i.naturalWidth > 0)"
                  ".join(',')");
  }
  // A key as the keyboard gives it, sent to the engine's view.
  static void pressKey(TabPage* page, guint keyval, guint modifiers) {
    GtkWidget* view = findWebView(static_cast<GtkWidget*>(page->browser()->GetWindow()->GetHandle()));
    ASSERT_NE(view, nullptr);
    sendKeyToWebView(view, keyval, modifiers);
  }

  static ProgramStores* stores;
  static inline std::unique_ptr<ScopedPageServer> server;
  std::vector<TabPage*> pages;
};

ProgramStores* WebKitLinks::stores = nullptr;

// A link, an image from the object chooser, the date and raw HTML, each
// through its dialog as the page view opens it, saved and found in the body.
TEST_F(WebKitLinks, WhatTheDialogsInsertIsSavedInTheBody) {
  OpenDocument a("links-a", 11);
  Node* node = a.document.getNode(2);
  node->setAttr(Key::m, "text/html");
  node->setBodyBytes("<p>Start</p>");
  Node* object = a.document.newObject(wxString());
  object->setObjectData(pngOf(pattern(6)), "dot.png");
  const std::string reference = std::to_string(object->id) + ".png";
  TabPage* page = openPage(&a.document);
  show(page, node);
  page->switchToEdit();
  caretToEnd(page);

  wxTEST_DIALOG({ command(page, pagecmd::link); }, DialogAnswer<UrlLinkDialog>([](UrlLinkDialog* dialog) {
                  dialog->urlBox->SetValue("http://example.org/a b?q=1&r=2");
                  dialog->shownTextBox->SetValue("Example & more");
                  return int(kResultOk);
                }));
  wxTEST_DIALOG({ command(page, pagecmd::image); },
                DialogAnswer<ImageLinkDialog>([](ImageLinkDialog* dialog) {
                  pressButton(dialog, ImageLinkDialog::kIdChooseImported);
                  return int(kResultOk);
                }),
                DialogAnswer<ObjectViewer>([](ObjectViewer* viewer) {
                  viewer->list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                  return int(kResultOk);
                }));
  wxString date;
  wxTEST_DIALOG({ command(page, pagecmd::insertDate); },
                DialogAnswer<CalendarDialog>([&](CalendarDialog* dialog) {
                  date = dialog->getDateText();
                  return int(kResultOk);
                }));
  wxTEST_DIALOG({ command(page, pagecmd::insertHtml); },
                DialogAnswer<InsertHTMLDialog>([](InsertHTMLDialog* dialog) {
                  dialog->editBox->SetValue("<table class=\"raw\"><tr><td>raw cell</td></tr></table>");
                  return int(kResultOk);
                }));
  ASSERT_TRUE(pumpUntil([&] { return imagesShown(page) == "true"; })) << imagesShown(page);
  ASSERT_TRUE(page->isTextModified());
  ASSERT_TRUE(page->saveArticle());
  ASSERT_TRUE(a.document.saveAll());
  const std::string stored = a.body(2);
  EXPECT_NE(stored.find("<a href=\"http://example.org/a%20b?q=1&amp;r=2\">Example &amp; more</a>"),
            std::string::npos)
      << stored;
  EXPECT_NE(stored.find("<img src=\"" + reference + "\" align=\"bottom\" alt=\"dot.png\">"),
            std::string::npos)
      << stored;
  ASSERT_FALSE(date.empty());
  EXPECT_NE(stored.find(date.utf8_string()), std::string::npos) << stored;
  EXPECT_NE(stored.find("<td>raw cell</td>"), std::string::npos) << stored;
}

// A dialog's modal loop runs the program's queued commands, which may show
// another node before the dialog closes: the answer then goes nowhere, and
// the node shown now keeps its text and selection (insert-HTML would delete
// it, the others put their link, image or date into it).
TEST_F(WebKitLinks, ADialogAnswersOnlyTheNodeShownWhenItOpened) {
  OpenDocument a("dialog-node", 17);
  Node* first = a.document.getNode(2);
  first->setAttr(Key::m, "text/html");
  Node* second = a.document.newNode(rootNodeId);
  ASSERT_NE(second, nullptr);
  second->setAttr(Key::m, "text/html");
  TabPage* page = openPage(&a.document);
  const wxString selectAll =
      "(() => { const t = document.getElementById('text'); t.focus(); const r = document.createRange();"
      " r.selectNodeContents(t); const s = getSelection(); s.removeAllRanges(); s.addRange(r); return 1; "
      "})()";
  // Shows the node in edit mode, its whole article selected.
  auto showSelected = [&](Node* node, const char* body) {
    node->setBodyBytes(body);
    show(page, node);
    page->switchToEdit();
    script(page, selectAll);
  };
  // The second node comes up while the dialog is open.
  auto nodeChanges = [&] { showSelected(second, "<p>Second page</p>"); };
  struct Case {
    const char* command;
    std::function<void()> run;
  };
  const std::vector<Case> cases = {
      {"link",
       [&] {
         wxTEST_DIALOG({ command(page, pagecmd::link); },
                       DialogAnswer<UrlLinkDialog>([&](UrlLinkDialog* dialog) {
                         nodeChanges();
                         dialog->urlBox->SetValue("http://example.org/");
                         return int(kResultOk);
                       }));
       }},
      {"image",
       [&] {
         wxTEST_DIALOG({ command(page, pagecmd::image); },
                       DialogAnswer<ImageLinkDialog>([&](ImageLinkDialog* dialog) {
                         nodeChanges();
                         dialog->urlBox->SetValue("http://example.org/i.png");
                         return int(kResultOk);
                       }));
       }},
      {"insert HTML",
       [&] {
         wxTEST_DIALOG({ command(page, pagecmd::insertHtml); },
                       DialogAnswer<InsertHTMLDialog>([&](InsertHTMLDialog* dialog) {
                         nodeChanges();
                         dialog->editBox->SetValue("<b>raw</b>");
                         return int(kResultOk);
                       }));
       }},
      {"date",
       [&] {
         wxTEST_DIALOG({ command(page, pagecmd::insertDate); },
                       DialogAnswer<CalendarDialog>([&](CalendarDialog*) {
                         nodeChanges();
                         return int(kResultOk);
                       }));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    showSelected(first, "<p>First page</p>");
    c.run();
    ASSERT_EQ(page->node(), second);
    EXPECT_EQ(script(page, "document.getElementById('text').innerHTML"), "<p>Second page</p>");
    EXPECT_EQ(script(page, "getSelection().toString()"), "Second page");
    EXPECT_FALSE(page->isTextModified());
  }
}

// The page script's commands that insert or change links, images and raw
// HTML change nothing while the page is only shown, as the formatting
// commands do not: each sent in view mode over a selected link and image.
TEST_F(WebKitLinks, InsertCommandsChangeNothingOutsideEditMode) {
  OpenDocument a("view-mode", 18);
  Node* node = a.document.getNode(2);
  node->setAttr(Key::m, "text/html");
  node->setBodyBytes(
      "<p>A <a href=\"http://example.org/\">link</a> and <img src=\"http://example.org/i.png\" "
      "alt=\"i\"> here</p>");
  TabPage* page = openPage(&a.document);
  show(page, node);
  ASSERT_FALSE(page->isEditMode());
  const wxString before = script(page, "document.getElementById('text').innerHTML");
  const struct Case {
    const char* command;
    std::vector<const char*> params;
  } cases[] = {
      {pagecommand::insertHTML, {"<b>new</b>"}},
      {pagecommand::surroundWith, {"A", "href=http://example.net/"}},
      {pagecommand::setTagAttr, {"A", "href", "http://example.net/"}},
      {pagecommand::unlink, {}},
      {pagecommand::setAttr, {"alt", "changed"}},
      {pagecommand::deleteSelectedHtml, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // From inside the link to past the image.
    script(page,
           "(() => { const p = document.querySelector('#text p'); const r = document.createRange();"
           " r.setStart(p.querySelector('a').firstChild, 1); r.setEnd(p.lastChild, 2);"
           " const s = getSelection(); s.removeAllRanges(); s.addRange(r); return 1; })()");
    for (size_t i = 0; i < 5; ++i)
      page->setElementValue(pageParam(int(i) + 1), i < c.params.size() ? c.params[i] : "");
    page->sendCommand(c.command);
    EXPECT_EQ(script(page, "document.getElementById('text').innerHTML"), before);
    EXPECT_FALSE(page->isTextModified());
  }
}

// HTML copied with Ctrl+C in one document's page and pasted into another
// document keeps working images: the stored object comes along, the file
// image is re-based, and no address of this run's server is stored, so the
// page still shows them when the document is opened again.
TEST_F(WebKitLinks, CopiedPageHtmlPastesIntoAnotherDocumentWithWorkingImages) {
  OpenDocument a("copy-a", 12), b("copy-b", 13);
  a.folder.write("pics/file.png", pngOf(pattern(4)));
  Node* object = a.document.newObject(wxString());
  object->setObjectData(pngOf(pattern(5)), "five.png");
  Node* source = a.document.getNode(2);
  source->setAttr(Key::m, "text/html");
  source->setBodyBytes("<p>Copied <img src=\"" + std::to_string(object->id) +
                       ".png\" alt=\"object\"> <img _src=\"/file/pics/file.png\" alt=\"file\"> "
                       "<a href=\"https://example.org/x\">web</a></p>");
  ASSERT_TRUE(a.document.saveAll());
  TabPage* from = openPage(&a.document);
  show(from, source);
  ASSERT_TRUE(pumpUntil([&] { return imagesShown(from) == "true,true"; })) << imagesShown(from);
  script(from,
         "(() => { const t = document.getElementById('text'); const r = document.createRange();"
         " r.selectNodeContents(t); const s = getSelection(); s.removeAllRanges(); s.addRange(r); return 1; "
         "})()");
  pressKey(from, GDK_KEY_c, GDK_CONTROL_MASK);
  // The engine copies in its own process, and this one takes the clipboard
  // once its loop has the copy: asked before that, a read would be cut short
  // by the engine taking the clipboard while it waits.
  ASSERT_TRUE(pumpUntil(thisProgramOwnsTheClipboard));
  ASSERT_TRUE(clipboardHasHtml(from));

  Node* target = b.document.getNode(2);
  target->setAttr(Key::m, "text/html");
  target->setBodyBytes("<p>Target</p>");
  TabPage* to = openPage(&b.document);
  show(to, target);
  to->switchToEdit();
  caretToEnd(to);
  wxString sourceAddress;
  ASSERT_TRUE(to->readClipboardHtml(&sourceAddress, nullptr, nullptr));
  EXPECT_EQ(sourceAddress, "file:///" + a.document.fileName) << [&] {
    std::string fragment;
    ClipboardReader reader(to);
    reader.getHtmlBytes(nullptr, &fragment);
    return fragment;
  }();
  command(to, cmd::paste);
  ASSERT_TRUE(pumpUntil([&] { return imagesShown(to) == "true,true"; })) << imagesShown(to);
  ASSERT_TRUE(to->saveArticle());
  ASSERT_TRUE(b.document.saveAll());

  const std::string copied =
      sqliteQuery(b.document.fileName, "select group_concat(id) from block where type=2");
  ASSERT_EQ(copied.find(','), std::string::npos) << "one object copied: " << copied;
  ASSERT_GT(copied.size(), 1u);
  const std::string stored = b.body(2);
  EXPECT_NE(stored.find("<img alt=\"object\" src=\"" + copied.substr(0, copied.size() - 1) + ".png\">"),
            std::string::npos)
      << stored;
  const std::string folderA = wxFileName(wxString::FromUTF8(a.folder.path())).GetFullName().utf8_string();
  EXPECT_NE(stored.find("<img _src=\"/file/~./" + folderA + "/pics/file.png\" alt=\"file\">"),
            std::string::npos)
      << stored;
  EXPECT_NE(stored.find("<a href=\"https://example.org/x\">web</a>"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("localhost"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("quenvel-source"), std::string::npos) << stored;

  // Opened again (another serial, as after a restart): the images still show.
  const wxString file = b.document.fileName;
  to->showNode(nullptr, 1);
  docManager->removeWindow(&b.window);
  b.document.close();
  Database reopened(nullptr);
  ASSERT_EQ(reopened.open(file), 0);
  reopened.serial = 14;
  wxEvtHandler window;
  docManager->addWindow(&window);
  docManager->setDocument(&window, &reopened);
  TabPage* again = openPage(&reopened);
  show(again, reopened.getNode(2));
  EXPECT_TRUE(pumpUntil([&] { return imagesShown(again) == "true,true"; })) << imagesShown(again);
  again->showNode(nullptr, 1);
  docManager->removeWindow(&window);
  docManager->addWindow(&b.window);
}

// A PNG another program put on the clipboard becomes object n of the
// document; the server serves it, and Python decodes the same pixels.
TEST_F(WebKitLinks, APastedPngIsStoredServedAndUnchanged) {
  OpenDocument a("png", 15);
  stores->settings.set("imgPaste", "png,link");
  Node* node = a.document.getNode(2);
  node->setAttr(Key::m, "text/html");
  node->setBodyBytes("<p>Here:</p>");
  TabPage* page = openPage(&a.document);
  show(page, node);
  page->switchToEdit();
  caretToEnd(page);
  const wxImage picture = pattern(7);
  ClipboardOffer offer(pngOf(picture), "image/png");
  ASSERT_TRUE(offer.ready);
  command(page, cmd::paste);
  ASSERT_TRUE(pumpUntil([&] { return imagesShown(page) == "true"; }))
      << imagesShown(page) << script(page, "document.getElementById('text').innerHTML");
  const wxString src = script(page, "document.querySelector('#text img').getAttribute('src')");
  ASSERT_TRUE(src.EndsWith(".png")) << src;
  const std::string url =
      wxString::Format("http://localhost:%d/doc/15/1/", int(httpPort)).utf8_string() + src.utf8_string();
  CommandResult served = runCommand({"curl", "-sf", url});
  ASSERT_EQ(served.exitCode, 0) << url;
  CommandResult decoded = runCommand({"python3", "-c", pythonPngPixels}, served.out);
  ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
  EXPECT_EQ(decoded.out, hexPixels(picture) + "\n");
  stores->settings.set("imgPaste", "");
}

// The preview posts the source to the server and shows it in a browser
// window of its own: stored images addressed through the document, and
// nothing that would run as script.
TEST_F(WebKitLinks, ThePreviewShowsTheSourceWithoutScript) {
  OpenDocument a("preview", 16);
  Node* object = a.document.newObject(wxString());
  object->setObjectData(pngOf(pattern(3)), "three.png");
  InsertHTMLDialog dialog(testFrame(),
                          "<p onclick=\"document.title='ran'\" id=\"p\">Preview "
                          "<IMG alt=\"x\" src=\"" +
                              std::to_string(object->id) +
                              ".png\"></p>"
                              "<script>document.title = 'ran';</script>",
                          16);
  pressButton(&dialog, InsertHTMLDialog::kIdPreview);
  WebWindow* preview = nullptr;
  for (wxWindow* child : dialog.GetChildren())
    if (auto* window = dynamic_cast<WebWindow*>(child)) preview = window;
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->GetSize(), wxSize(500, 400));
  auto run = [&](const wxString& code) {
    ScriptResult r = preview->browser()->RunScript(code);
    return r.ok ? r.value : "error: " + r.error;
  };
  ASSERT_TRUE(pumpUntil([&] {
    return preview->browser()->IsContentLoaded() &&
           run("(() => { const i = document.querySelector('img'); return !!i && i.complete && i.naturalWidth "
               "> 0; })()") == "true";
  })) << run("document.body ? document.body.innerHTML : ''");
  EXPECT_EQ(run("document.querySelector('img').getAttribute('src')"),
            wxString::Format("/doc/16/1/%d.png", int(object->id)));
  EXPECT_EQ(run("document.querySelectorAll('script').length"), "0");
  EXPECT_EQ(run("document.getElementById('p').hasAttribute('onclick')"), "false");
  EXPECT_NE(run("document.title"), "ran");
  preview->Destroy();
}

}  // namespace
