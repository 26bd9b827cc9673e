// The tab page with the real browser engine against the running page server
// and a document saved in a temporary folder: a node page is loaded,
// switched to edit mode, typed into through the page, and saved back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/scopedglobal.h"
#include "core/socketbase.h"
#include "testsupport/command.h"
#include "testsupport/handler.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/store.h"
#include "page/model/pageserializer.h"
#include "page/servedpage_test.h"
#include "page/tabpage.h"
#include "testsupport/window/pump.h"
#include "server/httpserver.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "webcontrol/webcontrol.h"

namespace {

class WebKitPage : public ServedPageTest {
 protected:
  static void SetUpTestSuite() {
    serveDocument("page");
    folder = &scratch->path();
  }
  static void TearDownTestSuite() { stopServing(); }

  void SetUp() override { showPage(); }
  void TearDown() override {
    closePage();
    pumpFor(50);
  }

  void reloadPage() {
    page->reload();
    waitForScript();
  }
  // The caret at the end of the article, as after a click behind its last word.
  void caretToEnd() {
    script(
        "(() => { const t = document.getElementById('text'); t.focus();"
        " const r = document.createRange(); r.selectNodeContents(t); r.collapse(false);"
        " const s = getSelection(); s.removeAllRanges(); s.addRange(r); return true; })()");
  }
  void typeText(const wxString& text) {
    script("document.execCommand('insertText', false, " + jsonLiteral(text) + ")");
  }
  // Enter as the keyboard gives it: a key press and release sent to the
  // engine's view widget.
  void pressEnter() { pressKey(GDK_KEY_Return); }
  void pressKey(guint keyval, guint modifiers = 0) {
    gtk_widget_grab_focus(findWebView(static_cast<GtkWidget*>(page->browser()->GetWindow()->GetHandle())));
    pumpFor(50);
    sendKey(keyval, modifiers);
    pumpFor(300);
  }
  static wxString jsonLiteral(const wxString& text) {
    wxString out = "\"";
    for (wxUniChar c : text) {
      if (c == '"' || c == '\\') out += '\\';
      if (c == '\n')
        out += "\\n";
      else
        out += c;
    }
    return out + "\"";
  }
  std::string body() { return node->body(); }

  inline static const std::string* folder = nullptr;
};

TEST_F(WebKitPage, HtmlEditWithNonAsciiAndEnterIsSavedAndStable) {
  load("text/html", "<style>p > b { color: #a00 }</style><p>Hello <b>bold</b></p>");
  EXPECT_FALSE(page->isTextModified());
  EXPECT_FALSE(page->saveArticle());
  page->switchToEdit();
  ASSERT_TRUE(page->isEditMode());
  EXPECT_EQ(script("document.getElementById('text').isContentEditable"), "true");
  caretToEnd();
  typeText(wxString::FromUTF8(" Grüße € 日本 <&>"));
  pressEnter();
  typeText("second line");
  EXPECT_TRUE(page->isTextModified());
  ASSERT_TRUE(page->saveArticle());
  const std::string saved = body();
  EXPECT_NE(saved.find("<style>p > b { color: #a00 }</style>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("Grüße € 日本 &lt;&amp;&gt;"), std::string::npos) << saved;
  const size_t first = saved.find("Grüße"), second = saved.find("second line");
  ASSERT_NE(second, std::string::npos) << saved;
  EXPECT_NE(saved.substr(first, second - first).find('<'), std::string::npos)
      << "Enter separates the lines: " << saved;
  EXPECT_FALSE(page->isTextModified());
  EXPECT_FALSE(page->saveArticle());

  // Loaded again and saved again, the article stays as it was.
  reloadPage();
  EXPECT_TRUE(page->isEditMode());
  EXPECT_EQ(script("document.getElementById('text').isContentEditable"), "true")
      << "edit mode survives a load";
  caretToEnd();
  typeText("x");
  script("document.execCommand('delete')");
  ASSERT_TRUE(page->saveArticle());
  EXPECT_EQ(body(), saved);
}

// A small PNG of one colour.
std::string pngBytes(unsigned char red) {
  wxImage image(4, 3);
  image.SetRGB(wxRect(0, 0, 4, 3), red, 40, 90);
  wxMemoryOutputStream out;
  image.SaveFile(out, wxBITMAP_TYPE_PNG);
  std::string bytes(out.GetLength(), '\0');
  out.CopyTo(bytes.data(), bytes.size());
  return bytes;
}

// Found as a user would: an image that vanished after the first save (its
// stored "_src" was never turned back into an address) and lost its address
// at the next one. Each round opens the page afresh, types, saves the
// document, and reads the stored body back with sqlite3.
TEST_F(WebKitPage, ImagesSurviveEditAndSaveRounds) {
  document->setProjectAttr(Key::comp, "0");  // sqlite3 reads the body as text
  Node* object = document->newObject("image/png");
  object->setBodyBytes(pngBytes(200));
  ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(*folder + "/pics"), 0700, wxPATH_MKDIR_FULL));
  const std::string filePng = pngBytes(30);
  std::ofstream(*folder + "/pics/a.png", std::ios::binary).write(filePng.data(), filePng.size());
  const std::string objectSrc = std::to_string(object->id) + ".png";
  const std::string original = "<p>Pictures: <img src=\"" + objectSrc +
                               "\" alt=\"object\"> <img src=\"/file/pics/a.png?dbid=1\" alt=\"file\"> "
                               "<img src=\"/favicon.ico?v=1\" width=\"20\" alt=\"web\"></p>";
  node->setAttr(Key::m, "text/html");
  node->setBodyBytes(original);
  const char* const allShown =
      "Array.from(document.querySelectorAll('#text img'), i => i.complete && i.naturalWidth > 0)"
      ".join(',')";
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    if (round == 1)
      load("text/html", original);
    else
      reloadPage();
    ASSERT_TRUE(pumpUntil([&] { return script(allShown) == "true,true,true"; }))
        << script(allShown) << " " << body();
    page->switchToEdit();
    caretToEnd();
    typeText(wxString::Format("round%d", round));
    ASSERT_TRUE(page->saveArticle());
    ASSERT_TRUE(document->saveAll());
    const std::string stored = sqliteQuery(wxString::FromUTF8(*folder + "/notes.vesk"),
                                           "select cast(body as text) from block where id=2");
    EXPECT_NE(stored.find("<img src=\"" + objectSrc + "\" alt=\"object\">"), std::string::npos) << stored;
    EXPECT_NE(stored.find("<img _src=\"/file/pics/a.png\" alt=\"file\">"), std::string::npos) << stored;
    EXPECT_NE(stored.find("<img src=\"/favicon.ico?v=1\" width=\"20\" alt=\"web\">"), std::string::npos)
        << stored;
    EXPECT_NE(stored.find(wxString::Format("round%d", round).utf8_string()), std::string::npos) << stored;
  }
  reloadPage();
  EXPECT_TRUE(pumpUntil([&] { return script(allShown) == "true,true,true"; })) << script(allShown);
  document->deleteNode(object->id);
  ASSERT_TRUE(document->saveAll());
}

// An outline of two top-level nodes, the first with a body and a child.
const char outline[] =
    "<div class=\"_node_\"><img src=\"/H/o.gif\" class=\"_btn_\">First<div class=\"_body_\">first body"
    "<div class=\"_node_\"><img src=\"/H/o.gif\" class=\"_btn_\">Child<div class=\"_body_\">child body</div>"
    "</div></div></div><div class=\"_node_\"><img src=\"/H/o.gif\" class=\"_btn_\">Second</div>";

// Found as a user would: an outline page showed an empty article in the
// hoisted modes, and what was typed there was dropped at the save (the body
// came back from "_esc_"), because the outliner's files were missing.
TEST_F(WebKitPage, OutlinePagesKeepWhatIsTypedInEveryMode) {
  const char* const articleText = "document.getElementById('text').textContent";
  struct Case {
    const char* mode;
    bool showsSecond;  // the article shows the whole outline, not the first node alone
  } cases[] = {{"N", true}, {"H", false}, {"2", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("mode ") + c.mode);
    node->setAttr(Key::ol, c.mode);
    load("text/html", outline);
    // The outliner runs (its button image is there) and shows its part.
    ASSERT_TRUE(pumpUntil([&] {
      return script("document.querySelector('#text img._btn_').naturalWidth") == "9";
    })) << script(articleText);
    ASSERT_TRUE(script(articleText).Contains("child body")) << script(articleText);
    EXPECT_EQ(script(articleText).Contains("Second"), c.showsSecond) << script(articleText);
    const wxString typed = wxString("typed in ") + c.mode;
    page->switchToEdit();
    caretToEnd();
    typeText(typed);
    ASSERT_TRUE(page->saveArticle());
    EXPECT_EQ(node->getAttr(Key::ol), c.mode);
    std::string saved = body();
    const size_t at = saved.find(typed.utf8_string());
    ASSERT_NE(at, std::string::npos) << saved;
    for (const char* kept : {"First", "first body", "Child", "child body", "Second"})
      EXPECT_NE(saved.find(kept), std::string::npos) << kept << " in " << saved;
    if (!c.showsSecond) {
      EXPECT_LT(at, saved.find("Second")) << "typed into the hoisted node: " << saved;
    }

    // Opened again: the typed text is on the page, and saving again keeps the body.
    page->switchToView();
    reloadPage();
    ASSERT_TRUE(pumpUntil([&] { return script(articleText).Contains(typed); })) << script(articleText);
    EXPECT_EQ(script(articleText).Contains("Second"), c.showsSecond) << script(articleText);
    page->switchToEdit();
    caretToEnd();
    typeText("x");
    script("document.execCommand('delete')");
    ASSERT_TRUE(page->saveArticle());
    EXPECT_EQ(body(), saved);
    page->switchToView();
  }
  node->setAttr(Key::ol, "");
}

TEST_F(WebKitPage, OutlineButtonsAndKeysShapeTheTree) {
  node->setAttr(Key::ol, "N");
  load("text/html", outline);
  ASSERT_TRUE(
      pumpUntil([&] { return script("document.querySelector('#text img._btn_').naturalWidth") == "9"; }));
  // A click on the first button collapses its node; the collapsed body is stored.
  script("document.querySelector('#text img._btn_').dispatchEvent(new MouseEvent('click', {bubbles: true}))");
  EXPECT_EQ(script("getComputedStyle(document.querySelector('#text ._body_')).display"), "none");
  ASSERT_TRUE(page->saveArticle());
  EXPECT_NE(body().find("<div class=\"_body_\" style=\"display:none;\">first body"), std::string::npos)
      << body();
  EXPECT_EQ(body().find("_collapsed"), std::string::npos) << "the button's state is the page's own";

  // Ctrl+Enter behind "Second" makes a node after it, Tab moves that node
  // into the body of "Second".
  page->switchToEdit();
  caretToEnd();
  pressKey(GDK_KEY_Return, GDK_CONTROL_MASK);
  typeText("Third");
  pressKey(GDK_KEY_Tab);
  ASSERT_TRUE(page->saveArticle());
  EXPECT_NE(
      body().find("<div class=\"_node_\"><img src=\"/H/o.gif\" class=\"_btn_\">Second<div class=\"_body_\">"
                  "<div class=\"_node_\"><img src=\"/H/o.gif\" class=\"_btn_\">Third"),
      std::string::npos)
      << body();

  // Alt+Right hoists the node at the caret: the mode is "H" and the article shows "Third" alone.
  pressKey(GDK_KEY_Right, GDK_MOD1_MASK);
  EXPECT_EQ(script("document.getElementById('outlinermode').getAttribute('value')"), "H");
  EXPECT_FALSE(script("document.getElementById('text').textContent").Contains("Second"));
  ASSERT_TRUE(page->saveArticle());
  EXPECT_EQ(node->getAttr(Key::ol), "H");
  EXPECT_NE(body().find("First"), std::string::npos) << "the whole article is stored: " << body();
  // Alt+Left shows the whole outline again.
  pressKey(GDK_KEY_Left, GDK_MOD1_MASK);
  EXPECT_EQ(script("document.getElementById('outlinermode').getAttribute('value')"), "N");
  ASSERT_TRUE(page->saveArticle());
  EXPECT_EQ(node->getAttr(Key::ol), "N");
  EXPECT_EQ(body().find("data-hoisted"), std::string::npos) << body();

  // The help page of the text table's language is there.
  EXPECT_TRUE(pumpUntil([&] {
    return script(
               "(() => { const f = document.getElementById('outlinerhelp');"
               " return !!f && !!f.contentDocument && f.contentDocument.title; })()") == "Outline pages";
  }));
  page->switchToView();
  node->setAttr(Key::ol, "");
}

// The node's font size is a number of points: the page template wrote it
// without a unit, so the engine ignored it.
TEST_F(WebKitPage, NodeFontAndColoursTakeEffect) {
  const char* const article = "getComputedStyle(document.getElementById('text'))";
  node->setAttr(Key::Fsize, "20");
  node->setAttr(Key::fc, "204060");
  load("text/html", "<p>sized</p>");
  EXPECT_EQ(script(wxString(article) + ".fontSize"), "26.666666px");
  EXPECT_EQ(script(wxString(article) + ".color"), "rgb(32, 64, 96)");

  page->setNodeFont(wxFont(wxFontInfo(30).FaceName("DejaVu Serif")));
  page->setNodeTextColour(wxColour(0x12, 0x34, 0x56));
  page->setNodeBackground(wxColour(0xFE, 0xFD, 0xF0));
  EXPECT_EQ(script(wxString(article) + ".fontSize"), "40px");
  EXPECT_TRUE(script(wxString(article) + ".fontFamily").Contains("DejaVu Serif"));
  EXPECT_EQ(script(wxString(article) + ".color"), "rgb(18, 52, 86)");
  EXPECT_EQ(script("getComputedStyle(document.body).backgroundColor"), "rgb(254, 253, 240)");
  EXPECT_EQ(node->getAttr(Key::Fsize), "30");

  // The page built again shows what the node now holds.
  reloadPage();
  EXPECT_EQ(script(wxString(article) + ".fontSize"), "40px");
  EXPECT_EQ(script(wxString(article) + ".color"), "rgb(18, 52, 86)");
  for (int key : {Key::Fname, Key::Fsize, Key::fc, Key::bg}) node->removeAttr(key);
}

// The article the page view stores comes out of the page in one script
// (the engine's own innerHTML where nothing in the element is written
// differently); the serialiser over the tree read from the page is the
// oracle it must match character for character.
TEST_F(WebKitPage, SavedArticleMatchesTheSerialiserOnACorpus) {
  struct Case {
    const char* name;
    const char* mime;
    const char* ol;
    std::string body;
    int engineServes;  // 1 the engine's text serves, 0 it must not, -1 either
  } cases[] = {
      {"table", "text/html", "",
       "<table border=\"1\"><tbody><tr><td>a</td><td colspan=\"2\">b &amp; c</td></tr></tbody></table>", 1},
      {"lists", "text/html", "",
       "<ul><li>one</li><li>two<ol start=\"3\"><li>x</li></ol></li></ul><dl><dt>t</dt></dl>", 1},
      {"images", "text/html", "",
       "<p><img src=\"7.png\" alt=\"o\"><img src=\"/favicon.ico?v=1\" width=\"2\"><img "
       "src=\"/file/a.png\"></p>",
       1},
      {"document file image", "text/html", "", "<p><img src=\"/file/pics/a.png?dbid=1\" alt=\"f\"></p>", 0},
      {"entities", "text/html", "",
       "<p>&lt;tag&gt; &amp; &quot;q&quot; &nbsp;x&nbsp;&nbsp;y &copy;</p>"
       "<p title=\"a &amp; &quot;b&quot; &nbsp;d\">t</p>",
       1},
      {"angles in a value", "text/html", "", "<a href=\"/x?a=1&amp;b=2\" title=\"1 &lt; 2 &gt; 0\">l</a>",
       -1},
      {"non-ASCII", "text/html", "", "<p>Grüße € 日本 😀 ǅ</p><h2 title=\"Ärger\">ß</h2>", 1},
      {"script and style", "text/html", "",
       "<style>p > a { content: \"&nbsp;\" }</style><script>if (a < b && c) x = "
       "\"&amp;\";</script><p>after&nbsp;</p>",
       0},
      {"script and style without entities", "text/html", "",
       "<style>p > a { color: red }</style><p>after</p>", 1},
      {"comments", "text/html", "", "<p>a<!-- note -->b</p>", 0},
      {"carriage returns", "text/html", "", "<p title=\"x&#13;y\">a&#13;b</p>", 0},
      {"underscore attribute", "text/html", "", "<span _x=\"1\" data-y=\"2\">s</span>", 0},
      {"void and raw text elements", "text/html", "",
       "<p>a<wbr>b<br class=\"c\">d</p><textarea>\nt</textarea><noscript><b>n</b></noscript><xmp><i></xmp>",
       0},
      {"pre with a leading line feed", "text/html", "", "<pre>\n\nline</pre><listing>\nx</listing>", -1},
      {"foreign content", "text/html", "",
       "<svg viewBox=\"0 0 10 10\"><foreignObject><p>x</p></foreignObject><path d=\"M0 0\"></path>"
       "<style>a{}</style></svg><math><mi>x</mi></math>",
       0},
      {"office markup", "text/html", "",
       "<p class=MsoNormal>w<o:p>&nbsp;</o:p></p><TEMPLATE><b>t</b></TEMPLATE>", 0},
      {"outline", "text/html", "N", outline, 1},
      {"hoisted outline", "text/html", "H", outline, -1},
      {"outline of another mode", "text/html", "Ä€😀", outline, 1},
      {"plain text", "text/plain", "", "a  b\n\n<c> & d\u00a0e\nhttp://x.org/a?b=1 end\n", -1},
  };
  const char* const byText = "__qv.byId('text')[0]";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    node->setAttr(Key::ol, wxString::FromUTF8(c.ol));
    load(c.mime, c.body);
    script("document.getElementById('textmodified').setAttribute('value', " +
           wxString(c.mime == std::string("text/plain") ? "'*'" : "'..*'") + ")");
    DomTree tree;
    ASSERT_TRUE(page->browser()->GetDOMDocument().GetElementById("text").GetTree(tree));
    const bool plain = c.mime == std::string("text/plain");
    const std::string oracle =
        plain ? domToPlainText(tree).utf8_string() : innerPart(domToHtml(tree)).utf8_string();
    if (!plain) {
      const wxString full = script(wxString("__qv.serialise(") + byText + ")");
      EXPECT_EQ(innerPart(full).utf8_string(), oracle) << "the script's serialiser";
      const wxString serves = script(wxString("__qv.engineServes(") + byText + ")");
      if (c.engineServes >= 0) {
        EXPECT_EQ(serves, c.engineServes ? "true" : "false");
      }
    }
    ASSERT_TRUE(page->saveArticle());
    EXPECT_EQ(node->getAttr(Key::ol), wxString::FromUTF8(c.ol)) << "the page's outliner mode";
    if (c.ol == std::string("H")) {
      // The whole article, which the save had the page write into "_esc_".
      tree = DomTree();
      ASSERT_TRUE(page->browser()->GetDOMDocument().GetElementById("_esc_").GetTree(tree));
      EXPECT_EQ(body(), innerPart(domToHtml(tree)).utf8_string());
      EXPECT_NE(body().find("Second"), std::string::npos) << body();
      continue;
    }
    EXPECT_EQ(body(), oracle);
  }
  node->setAttr(Key::ol, "");
}

TEST_F(WebKitPage, PlainTextRoundTripsExactly) {
  const std::string original =
      "first line\n\n  two  blanks\tand a tab \nÜnïcödé € 日本 & <tag> \"q\"\n"
      "see http://example.org/x here\nlast";
  load("text/plain", original);
  page->switchToEdit();
  caretToEnd();
  typeText("x");
  script("document.execCommand('delete')");
  ASSERT_TRUE(page->isTextModified());
  ASSERT_TRUE(page->saveArticle());
  EXPECT_EQ(body(), original);

  // Enter at the end and a new line typed through the page.
  caretToEnd();
  pressEnter();
  typeText(wxString::FromUTF8("añadido"));
  ASSERT_TRUE(page->saveArticle());
  EXPECT_EQ(body(), original + "\nañadido");

  reloadPage();
  caretToEnd();
  typeText("x");
  script("document.execCommand('delete')");
  ASSERT_TRUE(page->saveArticle());
  EXPECT_EQ(body(), original + "\nañadido");
}

TEST_F(WebKitPage, ViewModeAndForeignPage) {
  load("text/html", "<p>mine</p>");
  page->switchToEdit();
  page->switchToView();
  EXPECT_EQ(script("document.getElementById('text').isContentEditable"), "false");
  // A page of another node (what a "node:" link shows) is not this node's page.
  Node* other = document->getNode(1);
  (void)other;
  page->openUrl(wxString::Format("http://localhost:%hu/doc/1/1/3", httpPort));
  ASSERT_TRUE(pumpUntil([&] { return page->browser()->IsContentLoaded(); }));
  EXPECT_FALSE(page->speaksProtocol());
  EXPECT_FALSE(page->saveArticle());
  EXPECT_EQ(body(), "<p>mine</p>");
}

// Another program holds the document file while the page is opened: the
// page cannot be read, so the tab shows the server's error page. What the
// user does there (edit mode, typing, the save command) never replaces the
// stored body, which the page shows again once the file is free.
TEST_F(WebKitPage, APageThatCouldNotBeReadIsNeverSavedOver) {
  document->setProjectAttr(Key::comp, "0");  // sqlite3 reads the body as text
  node->setAttr(Key::m, "text/html");
  node->setBodyBytes("<p>stored body</p>");
  ASSERT_TRUE(document->saveAll());  // the body is freed: the server reads it from the file
  const std::string bodySql = "select body from block where id=" + std::to_string(node->id);
  ASSERT_EQ(sqliteQuery(document->fileName, bodySql), "<p>stored body</p>\n");
  page->showBlank();
  ASSERT_TRUE(pumpUntil([&] { return page->browser()->IsContentLoaded(); }));
  {
    SqliteLockHolder holder(document->fileName, "begin exclusive;");
    ASSERT_TRUE(holder.waitUntilHeld());
    page->showNode(node, 1);
    const wxString url = page->nodeUrl(node);
    // The error page's text, not only the address: the blank page before it
    // also counts as loaded for a moment once the address has changed.
    ASSERT_TRUE(pumpUntil([&] {
      return page->browser()->IsContentLoaded() && page->getCurrentUrl() == url &&
             script("document.body ? document.body.innerText : ''").Find("cannot be read now") != wxNOT_FOUND;
    })) << script("document.body ? document.body.innerText : ''");
    page->switchToEdit();
    caretToEnd();
    typeText("typed over");
    pressEnter();
  }
  EXPECT_FALSE(page->isTextModified());
  EXPECT_FALSE(page->saveArticle());
  ASSERT_TRUE(document->saveAll());
  EXPECT_EQ(sqliteQuery(document->fileName, bodySql), "<p>stored body</p>\n");
  reloadPage();
  EXPECT_EQ(script("document.getElementById('text').innerHTML"), "<p>stored body</p>");
}

// A body whose stored bytes do not inflate (a damaged file) is a page that
// cannot be read: the tab shows the server's error page, never the part that
// did inflate as an editable page; what the user does there never replaces
// the stored bytes.
TEST_F(WebKitPage, ABodyThatDoesNotInflateIsTheErrorPageAndNeverSavedOver) {
  document->setProjectAttr(Key::comp, "1");
  node->setAttr(Key::m, "text/html");
  std::string body = "<p>";
  for (int i = 0; i < 20; ++i) body += "a page body that packs well ";
  node->setBodyBytes(body + "</p>");
  ASSERT_TRUE(document->saveAll());
  ASSERT_TRUE(node->compressed);
  const std::string rowSql = "select hex(body) from block where id=" + std::to_string(node->id);
  // The start of a zlib stream cut short, as a damaged disk leaves it.
  sqliteQuery(document->fileName,
              "update block set body=X'789c0bc9c82c5600a244859cfcbcf4d4228592d4' where id=" +
                  std::to_string(node->id));
  const std::string damaged = sqliteQuery(document->fileName, rowSql);
  ASSERT_EQ(damaged, "789C0BC9C82C5600A244859CFCBCF4D4228592D4\n");
  node->dropBody();  // read from the file again, as after a new start
  page->showBlank();
  ASSERT_TRUE(pumpUntil([&] { return page->browser()->IsContentLoaded(); }));
  page->showNode(node, 1);
  const wxString url = page->nodeUrl(node);
  ASSERT_TRUE(pumpUntil([&] {
    return page->browser()->IsContentLoaded() && page->getCurrentUrl() == url &&
           script("document.body ? document.body.innerText : ''").Find("cannot be read now") != wxNOT_FOUND;
  })) << script("document.body ? document.body.innerText : ''");
  EXPECT_EQ(script("document.body.innerText").Find("This is a lon"), wxNOT_FOUND);
  page->switchToEdit();
  caretToEnd();
  typeText("typed over");
  pressEnter();
  EXPECT_FALSE(page->isTextModified());
  EXPECT_FALSE(page->saveArticle());
  ASSERT_TRUE(document->saveAll());
  EXPECT_EQ(sqliteQuery(document->fileName, rowSql), damaged);
  EXPECT_TRUE(node->bodyUnreadable);
}

}  // namespace
