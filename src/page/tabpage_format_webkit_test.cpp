// The formatting commands with the real engine and the page script, against
// the running page server and a document in a temporary folder: text is
// selected in the page, formatted through the commands as the toolbars send
// them, saved, read back from the file with sqlite3 and shown again. Also
// the style sheets: written sheets read by WebKit's own CSS parser, the
// style preview asked of the server with curl, and the dialogs' preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <gdk/gdk.h>
#include <wx/testing.h>

#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/scopedglobal.h"
#include "core/urlutil.h"
#include "core/utf8text.h"
#include "page/customstyledialog.h"
#include "page/model/customstyles.h"
#include "page/model/pagecommands.h"
#include "page/servedpage_test.h"
#include "page/tabpage.h"
#include "server/httpserver.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "testsupport/command.h"
#include "testsupport/handler.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/store.h"
#include "testsupport/window/dialoganswer.h"
#include "testsupport/window/paintedimage.h"
#include "testsupport/window/pump.h"
#include "ui/controls/colourpopup.h"
#include "ui/controls/fontchoice.h"
#include "ui/dialogs/fontpickers.h"
#include "ui/model/dialoglayout.h"
#include "webcontrol/model/jsonstring.h"
#include "webcontrol/webcontrol.h"

namespace {

using namespace pagecmd;

// The pixels of the window on the screen, from the X server's root window.
wxImage screenshot(wxWindow* window) {
  const wxRect rect = window->GetScreenRect();
  wxImage image(rect.width, rect.height);
  GdkPixbuf* pixbuf =
      gdk_pixbuf_get_from_window(gdk_get_default_root_window(), rect.x, rect.y, rect.width, rect.height);
  if (!pixbuf) return image;
  const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf), channels = gdk_pixbuf_get_n_channels(pixbuf);
  for (int y = 0; y < rect.height; ++y)
    for (int x = 0; x < rect.width; ++x) {
      const guchar* p = pixels + y * stride + x * channels;
      image.SetRGB(x, y, p[0], p[1], p[2]);
    }
  g_object_unref(pixbuf);
  return image;
}

// Saves the shot as PNG and returns what tests/pngstats.py counts in it:
// "width height colours" and the pixels of each colour asked for.
std::vector<long> pngStats(const wxImage& shot, const std::string& path,
                           const std::vector<std::string>& colours) {
  shot.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
  CommandResult r = runCommand(
      std::vector<std::string>{"python3", QUENVEL_SOURCE_DIR "/tests/pngstats.py", path} + colours);
  std::vector<long> numbers;
  std::istringstream in(r.out);
  for (long n; in >> n;) numbers.push_back(n);
  return numbers;
}

class WebKitFormat : public ServedPageTest {
 protected:
  static void SetUpTestSuite() { serveDocument("format", true); }
  static void TearDownTestSuite() { stopServing(); }

  void SetUp() override { showPage(); }
  void TearDown() override {
    closePage();
    pumpFor(50);
  }

  void load(const std::string& body) { ServedPageTest::load("text/html", body); }
  // Selects `word` in the article (the first text holding it), or puts the
  // caret at its start when `collapsed`.
  void select(const wxString& word, bool collapsed = false) {
    const wxString found =
        script("(() => { const w = " + jsonLiteral(word) +
               "; const t = document.getElementById('text'); t.focus();"
               " const walk = document.createTreeWalker(t, NodeFilter.SHOW_TEXT);"
               " for (let n; (n = walk.nextNode());) { const i = n.data.indexOf(w); if (i < 0) continue;"
               "  const r = document.createRange(); r.setStart(n, i); r.setEnd(n, i + w.length);"
               "  if (" +
               wxString(collapsed ? "true" : "false") +
               ") r.collapse(true);"
               "  const s = getSelection(); s.removeAllRanges(); s.addRange(r); return 'yes'; }"
               " return 'no'; })()");
    ASSERT_EQ(found, "yes") << word;
  }
  void command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    page->GetEventHandler()->ProcessEvent(event);
  }
  wxString article() { return script("document.getElementById('text').innerHTML"); }
  // A click of the pointer's first button at (x, y) of the page's view, as
  // the pointer gives it, sent to the engine's view widget.
  void click(double x, double y) {
    GtkWidget* view = findWebView(static_cast<GtkWidget*>(page->browser()->GetWindow()->GetHandle()));
    ASSERT_NE(view, nullptr);
    GdkWindow* window = gtk_widget_get_window(view);
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(view)));
    int originX = 0, originY = 0;
    gdk_window_get_origin(window, &originX, &originY);
    for (GdkEventType kind : {GDK_MOTION_NOTIFY, GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
      GdkEvent* event = gdk_event_new(kind);
      if (kind == GDK_MOTION_NOTIFY) {
        event->motion.window = GDK_WINDOW(g_object_ref(window));
        event->motion.send_event = TRUE;
        event->motion.time = GDK_CURRENT_TIME;
        event->motion.x = x;
        event->motion.y = y;
        event->motion.x_root = originX + x;
        event->motion.y_root = originY + y;
      } else {
        event->button.window = GDK_WINDOW(g_object_ref(window));
        event->button.send_event = TRUE;
        event->button.time = GDK_CURRENT_TIME;
        event->button.x = x;
        event->button.y = y;
        event->button.x_root = originX + x;
        event->button.y_root = originY + y;
        event->button.button = 1;
        if (kind == GDK_BUTTON_RELEASE) event->button.state = GDK_BUTTON1_MASK;
      }
      gdk_event_set_device(event, pointer);
      gtk_widget_event(view, event);
      gdk_event_free(event);
    }
  }
  static std::string sqlite(const std::string& query) {
    return runCommand({"sqlite3", "-batch", scratch->file("notes.vesk"), query}).out;
  }
  static wxString jsonLiteral(const wxString& text) { return wxString::FromUTF8(jsonString(text)); }
};

TEST_F(WebKitFormat, FormattedTextIsSavedIntoTheFileAndShownAgain) {
  load("<p>alpha beta gamma</p><p>second</p><p>third</p><p>fourth</p>");
  page->switchToEdit();
  ASSERT_TRUE(page->isEditMode());

  select("beta");
  command(bold);
  select("second", true);
  command(makeH1 + 1);
  select("third", true);
  command(unorderedList);
  select("gamma");
  command(textColour);
  // The colour popup opened by the tool; its red cell clicked.
  ColourPopupMenu* popup = nullptr;
  for (wxWindow* child : page->GetChildren())
    if (auto* p = dynamic_cast<ColourPopupMenu*>(child); p && p->IsShown()) popup = p;
  ASSERT_NE(popup, nullptr);
  wxMouseEvent click(wxEVT_LEFT_DOWN);
  click.m_x = 11;
  click.m_y = 72;
  click.SetEventObject(popup->panel);
  popup->panel->GetEventHandler()->ProcessEvent(click);
  select("alpha");
  wxTEST_DIALOG(command(selectionFontSize), DialogAnswer<FontSizeMenu>([](FontSizeMenu* picker) {
                  picker->sizeCombo->SetValue("14");
                  return kResultOk;
                }));
  select("fourth", true);
  command(table2x3);

  // The DOM, as the engine has it now.
  const wxString dom = article();
  EXPECT_TRUE(dom.Contains("<b>beta</b>")) << dom;
  EXPECT_TRUE(dom.Contains("<h2>second</h2>")) << dom;
  EXPECT_TRUE(dom.Contains("<h2>second</h2><ul><li>third")) << dom;
  EXPECT_EQ(script("getComputedStyle([...document.querySelectorAll('#text span')]"
                   ".find(s => s.textContent === 'gamma')).color"),
            "rgb(255, 0, 0)")
      << dom;
  EXPECT_EQ(
      script(
          "[...document.querySelectorAll('#text span')].find(s => s.textContent === 'alpha').style.fontSize"),
      "14pt")
      << dom;
  EXPECT_EQ(script("(() => { const t = document.querySelector('#text table');"
                   " return t ? t.rows.length + 'x' + t.rows[0].cells.length : 'none'; })()"),
            "2x3");
  // The size at the caret is what the size picker starts with next time.
  select("alpha", true);
  EXPECT_EQ(page->queryValue("getFontSize"), "14pt");
  EXPECT_TRUE(page->isTextModified());

  // Saved into the node and the file: sqlite3 reads the markup.
  ASSERT_TRUE(page->saveArticle());
  ASSERT_TRUE(document->saveAll());
  const std::string stored = sqlite("select cast(body as text) from block where id=2");
  for (const char* part : {"<b>beta</b>", "<h2>second</h2>", "<h2>second</h2><ul><li>third",
                           "font-size: 14pt", "color: rgb(255, 0, 0)", "<table"})
    EXPECT_NE(stored.find(part), std::string::npos) << part << " in " << stored;

  // Loaded again, the page shows it.
  page->switchToView();
  page->reload();
  waitForScript();
  const wxString again = article();
  EXPECT_TRUE(again.Contains("<b>beta</b>") && again.Contains("<h2>second</h2>") && again.Contains("<td>"))
      << again;
}

// A size chosen on a bare caret sizes what is typed there next, as bold
// chosen there makes it bold: typed with real keys, both hold for the new
// word alone, and the engine's stand-in size is left nowhere in the page.
TEST_F(WebKitFormat, ASizeChosenOnABareCaretSizesWhatIsTypedNext) {
  load("<p>alpha beta</p>");
  page->switchToEdit();
  select("beta", true);
  command(bold);
  wxTEST_DIALOG(command(selectionFontSize), DialogAnswer<FontSizeMenu>([](FontSizeMenu* picker) {
                  picker->sizeCombo->SetValue("20");
                  return kResultOk;
                }));
  for (guint key : {GDK_KEY_n, GDK_KEY_e, GDK_KEY_w}) sendKey(key);
  const char* typed =
      "(() => { const w = document.createTreeWalker(document.getElementById('text'), NodeFilter.SHOW_TEXT);"
      " for (let n; (n = w.nextNode());) if (n.data.includes('new')) {"
      "  const e = n.parentNode; return n.data + '|' + getComputedStyle(e).fontSize + '|' +"
      "   getComputedStyle(e).fontWeight; } return 'none'; })()";
  // 20pt is 26.67 CSS pixels.
  ASSERT_TRUE(pumpUntil([&] { return script(typed).StartsWith("new|26.6"); })) << script(typed) << article();
  EXPECT_EQ(script(typed).AfterLast('|'), "700") << article();
  const wxString dom = article();
  EXPECT_TRUE(dom.Contains("font-size: 20pt")) << dom;
  EXPECT_FALSE(dom.Contains("large")) << dom;
  EXPECT_FALSE(dom.Contains("<font")) << dom;
  EXPECT_EQ(script("document.getElementById('text').textContent"), "alpha newbeta");
  // The old text keeps its size.
  EXPECT_EQ(script("getComputedStyle(document.querySelector('#text p')).fontSize"),
            script("getComputedStyle(document.getElementById('text')).fontSize"));
  EXPECT_TRUE(page->isTextModified());
}

// What is typed after a new table goes into its first cell; Tab and
// Shift+Tab move between the cells, Tab in the last one adds a row, and Tab
// outside a table types a tab: every key typed stays in the page.
TEST_F(WebKitFormat, TypingGoesIntoTheNewTableAndTabMovesBetweenItsCells) {
  load("<p>before</p>");
  page->switchToEdit();
  script(
      "(() => { const t = document.querySelector('#text p').firstChild; "
      "document.getElementById('text').focus();"
      " getSelection().collapse(t, t.length); return 1; })()");
  command(table2x3);
  const guint tab = GDK_KEY_Tab, back = GDK_KEY_ISO_Left_Tab;
  for (guint key : {guint(GDK_KEY_a), tab, guint(GDK_KEY_b), back, guint(GDK_KEY_c), tab, tab, tab, tab, tab,
                    tab, guint(GDK_KEY_d)})
    sendKey(key, key == back ? GDK_SHIFT_MASK : 0);
  const char* cells = "Array.from(document.querySelectorAll('#text td'), c => c.textContent).join('|')";
  EXPECT_TRUE(pumpUntil([&] { return script(cells) == "ac|b|||||d||"; })) << script(cells) << article();
  EXPECT_EQ(script("document.querySelector('#text table').rows.length"), "3");
  EXPECT_EQ(script("document.activeElement.id"), "text");
  // The row Tab added is a step of its own, after the typing before it.
  page->undo();
  EXPECT_EQ(script(cells), "ac|b|||||||");
  page->undo();
  EXPECT_EQ(script(cells), "ac|b||||");

  // Outside the table Tab types a tab and the focus stays in the page.
  script(
      "(() => { const t = document.querySelector('#text p').firstChild;"
      " getSelection().collapse(t, t.length); return 1; })()");
  for (guint key : {tab, guint(GDK_KEY_x)}) sendKey(key);
  const char* first = "document.querySelector('#text p').textContent";
  EXPECT_TRUE(pumpUntil([&] { return script(first) == "before\tx"; })) << script(first) << article();
  EXPECT_EQ(script("document.activeElement.id"), "text");
  EXPECT_TRUE(page->isTextModified());
}

// With the table editing aids on, the handles at the caret's cell add and
// remove rows and columns: each clicked with the pointer, each change one
// step that Edit > Undo takes back.
TEST_F(WebKitFormat, TableHandlesAddAndRemoveRowsAndColumns) {
  const char* table =
      "<table border=\"1\"><tbody><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></tbody></table>"
      "<p>after</p>";
  const char* cells =
      "(() => { const t = document.querySelector('#text table'); if (!t) return 'no table';"
      " return Array.from(t.rows, r => Array.from(r.cells, c => c.textContent).join('|')).join('/'); })()";
  const struct Case {
    const char* action;
    const char* cells;  // after the click at cell "b"
  } cases[] = {
      {"rowAbove", "|/a|b/c|d"},   {"rowBelow", "a|b/|/c|d"},    {"rowRemove", "c|d"},
      {"columnLeft", "a||b/c||d"}, {"columnRight", "a|b|/c|d|"}, {"columnRemove", "a/c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    load(table);
    page->switchToEdit();
    command(tableEditing);
    select("b", true);
    const wxString handle =
        "document.querySelector('._tableHandle_[data-action=\"" + wxString(c.action) + "\"]')";
    const wxString where = "(() => { const h = " + handle +
                           "; if (!h || h.offsetParent === null) return '';"
                           " const r = h.getBoundingClientRect(); return (r.left + r.width / 2) + ',' +"
                           " (r.top + r.height / 2); })()";
    ASSERT_TRUE(pumpUntil([&] { return !script(where).empty(); })) << "no handle shows";
    double x = 0, y = 0;
    ASSERT_TRUE(script(where).BeforeFirst(',').ToCDouble(&x) && script(where).AfterFirst(',').ToCDouble(&y));
    click(x, y);
    EXPECT_TRUE(pumpUntil([&] { return script(cells) == c.cells; })) << script(cells);
    EXPECT_EQ(script("document.querySelector('#text p').textContent"), "after");
    EXPECT_TRUE(page->isTextModified());
    page->undo();
    EXPECT_EQ(script(cells), "a|b/c|d");
  }
  // The handles stand outside the article: the saved article holds none.
  EXPECT_EQ(script("document.getElementById('text').querySelectorAll('._tableHandle_').length"), "0");
}

// Edit mode going on to another plain-text node (the tree's selection
// moving while the page is edited) shows that node's face and size in the
// font toolbar, not those of the node before.
TEST_F(WebKitFormat, TheFontToolbarShowsTheNodeEditModeMovedTo) {
  if (fontFaceList.empty()) (new FontChoice(testFrame(), wxID_ANY))->Destroy();
  std::vector<wxString> faces;
  for (const wxString& face : fontFaceList)
    if (std::count_if(fontFaceList.begin(), fontFaceList.end(),
                      [&](const wxString& f) { return f.IsSameAs(face, false); }) == 1 &&
        faces.size() < 2)
      faces.push_back(face);
  ASSERT_EQ(faces.size(), 2u) << "the system lists fewer than two font faces";
  node->setAttr(Key::Fname, faces[0]);
  node->setAttr(Key::Fsize, "11");
  Node* other = document->newNode(rootNodeId);
  ASSERT_NE(other, nullptr);
  other->setAttr(Key::m, "text/plain");
  other->setAttr(Key::Fname, faces[1]);
  other->setAttr(Key::Fsize, "16");
  other->setBodyBytes("other text");
  ServedPageTest::load("text/plain", "first text");
  page->switchToEdit();
  ASSERT_NE(page->fontTools(), nullptr);
  EXPECT_EQ(page->fontFaceBox()->GetValue(), faces[0]);
  EXPECT_EQ(page->fontSizeBox()->GetValue(), "11");

  page->showNode(other, 1);
  const wxString url = page->nodeUrl(other);
  ASSERT_TRUE(pumpUntil([&] {
    return page->browser()->IsContentLoaded() && page->getCurrentUrl() == url &&
           script("document.getElementById('text').textContent") == "other text";
  }));
  ASSERT_TRUE(page->isEditMode());
  EXPECT_EQ(page->fontFaceBox()->GetValue(), faces[1]);
  EXPECT_EQ(page->fontSizeBox()->GetValue(), "16");
  page->showNode(node, 1);
  waitForScript();
  EXPECT_EQ(page->fontFaceBox()->GetValue(), faces[0]);
  EXPECT_EQ(page->fontSizeBox()->GetValue(), "11");
  node->setAttr(Key::Fname, "");
  node->setAttr(Key::Fsize, "");
}

TEST_F(WebKitFormat, BlocksClassesAndPlainTextPages) {
  load("<p>one two</p><p>three</p>");
  page->switchToEdit();
  select("two");
  page->setElementValue("param1", "note");
  page->sendCommand("customStyle");
  EXPECT_EQ(script("document.querySelector('#text span.note').textContent"), "two");
  select("three", true);
  page->setElementValue("param1", "quote");
  page->sendCommand("addClass");
  EXPECT_EQ(script("document.querySelector('#text p.quote').textContent"), "three");
  command(removeClass);
  EXPECT_EQ(script("document.querySelectorAll('#text .quote').length"), "0");
  command(alignCentre);
  EXPECT_EQ(script("getComputedStyle(document.querySelector('#text p:last-child')).textAlign"), "center");
  command(makePre);
  command(undoBlocks);
  EXPECT_EQ(script("document.querySelectorAll('#text pre').length"), "0");
  EXPECT_TRUE(article().Contains("three"));
  page->switchToView();
  command(bold);
  EXPECT_FALSE(article().Contains("<b>")) << "nothing is formatted in view mode";

  // A plain-text page holds text alone: formatting is refused.
  node->setAttr(Key::m, "text/plain");
  node->setBodyBytes("plain words");
  page->showBlank();
  ASSERT_TRUE(pumpUntil([&] { return page->browser()->IsContentLoaded(); }));
  page->showNode(node, 1);
  waitForScript();
  page->switchToEdit();
  select("words");
  for (int id : {bold, makeH1, unorderedList, table2x2}) command(id);
  EXPECT_EQ(article(), "plain words");
  EXPECT_FALSE(page->isTextModified());
}

// The sheets the writer makes mean to WebKit what the text they were read
// from meant: every selector's declarations, and every at-rule, compared
// through the engine's own parser.
TEST_F(WebKitFormat, WrittenSheetsParseInWebKitAsTheirSource) {
  load("<p>sheet</p>");
  // Every selector with its declarations in effect (later ones win, in any
  // order), every at-rule by its text.
  const char* const rulesOf =
      "(text => { const sheet = new CSSStyleSheet(); sheet.replaceSync(text); const by = {};"
      " for (const r of sheet.cssRules) {"
      "  const rule = r.selectorText !== undefined;"
      "  const key = rule ? 'rule ' + r.selectorText : 'at ' + r.cssText;"
      "  const props = by[key] || (by[key] = {});"
      "  if (rule) for (const name of r.style)"
      "   props[name] = r.style.getPropertyValue(name) + r.style.getPropertyPriority(name); }"
      " return JSON.stringify(Object.keys(by).sort().map(k =>"
      "  [k, Object.keys(by[k]).sort().map(p => p + ': ' + by[k][p])])); })";
  const char* fixtures[] = {
      "/* The page's notes; } */\n.note { color: red; /* dark; } */ }\np { margin: 0 }",
      "@media print { .note { color: black } p { margin: 1cm } }\n.note { color: red }",
      ".icon { background: url(data:image/png;base64,iVBORw0KGgo=) no-repeat; width: 16px }\n"
      "p::before { content: \"a; b } c\" }",
      "p { color: red } .x { color: blue } p { margin: 2px; color: green }",
      "@font-face { font-family: A; src: url(a.woff) } @font-face { font-family: B; src: url(b.woff) }",
  };
  for (const char* fixture : fixtures) {
    CustomStyleMap sheet;
    parseCustomStyles(sheet, wxString::FromUTF8(fixture));
    const wxString written = writeCustomStyles(sheet);
    const wxString before = script(wxString(rulesOf) + "(" + jsonLiteral(wxString::FromUTF8(fixture)) + ")");
    const wxString after = script(wxString(rulesOf) + "(" + jsonLiteral(written) + ")");
    EXPECT_FALSE(before.StartsWith("error")) << before;
    EXPECT_EQ(after, before) << fixture << "\nwritten as\n" << written;
  }
}

// The preview page: what curl gets for a posted sheet, and what the style
// editor shows on its browser page.
TEST_F(WebKitFormat, StylePreviewIsAnsweredAndShown) {
  CustomStyleMap sheet;
  parseCustomStyles(sheet, ".note { color: rgb(0, 0, 255); background-color: rgb(255, 255, 0) }");
  const std::string css = encodeUtf8(writeCustomStyles(sheet));
  scratch->write("sheet.css", css);
  const std::string url = stylePreviewUrl(serverBaseUrl, ".note").utf8_string();
  CommandResult r = runCommand({"curl", "-s", "-X", "POST", "--data-binary", "@" + scratch->file("sheet.css"),
                                "-H", "Content-Type: text/plain", url});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("class=\"note\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(css), std::string::npos) << r.out;

  // The editor on the document's sheet: choosing the selector and the
  // browser page shows the sample, styled, before anything is saved.
  document->getStyleNode()->setBodyText(wxString::FromUTF8(css));
  auto* editor = new CustomStyleEditDialog(testFrame(), document);
  editor->Show();
  CustomStylePanel* panel = editor->panel;
  ASSERT_TRUE(panel->selectorList->SetStringSelection(".note"));
  wxCommandEvent choose(wxEVT_LISTBOX, CustomStylePanel::selectorListId);
  choose.SetInt(panel->selectorList->GetSelection());
  choose.SetEventObject(panel->selectorList);
  panel->selectorList->GetEventHandler()->ProcessEvent(choose);
  EXPECT_EQ(panel->preview->getText(), "color: rgb(0, 0, 255)\nbackground-color: rgb(255, 255, 0)\n");
  panel->preview->declarationsBox->SetValue("color: rgb(0, 0, 255)\nbackground-color: rgb(0, 255, 0)\n");
  panel->preview->declarationsBox->MarkDirty();
  panel->preview->SetSelection(1);
  IWebControl* browser = panel->preview->browser;
  ASSERT_TRUE(pumpUntil([&] {
    ScriptResult shown = browser->RunScript(
        "(() => { const n = document.querySelector('.note'); return n ? getComputedStyle(n).backgroundColor "
        ": ''; })()");
    return browser->IsContentLoaded() && shown.ok && shown.value == "rgb(0, 255, 0)";
  })) << browser->GetCurrentURI();
  // On the screen: the sample's green background, among the page's other colours.
  auto greenPixels = [&](const wxImage& shot) {
    long green = 0;
    const unsigned char* p = shot.GetData();
    for (int i = 0; i < shot.GetWidth() * shot.GetHeight(); ++i, p += 3)
      if (p[0] == 0 && p[1] == 255 && p[2] == 0) ++green;
    return green;
  };
  wxImage shot;
  EXPECT_TRUE(pumpUntil([&] {
    shot = screenshot(browser->GetWindow());
    return greenPixels(shot) > 100;
  })) << "the preview shows the sample in the posted colours";
  const std::vector<long> stats = pngStats(shot, scratch->file("preview.png"), {"00FF00"});
  ASSERT_EQ(stats.size(), 4u);
  EXPECT_GT(stats[2], 4) << "colours in " << scratch->file("preview.png");
  editor->Destroy();
  pumpFor(50);
  EXPECT_EQ(document->getStyleNode()->bodyText(), wxString::FromUTF8(css)) << "nothing saved without OK";
}

// The edit and font toolbars, shown on the screen, draw their images.
TEST_F(WebKitFormat, FormatToolbarsAreDrawn) {
  ScopedGlobal<wxString> data{dataFolder, QUENVEL_BINARY_DIR "/Data/"};
  TabPage* plain = page;
  load("<p>x</p>");
  page->switchToEdit();
  ASSERT_NE(plain->editTools(), nullptr);
  // The more colourful of the toolbar's own painting, drawn off the screen,
  // and the screen: on a loaded machine the screen can keep the page's old
  // pixels where the toolbar came in, and the off-screen picture does not
  // always hold what the controls inside the toolbar draw. A loaded machine
  // draws late: the pictures are taken again until the toolbar shows its images.
  auto drawn = [&](wxWindow* bar, const char* file) {
    std::vector<long> best;
    for (const wxImage& picture : {paintedImage(bar), screenshot(bar)}) {
      std::vector<long> stats = pngStats(picture, scratch->file(file), {});
      if (stats.size() == 3u && (best.empty() || stats[2] > best[2])) best = stats;
    }
    return best;
  };
  std::vector<long> edit;
  pumpUntil([&] {
    if (!page->editTools()->IsShownOnScreen()) return false;
    edit = drawn(page->editTools(), "edit.png");
    return edit.size() == 3u && edit[2] > 40;
  });
  ASSERT_EQ(edit.size(), 3u);
  EXPECT_GT(edit[0], 22 * 16);
  EXPECT_GT(edit[2], 40) << "colours in the edit toolbar, with " << page->editTools()->GetToolCount()
                         << " tools, " << page->editTools()->GetSize().x << " pixels wide, "
                         << page->editTools()->GetToolFitsByIndex(0) << " for the first tool's fit";

  page->switchToView();
  node->setAttr(Key::m, "text/plain");
  node->setBodyBytes("x");
  page->reload();
  waitForScript();
  page->switchToEdit();
  ASSERT_NE(page->fontTools(), nullptr);
  std::vector<long> font;
  pumpUntil([&] {
    if (!page->fontTools()->IsShownOnScreen()) return false;
    font = drawn(page->fontTools(), "font.png");
    return font.size() == 3u && font[2] > 20;
  });
  ASSERT_EQ(font.size(), 3u);
  EXPECT_GT(font[2], 20) << "colours in the font toolbar";
  node->setAttr(Key::m, "text/html");
}

}  // namespace
