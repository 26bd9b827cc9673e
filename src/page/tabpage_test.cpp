// The tab page against the recording browser control: what a save reads
// back in each mode, the save decisions, the foreign-page guard, the query
// polling, and the addresses a node load opens.
#include "page/tabpage.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/urlutil.h"
#include "pagetestsupport_test.h"
#include "server/httpserver.h"
#include "store/database.h"
#include "store/format.h"
#include "store/node.h"
#include "webcontrol/fakewebcontrol.h"

namespace {

class FakePage : public ::testing::Test {
 protected:
  void SetUp() override {
    httpPort = 2345;
    serverBaseUrl = "http://localhost:2345/";
    document.initNew();
    document.serial = 7;
    document.fileName = "/home/u/docs/notes.vesk";
    node = document.getNode(2);
    page = new TabPage(testFrame(), nullptr, &document, 1, [this](wxWindow* parent, wxWindowID id) {
      fake = new FakeWebControl(parent, id);
      return fake;
    });
    fake->pageScript = [this](FakeWebControl& web, const wxString& command) {
      sent.push_back(command);
      if (command == "saveHoistedNode") web.setElementValue("param5", "hoisted saved");
      if (command == "answerNow") web.setElementValue("param1", "at once");
    };
  }
  void TearDown() override { page->Destroy(); }

  // The node's own page as the server builds it: the protocol elements, the
  // change flag and outliner mode, and the article container(s).
  void buildPage(const wxString& flag, const wxString& outlinerMode, bool withEscape = false) {
    fake->newDocument();
    fake->addElement("input", {{"id", "cmd"}, {"value", ""}});
    fake->addElement("input", {{"id", "btnCmd"}, {"type", "button"}});
    for (int i = 1; i <= 5; ++i)
      fake->addElement("input", {{"id", wxString::Format("param%d", i)}, {"value", ""}});
    fake->addElement("input", {{"id", "textmodified"}, {"value", flag}});
    fake->addElement("input", {{"id", "outlinermode"}, {"value", outlinerMode}});
    text = fake->addElement("div", {{"id", "text"}});
    if (withEscape) escape = fake->addElement("div", {{"id", "_esc_"}, {"style", "display:none"}});
  }
  void showOwnPage(const wxString& mime) {
    node->setAttr(Key::m, mime);
    page->showNode(node, 1);
    fake->currentUri = "http://localhost:2345/doc/7/1/2";
  }
  std::string body() { return node->bodyText().utf8_string(); }

  Database document{nullptr};
  Node* node = nullptr;
  TabPage* page = nullptr;
  FakeWebControl* fake = nullptr;
  DomHandle text = 0, escape = 0;
  std::vector<wxString> sent;
};

TEST_F(FakePage, PlainTextSaveStoresLinesAndCleansThePage) {
  node->setBodyText("old");
  showOwnPage("text/plain");
  buildPage("*", "");
  fake->addText(wxString::FromUTF8("zwölf  €"), text);
  fake->addElement("br", {}, text);
  fake->addText("a < b", text);
  EXPECT_TRUE(page->isTextModified());
  EXPECT_TRUE(page->saveArticle());
  EXPECT_EQ(body(), "zwölf  €\na < b");
  EXPECT_EQ(fake->elementValue("textmodified"), ".");
  EXPECT_FALSE(page->saveArticle()) << "a clean page saves nothing";
}

TEST_F(FakePage, HtmlFlagDecidesWhetherTheBodyIsReplaced) {
  struct Case {
    const char* flag;
    const char* expectedBody;
  } cases[] = {
      {"..*", "<p>new <b>x</b> &amp; y</p>"},
      {".*.", "<p>new <b>x</b> &amp; y</p>"},
      {"*..", "<p>old</p>"},  // modified for the outliner only
  };
  for (const auto& c : cases) {
    node->setBodyText("<p>old</p>");
    node->setAttr(Key::ol, "");
    node->setAttr(Key::url, "http://example.org/");
    node->setAttr(Key::editable, "1");
    showOwnPage("text/html");
    buildPage(c.flag, "X");
    DomHandle p = fake->addElement("p", {}, text);
    fake->addText("new ", p);
    fake->addText("x", fake->addElement("b", {}, p));
    fake->addText(" & y", p);
    EXPECT_TRUE(page->saveArticle()) << c.flag;
    EXPECT_EQ(body(), c.expectedBody) << c.flag;
    EXPECT_EQ(node->getAttr(Key::ol), "X") << c.flag;
    EXPECT_EQ(node->getAttr(Key::url), "") << c.flag;
    EXPECT_EQ(fake->elementValue("textmodified"), "...") << c.flag;
    page->showNode(nullptr, 1);
  }
}

TEST_F(FakePage, BothOutlinerModesReadTheArticleBackFromEscape) {
  for (const char* mode : {"H", "2"}) {
    sent.clear();
    node->setBodyText("<p>whole article</p>");
    node->setAttr(Key::ol, mode);
    showOwnPage("text/html");
    buildPage("..*", mode, true);
    fake->addText("shown part", fake->addElement("p", {}, text));
    fake->addText("whole article, edited", fake->addElement("p", {}, escape));
    EXPECT_TRUE(page->saveArticle()) << mode;
    EXPECT_EQ(body(), "<p>whole article, edited</p>") << mode;
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "saveHoistedNode"), 1) << mode;
    page->showNode(nullptr, 1);
  }
}

TEST_F(FakePage, OutlinerModeWithoutEscapeReadsTheText) {
  node->setBodyText("");
  showOwnPage("text/html");
  buildPage("..*", "H");
  fake->addText("first item", fake->addElement("div", {{"class", "_node_"}}, text));
  EXPECT_TRUE(page->saveArticle());
  EXPECT_EQ(body(), "<div class=\"_node_\">first item</div>");
}

TEST_F(FakePage, MissingContainerFailsAfterTheOutlinerModeIsTaken) {
  node->setBodyText("<p>kept</p>");
  showOwnPage("text/html");
  fake->newDocument();
  fake->addElement("input", {{"id", "textmodified"}, {"value", "..*"}});
  fake->addElement("input", {{"id", "outlinermode"}, {"value", "Y"}});
  EXPECT_FALSE(page->saveArticle());
  EXPECT_EQ(body(), "<p>kept</p>");
  EXPECT_EQ(node->getAttr(Key::ol), "Y");
}

TEST_F(FakePage, ForeignPagesAreNeverReadIntoTheNode) {
  const char* foreign[] = {
      "https://example.org/page-with-the-same-ids",
      "http://localhost:2345/doc/7/1/99",  // another node's page ("node:" link)
      "http://localhost:2345/doc/8/1/2",   // the same node id in another document
      "http://localhost:2345/file/tmp/x.txt",
  };
  for (const char* uri : foreign) {
    node->setBodyText("<p>mine</p>");
    showOwnPage("text/html");
    buildPage("..*", "");
    fake->addText("their page", fake->addElement("p", {}, text));
    fake->currentUri = uri;
    fake->calls.clear();
    sent.clear();
    EXPECT_FALSE(page->isTextModified()) << uri;
    EXPECT_FALSE(page->saveArticle()) << uri;
    EXPECT_FALSE(page->setElementValue("param1", "secret")) << uri;
    EXPECT_EQ(page->queryValue("answerNow"), "") << uri;
    page->sendCommand("editMode");
    EXPECT_TRUE(sent.empty()) << uri;
    EXPECT_EQ(fake->elementValue("param1"), "") << uri;
    EXPECT_EQ(fake->elementValue("textmodified"), "..*") << uri;
    EXPECT_EQ(body(), "<p>mine</p>") << uri;
    page->showNode(nullptr, 1);
  }
}

TEST_F(FakePage, QueryAnswersStaleValuesAndSilence) {
  showOwnPage("text/html");
  buildPage("...", "");
  fake->setElementValue("param1", "stale");
  using Clock = std::chrono::steady_clock;
  EXPECT_EQ(page->queryValue("answerNow"), "at once");
  auto start = Clock::now();
  EXPECT_EQ(page->queryValue("neverAnswers"), "") << "the stale value is cleared first";
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  EXPECT_GE(waited, 200);
  EXPECT_LT(waited, 1000);
  EXPECT_EQ(sent, (std::vector<wxString>{"answerNow", "neverAnswers"}));

  // A page without "param1" does not get the query at all.
  fake->newDocument();
  fake->addElement("input", {{"id", "cmd"}, {"value", ""}});
  fake->addElement("input", {{"id", "btnCmd"}, {"type", "button"}});
  sent.clear();
  start = Clock::now();
  EXPECT_EQ(page->queryValue("answerNow"), "");
  EXPECT_TRUE(sent.empty());
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 100);
  EXPECT_FALSE(page->setElementValue("curFont", "Serif"));
}

TEST_F(FakePage, LoadingOpensTheNodesAddress) {
  struct Case {
    const char* url;
    const char* editable;
    const char* opened;
  } cases[] = {
      {"", "", "OpenURI http://localhost:2345/doc/7/4/2"},
      {"node:42", "", "OpenURI http://localhost:2345/doc/7/4/42"},
      {"http://example.org/", "1", "OpenURI http://localhost:2345/doc/7/4/2"},
      {"http://example.org/", "", "OpenURI http://example.org/"},
      {"file:///sub/a.txt", "", "OpenURI http://localhost:2345/file//home/u/docs/sub/a.txt"},
  };
  for (const auto& c : cases) {
    node->setAttr(Key::url, c.url);
    node->setAttr(Key::editable, c.editable);
    fake->calls.clear();
    page->showNode(node, 4);
    ASSERT_FALSE(fake->calls.empty()) << c.url;
    EXPECT_EQ(fake->calls.back(), c.opened) << c.url;
    page->showNode(nullptr, 4);
  }
}

TEST_F(FakePage, SameNodeUnderAnotherGroupAddsHistoryWithoutReload) {
  node->setAttr(Key::m, "text/html");
  page->showNode(node, 1);
  fake->calls.clear();
  page->showNode(node, 9);
  EXPECT_TRUE(fake->calls.empty());
  EXPECT_EQ(page->group(), 9);
  page->setPendingAnchor("#part");
  page->showNode(node, 9);
  ASSERT_EQ(fake->calls.size(), 1u);
  EXPECT_EQ(fake->calls[0], "OpenURI http://localhost:2345/doc/7/9/2#part");
  page->showNode(node, 9);
  EXPECT_EQ(fake->calls.size(), 1u) << "the anchor is used once";
}

TEST_F(FakePage, ModesAndLock) {
  showOwnPage("text/html");
  buildPage("...", "");
  page->switchToEdit();
  EXPECT_TRUE(page->isEditMode());
  page->toggleLock();
  EXPECT_EQ(node->getInt(Key::ro), 1);
  EXPECT_FALSE(page->isEditMode());
  EXPECT_EQ(sent, (std::vector<wxString>{"editMode", "viewMode"}));
  page->switchToEdit();
  EXPECT_TRUE(page->isEditMode()) << "the mode switch itself does not check the lock";
  page->openUrl("https://example.org/");
  EXPECT_FALSE(page->isEditMode());
  page->switchToEdit();
  EXPECT_FALSE(page->isEditMode()) << "no edit mode away from an own page";
}

}  // namespace
