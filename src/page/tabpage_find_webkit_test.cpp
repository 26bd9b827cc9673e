// Find, replace, zoom and print of the tab page with the real browser
// engine on node pages of the running page server: where each find puts the
// selection, what each answer of the replace question leaves in the saved
// document (read back with sqlite3), and the printed PDF's page and margins
// (read back with pdfinfo and pdftotext).
#include <gtest/gtest.h>

#include <wx/testing.h>

#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/socketbase.h"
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
#include "testsupport/window/panelstandin.h"
#include "testsupport/window/pump.h"
#include "testsupport/window/replacequestion.h"
#include "ui/dialogs/finddialogs.h"
#include "webcontrol/model/jsonstring.h"
#include "webcontrol/webcontrol.h"

namespace {

// The browser control whose print dialog prints into a PDF file instead.
class PdfPrintingControl : public WebControl {
 public:
  PdfPrintingControl(wxWindow* parent, wxWindowID id, const wxString& path)
      : WebControl(parent, id), path(path) {}
  void Print(bool silent) override {
    withDialog = !silent;
    printed = PrintToFile(path);
  }
  wxString path;
  bool withDialog = false, printed = false;
};

class Owner : public PanelStandIn {
 public:
  wxFrame* getFrame() override { return testFrame(); }
};

// The article's markup and where the selection is, as the user would see them after a run.
struct PageState {
  wxString html, selection;
  bool replaced = false;
  bool operator==(const PageState&) const = default;
};
std::ostream& operator<<(std::ostream& out, const PageState& s) {
  return out << s.replaced << " [" << s.selection.utf8_string() << "] " << s.html.utf8_string();
}

// Articles whose text the page may or may not read as the engine's find
// does; with each, "Go" at the first hit gives what "Yes" at every hit gives:
// the same markup, the same answer, the caret in the same place.
const struct Article {
  const char* name;
  const char* body;
} replaceArticles[] = {
    {"plain text", "<p>cat and cat, Cat.</p><p>more cat</p>"},
    {"formatting",
     "<p>a <b>cat</b>, <i>cat</i> and <span style=\"color:#ff0000\">cat</span>; <u>x cat y</u></p>"},
    {"a hit across elements", "<p>c<b>at</b> and cat</p>"},
    {"a hit across blocks", "<p>xc</p><p>at cat</p>"},
    {"accents the engine ignores", "<p>cat c\u00e1t cat</p>"},
    {"a soft hyphen the engine ignores", "<p>cat c\u00adat cat</p>"},
    {"hidden text", "<p>cat <span style=\"display:none\">cat</span> cat</p>"},
    {"invisible text", "<p>cat <span style=\"visibility:hidden\">cat</span> cat</p>"},
    {"upper-case text", "<p>cat <span style=\"text-transform:uppercase\">cat</span> cat</p>"},
    {"blanks around hits", "<p>cat\u00a0cat  cat x</p>"},
    {"a form control", "<p>cat <input value=\"cat\"> cat</p>"},
};

class FindOnPage : public ServedPageTest {
 protected:
  static void SetUpTestSuite() { serveDocument("find", true); }  // sqlite3 reads the body as text
  static void TearDownTestSuite() { stopServing(); }

  void SetUp() override {
    pdfPath = scratch->file(wxString("page.pdf"));
    page = new TabPage(testFrame(), &owner, document, 1, [this](wxWindow* parent, wxWindowID id) {
      control = new PdfPrintingControl(parent, id, pdfPath);
      return control;
    });
    testFrame()->SetSizer(new wxBoxSizer(wxVERTICAL));
    testFrame()->GetSizer()->Add(page, 1, wxEXPAND);
    testFrame()->Layout();
    node = document->getNode(2);
    testFrame()->Bind(wxEVT_MENU, &FindOnPage::onTip, this, TabPage::showTipCommandId);
  }
  void TearDown() override {
    testFrame()->Unbind(wxEVT_MENU, &FindOnPage::onTip, this, TabPage::showTipCommandId);
    testFrame()->SetSizer(nullptr);
    page->Destroy();
    pumpFor(50);
  }
  void onTip(wxCommandEvent& event) { tips.push_back(event.GetString()); }

  // Shows the node with the body and waits until its script runs.
  void load(const std::string& body) { ServedPageTest::load("text/html", body); }
  // Where the selection is in the article: "<characters before it>:<selected text>".
  wxString selection() {
    return script(
        "(() => { const s = getSelection(); if (!s.rangeCount) return 'none';"
        " const r = document.createRange(); r.setStart(document.getElementById('text'), 0);"
        " r.setEnd(s.getRangeAt(0).startContainer, s.getRangeAt(0).startOffset);"
        " return r.toString().length + ':' + s; })()");
  }
  std::string storedBody() {
    return sqliteQuery(document->fileName, "select cast(body as text) from block where id=2");
  }

  // The hits the engine's find meets from the caret on, counted by its own
  // find in the page (the caret back where it was).
  int engineHits(const wxString& text, bool matchCase) {
    long n = -1;
    const std::string code =
        "(() => { const s = getSelection(); const r = s.rangeCount ? s.getRangeAt(0).cloneRange() : null;"
        " let n = 0; while (window.find(" +
        jsonString(text) + ", " + (matchCase ? "true" : "false") +
        ", false, false, false, true, false)) n++;"
        " s.removeAllRanges(); if (r) s.addRange(r); return n; })()";
    script(wxString::FromUTF8(code)).ToLong(&n);
    return int(n);
  }
  // The article and the selection after a replace run from the top: "Go"
  // at the first hit, or "Yes" at every hit.
  PageState replaceRun(const char* body, const wxString& text, bool matchCase, const wxString& replacement,
                       bool go) {
    load(body);
    page->switchToEdit();
    page->sendCommand("positionToTop");
    const int hits = go ? 1 : engineHits(text, matchCase);
    std::vector<wxExpectModal<ReplaceActionDialog>> answers;
    answers.reserve(hits);
    PageState state;
    {
      wxTestingModalHook hook(__FILE__, __LINE__);
      for (int i = 0; i < hits; ++i) {
        answers.emplace_back(go ? kReplaceRest : kReplaceThis);
        hook.AddExpectation(answers.back());
      }
      state.replaced = page->replaceText(text, replacement, matchCase);
      hook.CheckUnmetExpectations();
    }
    state.html = script("document.getElementById('text').innerHTML");
    state.selection = selection() + (script("getSelection().isCollapsed") == "true" ? " caret" : " range");
    return state;
  }

  Owner owner;
  wxString pdfPath;
  PdfPrintingControl* control = nullptr;
  std::vector<wxString> tips;
};

// "apple" without case: at 0, 14, 28 and 45 (in "pineapple"); with case: 14 and 45.
const char article[] = "<p>Apple pie and apple tart.</p><p>An APPLE a day, pineapple.</p>";

TEST_F(FindOnPage, FindNextPreviousAndNthSelectEachHit) {
  load(article);
  // The selection elsewhere first: a new search starts at the top anyway.
  script("getSelection().selectAllChildren(document.getElementById('text').lastChild)");
  ASSERT_TRUE(page->findText("apple", false));
  EXPECT_EQ(selection(), "0:Apple") << "a hit right at the top";
  ASSERT_TRUE(page->findNext());
  EXPECT_EQ(selection(), "14:apple");
  ASSERT_TRUE(page->findNext());
  EXPECT_EQ(selection(), "28:APPLE");
  ASSERT_TRUE(page->findPrevious());
  EXPECT_EQ(selection(), "14:apple");

  struct Nth {
    bool matchCase;
    int n;
    const char* at;
  } nths[] = {{false, 1, "0:Apple"},
              {false, 4, "45:apple"},
              {false, 5, "0:Apple"},  // wraps
              {true, 1, "14:apple"},
              {true, 2, "45:apple"}};
  for (const Nth& c : nths) {
    SCOPED_TRACE(testing::Message() << c.matchCase << " " << c.n);
    ASSERT_TRUE(page->findNth("apple", c.matchCase, c.n));
    EXPECT_EQ(selection(), c.at);
  }
  EXPECT_TRUE(tips.empty());

  EXPECT_FALSE(page->findText("cherry", false));
  EXPECT_TRUE(pumpUntil([&] { return tips.size() == 1; }));
  settle();
  EXPECT_EQ(tips, std::vector<wxString>{constantText("s.NotFound")}) << "once";

  page->reload();
  EXPECT_FALSE(page->findNth("apple", false, 1)) << "the page is loading";
}

TEST_F(FindOnPage, EachAnswerOfTheReplaceQuestionLeavesItsText) {
  const std::string original = "<p>one cat, two cat, three cat.</p>";
  struct Case {
    const char* name;
    const char* replacement;
    std::vector<int> answers;
    bool replaced;
    const char* stored;
  } cases[] = {
      {"Yes at every hit", "dog", {5103, 5103, 5103}, true, "<p>one dog, two dog, three dog.</p>"},
      {"No at every hit", "dog", {5104, 5104, 5104}, false, "<p>one cat, two cat, three cat.</p>"},
      {"Last", "dog", {5104, 3}, true, "<p>one cat, two dog, three cat.</p>"},
      {"Go", "dog", {5104, 4}, true, "<p>one cat, two dog, three dog.</p>"},
      {"Quit", "dog", {5103, 5101}, true, "<p>one dog, two cat, three cat.</p>"},
      {"markup is text",
       "<b>&amp;",
       {4},
       true,
       "<p>one &lt;b&gt;&amp;amp;, two &lt;b&gt;&amp;amp;, three &lt;b&gt;&amp;amp;.</p>"},
      {"an empty replacement deletes", "", {5103, 5104, 5103}, true, "<p>one , two cat, three .</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(original);
    page->switchToEdit();
    page->sendCommand("positionToTop");
    std::vector<wxExpectModal<ReplaceActionDialog>> expected;
    expected.reserve(c.answers.size());
    bool replaced = false;
    {
      wxTestingModalHook hook(__FILE__, __LINE__);
      for (int answer : c.answers) {
        expected.emplace_back(answer);
        hook.AddExpectation(expected.back());
      }
      replaced = page->replaceText("cat", wxString::FromUTF8(c.replacement), false);
      hook.CheckUnmetExpectations();
    }
    EXPECT_EQ(replaced, c.replaced);
    page->saveArticle();
    ASSERT_TRUE(document->saveAll());
    EXPECT_EQ(storedBody(), std::string(c.stored) + "\n");
    page->switchToView();
  }
}

TEST_F(FindOnPage, GoLeavesWhatYesAtEveryHitLeaves) {
  for (const Article& a : replaceArticles)
    for (bool matchCase : {false, true}) {
      SCOPED_TRACE(testing::Message() << a.name << (matchCase ? ", match case" : ""));
      const PageState oneByOne = replaceRun(a.body, "cat", matchCase, "dog", false);
      const PageState all = replaceRun(a.body, "cat", matchCase, "dog", true);
      EXPECT_EQ(all, oneByOne);
      page->switchToView();
    }
}

// "Go" leaves every hit in its inline elements, and the caret after the
// last; the engine's undo takes the whole run back in one step, its redo
// brings it again.
TEST_F(FindOnPage, GoKeepsFormattingAndIsOneUndoStep) {
  const char* body = "<p>a <b>cat</b>, <i>cat</i> and <span style=\"color:#ff0000\">cat</span>.</p>";
  const PageState all = replaceRun(body, "cat", false, "mouse", true);
  EXPECT_EQ(all.html, "<p>a <b>mouse</b>, <i>mouse</i> and <span style=\"color:#ff0000\">mouse</span>.</p>");
  EXPECT_EQ(all.selection, "24: caret");
  script("document.execCommand('undo')");
  EXPECT_EQ(script("document.getElementById('text').innerHTML"), body);
  script("document.execCommand('redo')");
  EXPECT_EQ(script("document.getElementById('text').innerHTML"), all.html);
  page->switchToView();
}

// The n-th hit the page selects in one call is the one the engine's find
// reaches hit by hit, counting from the top and wrapping at the end.
TEST_F(FindOnPage, FindNthSelectsTheEnginesNthHit) {
  for (const Article& a : replaceArticles)
    for (bool matchCase : {false, true})
      for (int n : {2, 3, 7}) {
        SCOPED_TRACE(testing::Message() << a.name << (matchCase ? ", match case" : "") << ", n " << n);
        load(a.body);
        bool found = page->findText("cat", matchCase);
        for (int i = 1; i < n && found; ++i) found = page->findNext();
        const wxString expected = found ? selection() : "none";
        script("getSelection().removeAllRanges()");
        EXPECT_EQ(page->findNth("cat", matchCase, n), found);
        EXPECT_EQ(found ? selection() : "none", expected);
      }
}

TEST_F(FindOnPage, ZoomReadsBackInPercent) {
  load(article);
  EXPECT_EQ(page->getTextZoom(), 100);
  ASSERT_TRUE(page->setTextZoom(125));
  EXPECT_EQ(page->getTextZoom(), 125);
  EXPECT_DOUBLE_EQ(page->browser()->GetTextZoom(), 1.25);
  ASSERT_TRUE(page->setTextZoom(90));
  EXPECT_EQ(page->getTextZoom(), 90);
  page->setTextZoom(100);
}

// The words of a PDF page as pdftotext -bbox gives them: each word's box in points.
struct Word {
  double xMin, yMin, xMax, yMax;
  std::string text;
};
std::vector<Word> pdfWords(const std::string& path) {
  CommandResult r = runCommand({"pdftotext", "-bbox", "-f", "1", "-l", "1", path, "-"});
  std::vector<Word> words;
  size_t at = 0;
  while ((at = r.out.find("<word ", at)) != std::string::npos) {
    Word w;
    const size_t end = r.out.find("</word>", at);
    if (std::sscanf(r.out.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">", &w.xMin,
                    &w.yMin, &w.xMax, &w.yMax) == 4) {
      const size_t open = r.out.find('>', at) + 1;
      w.text = r.out.substr(open, end - open);
      words.push_back(w);
    }
    at = end;
  }
  return words;
}

TEST_F(FindOnPage, PrintUsesTheStoredPageAndMargins) {
  // A5 landscape (210 x 148 mm), margins left 10, right 40, top 25, bottom 5 mm.
  stores->settings.set("printPage", "11,210,148,10,40,25,5");
  // One long paragraph: its lines run to the right margin, and on past the first page.
  std::string body = "<p>";
  for (int i = 0; i < 600; ++i) body += "word" + std::to_string(i) + " fills ";
  body += "</p>";
  load(body);
  page->print();
  ASSERT_TRUE(control->printed);
  EXPECT_TRUE(control->withDialog) << "printing asks with the print dialog";

  const std::string path = pdfPath.utf8_string();
  CommandResult info = runCommand({"pdfinfo", path});
  const double mm = 72 / 25.4;
  double width = 0, height = 0;
  const size_t size = info.out.find("Page size:");
  ASSERT_NE(size, std::string::npos) << info.out << info.err;
  ASSERT_EQ(std::sscanf(info.out.c_str() + size, "Page size: %lf x %lf", &width, &height), 2) << info.out;
  EXPECT_NEAR(width, 210 * mm, 1);
  EXPECT_NEAR(height, 148 * mm, 1);
  EXPECT_NE(info.out.find("Pages:"), std::string::npos);

  std::vector<Word> words = pdfWords(path);
  ASSERT_GT(words.size(), 20u);
  double left = 1e9, right = 0, top = 1e9, bottom = 0;
  for (const Word& w : words) {
    left = std::min(left, w.xMin), right = std::max(right, w.xMax);
    top = std::min(top, w.yMin), bottom = std::max(bottom, w.yMax);
  }
  // Inside the margins, and the text reaches close to the left and top ones.
  EXPECT_GE(left, 10 * mm - 1);
  EXPECT_LE(left, 10 * mm + 15);
  EXPECT_LE(right, width - 40 * mm + 1);
  EXPECT_GE(right, width - 40 * mm - 40);
  EXPECT_GE(top, 25 * mm - 1);
  EXPECT_LE(top, 25 * mm + 25);
  EXPECT_LE(bottom, height - 5 * mm + 1);
  EXPECT_GE(bottom, height - 5 * mm - 40);
  stores->settings.remove("printPage");
}

}  // namespace
