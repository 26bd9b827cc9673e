// Find, replace, zoom, print, clipboard and page information of the tab
// page against the recording browser control: the calls each service makes,
// the tip it posts, and a replace run whose page goes away during its question.
#include <gtest/gtest.h>

#include <wx/testing.h>

#include "core/inipropsimple.h"
#include "core/scopedglobal.h"
#include "core/urlutil.h"
#include "page/recordingpage_test.h"
#include "page/tabpage.h"
#include "server/httpserver.h"
#include "store/database.h"
#include "store/format.h"
#include "store/node.h"
#include "testsupport/window/pump.h"
#include "testsupport/window/replacequestion.h"
#include "ui/dialogs/finddialogs.h"

namespace {

class FindPage : public ::testing::Test {
 protected:
  void SetUp() override {
    document.initNew();
    document.serial = 7;
    node = document.getNode(2);
    page = newRecordingPage(&owner, &document, fake);
    fake->pageScript = [this](FakeWebControl& web, const wxString& command) {
      sent.push_back(command == "replaceSelection" ? command + " " + web.elementValue("param1") : command);
      if (command == "replaceRest") web.setElementValue("param1", restAnswer);
      if (command == "findNth") web.setElementValue("param1", nthAnswer);
    };
    // Tips an earlier test queued on the shared frame run before this test listens.
    settle();
    testFrame()->Bind(wxEVT_MENU, &FindPage::onTip, this, TabPage::showTipCommandId);
  }
  void TearDown() override {
    testFrame()->Unbind(wxEVT_MENU, &FindPage::onTip, this, TabPage::showTipCommandId);
    if (page) page->Destroy();
  }
  void onTip(wxCommandEvent& event) {
    tips.push_back(wxString::Format("%s %d", event.GetString(), event.GetInt()));
  }

  // The node's own page with the protocol elements.
  void showOwnPage() {
    page->showNode(node, 1);
    fake->currentUri = "http://localhost:2345/doc/7/1/2";
    fake->newDocument();
    fake->addElement("input", {{"id", "cmd"}, {"value", ""}});
    fake->addElement("input", {{"id", "btnCmd"}, {"type", "button"}});
    fake->addElement("input", {{"id", "param1"}, {"value", ""}});
  }
  // The calls of one kind ("Find", "page", ...), in order.
  std::vector<wxString> calls(const wxString& prefix) const {
    std::vector<wxString> out;
    for (const wxString& c : fake->calls)
      if (c.StartsWith(prefix)) out.push_back(c);
    return out;
  }
  // The tips posted so far, once the queued events have run.
  std::vector<wxString> postedTips() {
    settle();
    return tips;
  }

  ScopedGlobal<uint16_t> portSwap{httpPort, 2345};
  ScopedGlobal<wxString> baseSwap{serverBaseUrl, "http://localhost:2345/"};
  FakeOwner owner;
  Database document{nullptr};
  Node* node = nullptr;
  TabPage* page = nullptr;
  FakeWebControl* fake = nullptr;
  std::vector<wxString> sent, tips;
  wxString restAnswer;  // the page's answer to "replaceRest"
  wxString nthAnswer;   // and to "findNth"
};

TEST_F(FindPage, NewSearchStartsAtTheTopWithItsFlags) {
  struct Case {
    bool matchCase;
    bool found;
    const char* findCall;
  } cases[] = {
      {false, true, "Find Apple 36"}, {true, true, "Find Apple 52"}, {false, false, "Find Apple 36"}};
  showOwnPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.findCall);
    fake->calls.clear();
    sent.clear();
    tips.clear();
    fake->findResults = {c.found};
    EXPECT_EQ(page->findText("Apple", c.matchCase), c.found);
    EXPECT_EQ(sent, std::vector<wxString>{"positionToTop"});
    EXPECT_EQ(fake->calls, (std::vector<wxString>{"page positionToTop", c.findCall})) << "the caret first";
    EXPECT_EQ(postedTips(), c.found ? std::vector<wxString>{}
                                    : std::vector<wxString>{constantText("s.NotFound") + " 5000"});
  }
}

TEST_F(FindPage, NextAndPreviousGoOnFromTheLastSearch) {
  EXPECT_FALSE(page->findNext()) << "no search yet";
  EXPECT_FALSE(page->findPrevious());
  EXPECT_TRUE(calls("Find").empty());
  EXPECT_TRUE(postedTips().empty()) << "no tip without a search";

  // A web page: the search runs there too, with no caret command.
  fake->currentUri = "https://example.org/";
  ASSERT_TRUE(page->findText("pear", true));
  EXPECT_TRUE(calls("page").empty());
  fake->findResults = {true, true, false};
  EXPECT_TRUE(page->findNext());
  EXPECT_TRUE(page->findPrevious());
  EXPECT_FALSE(page->findNext());
  EXPECT_EQ(calls("Find"),
            (std::vector<wxString>{"Find pear 52", "Find pear 52", "Find pear 54", "Find pear 52"}));
  EXPECT_EQ(postedTips(), std::vector<wxString>{constantText("s.NoMore") + " 5000"});
}

// Where the page finds the n-th hit itself, the engine's find is not run;
// where it finds none, the search says so.
TEST_F(FindPage, NthHitFoundByThePageInOneCall) {
  showOwnPage();
  fake->contentLoaded = true;
  const struct Case {
    const char* answer;
    bool found;
    size_t finds;
    size_t tips;
  } cases[] = {{"1", true, 0, 0}, {"0", false, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    fake->calls.clear();
    tips.clear();
    nthAnswer = c.answer;
    EXPECT_EQ(page->findNth("x", true, 4000), c.found);
    EXPECT_EQ(calls("Find").size(), c.finds);
    EXPECT_EQ(calls("page"), (std::vector<wxString>{"page positionToTop", "page findNth"}));
    EXPECT_EQ(postedTips().size(), c.tips);
  }
}

TEST_F(FindPage, NthHitIsANewSearchAndFurtherSteps) {
  showOwnPage();
  fake->calls.clear();
  fake->contentLoaded = false;
  EXPECT_FALSE(page->findNth("x", false, 2)) << "the page is still loading";
  EXPECT_TRUE(fake->calls.empty());
  fake->contentLoaded = true;
  struct Case {
    int n;
    std::deque<bool> results;
    bool expected;
    size_t finds;
  } cases[] = {{1, {true}, true, 1},
               {3, {true, true, true}, true, 3},
               {4, {true, false}, false, 2},
               {2, {false}, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    fake->calls.clear();
    fake->findResults = c.results;
    EXPECT_EQ(page->findNth("x", true, c.n), c.expected);
    EXPECT_EQ(calls("Find").size(), c.finds);
    EXPECT_EQ(calls("Find x 52").size(), c.finds) << "every step with the new search's flags";
    EXPECT_EQ(calls("page positionToTop").size(), 1u);
  }
}

// The replacement goes to the page as text (the page keeps the found text's
// formatting); an empty one deletes.
TEST_F(FindPage, ReplacementGoesAsTextAndAnEmptyOneDeletes) {
  showOwnPage();
  fake->findResults = {true, true, false};
  bool replaced = false;
  wxTEST_DIALOG(replaced = page->replaceText("a&b", "<i>x</i> & y", true),
                wxExpectModal<ReplaceActionDialog>(kReplaceThis),
                wxExpectModal<ReplaceActionDialog>(kReplaceThis));
  EXPECT_TRUE(replaced);
  EXPECT_EQ(sent, (std::vector<wxString>{"replaceSelection <i>x</i> & y", "replaceSelection <i>x</i> & y"}));
  EXPECT_EQ(calls("Find"), (std::vector<wxString>{"Find a&b 48", "Find a&b 48", "Find a&b 48"}))
      << "match case, no wrap";
  EXPECT_TRUE(calls("page positionToTop").empty()) << "replace goes on from the caret";

  sent.clear();
  fake->findResults = {true, false};
  wxTEST_DIALOG(replaced = page->replaceText("a", "", false),
                wxExpectModal<ReplaceActionDialog>(kReplaceRest));
  EXPECT_TRUE(replaced);
  EXPECT_EQ(sent, std::vector<wxString>{"deleteSelection"});
  EXPECT_EQ(calls("Find a 32").size(), 2u);

  // Find next goes on with the replace run's text and flags.
  fake->calls.clear();
  page->findNext();
  EXPECT_EQ(calls("Find"), std::vector<wxString>{"Find a 32"});
  EXPECT_TRUE(postedTips().empty());
}

// "Go" asks the page once to replace the rest in one call; as far as it
// does not, the run goes on hit by hit.
TEST_F(FindPage, GoLetsThePageReplaceTheRest) {
  const struct Case {
    const char* answer;
    std::deque<bool> finds;
    std::vector<wxString> sent;
    size_t findCalls;
  } cases[] = {
      {"2", {true, true, true}, {"replaceRest"}, 1},
      {"1", {true, true, false}, {"replaceRest", "replaceSelection b"}, 3},
      {"", {true, true, false}, {"replaceRest", "replaceSelection b", "replaceSelection b"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    showOwnPage();
    sent.clear();
    fake->calls.clear();
    restAnswer = c.answer;
    fake->findResults = c.finds;
    bool replaced = false;
    wxTEST_DIALOG(replaced = page->replaceText("a", "b", false),
                  wxExpectModal<ReplaceActionDialog>(kReplaceRest));
    EXPECT_TRUE(replaced);
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(calls("Find").size(), c.findCalls);
  }
}

// No hit after the caret: the replace run says so, as a search does.
TEST_F(FindPage, ReplaceWithoutAHitShowsNotFound) {
  showOwnPage();
  fake->findResults = {false};
  EXPECT_FALSE(page->replaceText("a", "b", false));
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(postedTips(), std::vector<wxString>{constantText("s.NotFound") + " 5000"});
}

TEST_F(FindPage, APageThatGoesDuringTheQuestionEndsTheRun) {
  showOwnPage();
  fake->findResults = {true, true};
  bool replaced = true;
  // Another page shown while the question is open: the answer is not applied.
  wxTEST_DIALOG(
      replaced = page->replaceText("a", "b", false),
      wxExpectModal<ReplaceActionDialog>(kReplaceThis, [&] { fake->currentUri = "https://example.org/"; }));
  EXPECT_FALSE(replaced);
  EXPECT_TRUE(sent.empty());

  // The page closed meanwhile: the run ends without touching it.
  showOwnPage();
  fake->findResults = {true, true};
  wxTEST_DIALOG(replaced = page->replaceText("a", "b", false),
                wxExpectModal<ReplaceActionDialog>(kReplaceRest, [&] {
                  delete page;
                  page = nullptr;
                }));
  EXPECT_FALSE(replaced);
  EXPECT_TRUE(sent.empty());
}

TEST_F(FindPage, ZoomPrintClipboardAndCache) {
  struct Zoom {
    double factor;
    int percent;
  } zooms[] = {{1.25, 125}, {0.9, 90}, {1.0049, 100}, {1.0051, 101}, {0.333, 33}};
  for (const Zoom& z : zooms) {
    fake->zoom = z.factor;
    EXPECT_EQ(page->getTextZoom(), z.percent) << z.factor;
  }
  EXPECT_TRUE(page->setTextZoom(90));
  EXPECT_DOUBLE_EQ(fake->zoom, 0.9);

  IniPropSimple settings("");
  ScopedGlobal<IniPropSimple*> settingsSwap(settingsIni, &settings);
  settings.set("printPage", "11,254,127,25,0,50,0");
  fake->calls.clear();
  page->print();
  EXPECT_EQ(fake->calls, (std::vector<wxString>{wxString::Format("SetPageSettings %g %g %g %g %g %g", 10.0,
                                                                 5.0, 25 / 25.4, 0.0, 50 / 25.4, 0.0),
                                                "Print dialog"}));
  settings.set("printPage", "11,254");
  fake->calls.clear();
  page->print();
  EXPECT_EQ(calls("SetPageSettings"),
            std::vector<wxString>{"SetPageSettings 8.26772 11.6929 0.5 0.5 0.5 0.5"})
      << "a short setting gives the default page";

  fake->canCopy = true;
  fake->canPaste = true;
  EXPECT_TRUE(page->canCopySelection());
  EXPECT_FALSE(page->canCutSelection());
  EXPECT_TRUE(page->canPaste());
  fake->calls.clear();
  page->copySelection();
  page->cutSelection();
  page->clearCache();
  page->deleteSelection();  // not the program's own page: nothing is sent
  EXPECT_EQ(fake->calls, (std::vector<wxString>{"CopySelection", "CutSelection", "ClearCache"}));
  showOwnPage();
  page->deleteSelection();
  EXPECT_EQ(sent, std::vector<wxString>{"deleteSelection"});
}

TEST_F(FindPage, PageInformationOfWebAndLocalPages) {
  showOwnPage();
  PageInfo info = page->getPageInfo();
  EXPECT_TRUE(info.title.empty() && info.address.empty()) << "the program's own page";

  page->openUrl("https://example.org/a");
  fake->currentUri = "https://example.org/a";
  fake->newDocument();  // html, head, body
  DomHandle head = fake->GetDOMDocument().GetDocumentElement().GetFirstChild().handle();
  fake->addElement("meta", {{"charset", "utf-8"}}, head);
  DomHandle title = fake->addElement("title", {}, head);
  fake->addText("\n   Example\n page", title);
  fake->addText("second", fake->addElement("title", {}, head));
  info = page->getPageInfo();
  EXPECT_EQ(info.title, "Example page");
  EXPECT_EQ(info.address, "https://example.org/a");

  fake->newDocument();
  info = page->getPageInfo();
  EXPECT_EQ(info.title, "https://example.org/a") << "no title: the address";

  page->openUrl("http://localhost:2345/appdata/html/bonvenon.html");
  fake->currentUri = "http://localhost:2345/appdata/html/bonvenon.html";
  info = page->getPageInfo();
  EXPECT_EQ(info.address, "/appdata/html/bonvenon.html");
  EXPECT_EQ(info.title, "/appdata/html/bonvenon.html");
}

}  // namespace
