// The tab page against the recording browser control: what a save reads
// back in each mode, the save decisions, the foreign-page guard, the query
// polling, and the addresses a node load opens.
#include "page/tabpage.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/folders.h"
#include "core/scopedglobal.h"
#include "core/urlutil.h"
#include "page/recordingpage_test.h"
#include "testsupport/window/pump.h"
#include "server/httpserver.h"
#include "store/database.h"
#include "store/format.h"
#include "store/node.h"
#include "ui/controls/combourlhistory.h"
#include "ui/model/opentarget.h"

namespace {

// Each test runs a real page and an in-memory document against a control that records calls and
// holds a small element tree. The fixed numbers recur in the expected addresses: document serial
// 7, group 1 and node 2 give "/doc/7/1/2".
class FakePage : public ::testing::Test {
 protected:
  void SetUp() override {
    document.initNew();
    document.serial = 7;
    document.fileName = "/home/u/docs/notes.vesk";
    node = document.getNode(2);
    page = newRecordingPage(&owner, &document, fake);
    // Plays the page's own script: it logs each command in the order sent and answers just two of
    // them, so any other command meets silence.
    fake->pageScript = [this](FakeWebControl& web, const wxString& command) {
      sent.push_back(command);
      if (command == "saveHoistedNode") web.setElementValue("param5", "hoisted saved");
      if (command == "answerNow") web.setElementValue("param1", "at once");
    };
  }
  // TearDown runs before the fixture's members are destroyed, so the page goes while its owner and
  // document still exist.
  void TearDown() override { page->Destroy(); }

  // The node's own page as the server builds it: the protocol elements, the
  // change flag and outliner mode, and the article container(s).
  void buildPage(const wxString& flag, const wxString& outlinerMode, bool withEscape = false) {
    // Starts from an empty element tree, so nothing of a page built earlier can satisfy a lookup.
    fake->newDocument();
    addProtocolElements(*fake, flag);
    fake->addElement("input", {{"id", "outlinermode"}, {"value", outlinerMode}});
    // The page writes font and colour defaults into these four inputs; without them the default
    // commands are not sent, as the last test shows.
    for (const char* id : {"curFont", "curFontsize", "curColor", "curBgcolor"})
      fake->addElement("input", {{"id", id}, {"value", ""}});
    // The handles change with each new page, so tests must add content after calling buildPage.
    // The escape handle is set just when withEscape is true.
    text = fake->addElement("div", {{"id", "text"}});
    if (withEscape) escape = fake->addElement("div", {{"id", "_esc_"}, {"style", "display:none"}});
  }
  // The control reports a new location, as the engine does at each load.
  void arrive(const wxString& uri) {
    // The address is set before the event goes out, so a handler that asks the control for its
    // location sees the same one as in the event.
    fake->currentUri = uri;
    fake->emit(WEB_EVT_LOCATION_CHANGE, uri);
  }
  void tool(int id) {
    // ProcessEvent runs the handler before it returns, so a test can check the result on its next
    // line.
    wxCommandEvent click(wxEVT_TOOL, id);
    page->GetEventHandler()->ProcessEvent(click);
  }
  bool enabled(int id) { return page->pageTools()->GetToolEnabled(id); }
  void showOwnPage(const wxString& mime) {
    // The type is set before the node is shown, because the later steps depend on whether it is an
    // HTML node.
    node->setAttr(Key::m, mime);
    page->showNode(node, 1);
    // This is the address that showing node 2 in group 1 opens. It must match for reads, saves and
    // commands to be accepted.
    fake->currentUri = "http://localhost:2345/doc/7/1/2";
  }
  std::string body() { return node->bodyText().utf8_string(); }

  // These three globals are swapped while the fixture is constructed, before SetUp creates the
  // page, so its toolbars and addresses already use the test values.
  ScopedGlobal<wxString> dataSwap{dataFolder, QUENVEL_BINARY_DIR "/Data/"};  // the toolbar images
  ScopedGlobal<uint16_t> portSwap{httpPort, 2345};
  ScopedGlobal<wxString> baseSwap{serverBaseUrl, "http://localhost:2345/"};
  FakeOwner owner;
  Database document{nullptr};
  Node* node = nullptr;
  TabPage* page = nullptr;
  FakeWebControl* fake = nullptr;
  DomHandle text = 0, escape = 0;
  // Grows through the whole test; a test that checks one step clears it first.
  std::vector<wxString> sent;
};

// Plain text has a flag of one character. The line break element becomes a newline, and "<" is
// stored as typed, not as an entity.
TEST_F(FakePage, PlainTextSaveStoresLinesAndCleansThePage) {
  node->setBodyText("old");
  showOwnPage("text/plain");
  buildPage("*", "");
  // The double space and the non-ASCII characters must come back unchanged from the page.
  fake->addText(wxString::FromUTF8("zwölf  €"), text);
  fake->addElement("br", {}, text);
  fake->addText("a < b", text);
  EXPECT_TRUE(page->isTextModified());
  EXPECT_TRUE(page->saveArticle());
  EXPECT_EQ(body(), "zwölf  €\na < b");
  // The save resets the flag in the page itself, which is why the second save finds nothing to do.
  EXPECT_EQ(fake->elementValue("textmodified"), ".");
  EXPECT_FALSE(page->saveArticle()) << "a clean page saves nothing";
}

// HTML nodes use three flag places. A star in the second or third replaces the body; a star in the
// first alone keeps it. In all three cases the save succeeds, takes the outliner mode and empties
// the node's address.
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
    // A save changes the body, the outliner mode and the address, so each round has to set them
    // again.
    node->setBodyText("<p>old</p>");
    node->setAttr(Key::ol, "");
    node->setAttr(Key::url, "http://example.org/");
    // With an address and "1" here, the node still opens as its own page and not as the web page,
    // so there is something to save.
    node->setAttr(Key::editable, "1");
    showOwnPage("text/html");
    buildPage(c.flag, "X");
    DomHandle p = fake->addElement("p", {}, text);
    fake->addText("new ", p);
    // Nested elements check that the markup is written back in order: "new ", then x in bold, then
    // " & y" with the ampersand as an entity.
    fake->addText("x", fake->addElement("b", {}, p));
    fake->addText(" & y", p);
    EXPECT_TRUE(page->saveArticle()) << c.flag;
    EXPECT_EQ(body(), c.expectedBody) << c.flag;
    EXPECT_EQ(node->getAttr(Key::ol), "X") << c.flag;
    EXPECT_EQ(node->getAttr(Key::url), "") << c.flag;
    EXPECT_EQ(fake->elementValue("textmodified"), "...") << c.flag;
    // Letting go of the node makes the next round load it again; showing the node already shown
    // would not reload it.
    page->showNode(nullptr, 1);
  }
}

// In these modes the visible container can hold just a part of the article and the hidden one
// holds the whole. Saving the visible part would lose the rest.
TEST_F(FakePage, BothOutlinerModesReadTheArticleBackFromEscape) {
  for (const char* mode : {"H", "2"}) {
    // Cleared for each mode, so that the count below covers one save.
    sent.clear();
    node->setBodyText("<p>whole article</p>");
    node->setAttr(Key::ol, mode);
    showOwnPage("text/html");
    buildPage("..*", mode, true);
    // The two containers get different text, so the stored body tells which one was read.
    fake->addText("shown part", fake->addElement("p", {}, text));
    fake->addText("whole article, edited", fake->addElement("p", {}, escape));
    EXPECT_TRUE(page->saveArticle()) << mode;
    EXPECT_EQ(body(), "<p>whole article, edited</p>") << mode;
    // The command must go out exactly once per save. Counting it, instead of comparing the whole
    // list, leaves room for other commands.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "saveHoistedNode"), 1) << mode;
    page->showNode(nullptr, 1);
  }
}

// Outliner mode "H" alone does not select the hidden container: when the page has none, the save
// falls back to the visible one.
TEST_F(FakePage, OutlinerModeWithoutEscapeReadsTheText) {
  node->setBodyText("");
  showOwnPage("text/html");
  buildPage("..*", "H");
  fake->addText("first item", fake->addElement("div", {{"class", "_node_"}}, text));
  EXPECT_TRUE(page->saveArticle());
  EXPECT_EQ(body(), "<div class=\"_node_\">first item</div>");
}

// Fixes the order inside a save: the outliner mode is stored before the container is looked up. A
// failed save therefore returns false and keeps the body, yet the node already has mode "Y".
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

// These pages carry the same element ids and a set change flag, so the address is the one thing
// that tells them apart. Reads, writes, queries, commands and saves must all be refused.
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
    // Changed without a location event, so the guard has to look at the control's current address
    // and cannot rely on having been notified.
    fake->currentUri = uri;
    fake->calls.clear();
    sent.clear();
    EXPECT_FALSE(page->isTextModified()) << uri;
    EXPECT_FALSE(page->saveArticle()) << uri;
    EXPECT_FALSE(page->setElementValue("param1", "secret")) << uri;
    // The script would answer this query with "at once", so an empty result shows that it was not
    // sent.
    EXPECT_EQ(page->queryValue("answerNow"), "") << uri;
    page->sendCommand("editMode");
    EXPECT_TRUE(sent.empty()) << uri;
    EXPECT_EQ(fake->elementValue("param1"), "") << uri;
    // The flag keeps its star: a refused save must not mark the page as saved.
    EXPECT_EQ(fake->elementValue("textmodified"), "..*") << uri;
    EXPECT_EQ(body(), "<p>mine</p>") << uri;
    page->showNode(nullptr, 1);
  }
}

// A query clears "param1", sends its command and then polls that element for the answer. Silence
// ends in an empty string after a limited wait.
TEST_F(FakePage, QueryAnswersStaleValuesAndSilence) {
  showOwnPage("text/html");
  buildPage("...", "");
  fake->setElementValue("param1", "stale");
  using Clock = std::chrono::steady_clock;
  EXPECT_EQ(page->queryValue("answerNow"), "at once");
  auto start = Clock::now();
  // The script ignores this command. Without the clearing, the "at once" left by the previous
  // query would be returned as its answer.
  EXPECT_EQ(page->queryValue("neverAnswers"), "") << "the stale value is cleared first";
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  // The lower bound shows that the query really waited for a late answer; the upper one leaves
  // slack for a slow machine and still shows that the wait ends.
  EXPECT_GE(waited, 200);
  EXPECT_LT(waited, 1000);
  EXPECT_EQ(sent, (std::vector<wxString>{"answerNow", "neverAnswers"}));

  // A page without "param1" does not get the query at all.
  fake->newDocument();
  // The command elements are present, so the missing "param1" is the one reason for not sending.
  fake->addElement("input", {{"id", "cmd"}, {"value", ""}});
  fake->addElement("input", {{"id", "btnCmd"}, {"type", "button"}});
  sent.clear();
  start = Clock::now();
  EXPECT_EQ(page->queryValue("answerNow"), "");
  EXPECT_TRUE(sent.empty());
  // Far below the 200 ms of an unanswered query: the missing element is noticed before any waiting
  // starts.
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 100);
  EXPECT_FALSE(page->setElementValue("curFont", "Serif"));
}

TEST_F(FakePage, LoadingOpensTheNodesAddress) {
  // An empty address opens the node itself, and "node:42" puts 42 in place of its id. A web
  // address opens directly unless the editable attribute is "1". The group is 4 here, so it shows
  // up as the third number.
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
    // The last recorded call is compared, because loading may make other calls on the control
    // first.
    EXPECT_EQ(fake->calls.back(), c.opened) << c.url;
    page->showNode(nullptr, 4);
  }
}

// Showing the same node again just updates the group, unless an anchor is pending; then the
// address is opened with the new group and the anchor.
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

// Locking during editing does two things: it stores the lock on the node and returns the page to
// view mode, with one command sent for each mode change.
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
  // Opening a web page ends edit mode, and it cannot be entered again from there.
  page->openUrl("https://example.org/");
  EXPECT_FALSE(page->isEditMode());
  page->switchToEdit();
  EXPECT_FALSE(page->isEditMode()) << "no edit mode away from an own page";
}

// Follows one history through visits, Back and Forward, ignored locations, navigation mode and a
// typed address. The steps build on each other, so their order matters.
TEST_F(FakePage, BackAndForwardWalkTheLocationsShown) {
  showOwnPage("text/html");
  arrive("http://localhost:2345/doc/7/1/2");
  EXPECT_EQ(page->historyBox()->count(), 1);
  EXPECT_FALSE(enabled(pagecmd::back));
  EXPECT_FALSE(enabled(pagecmd::forward));
  page->switchToEdit();
  // A web page: its entry, view mode, no Edit tool, no longer the node's own page.
  arrive("https://example.org/a");
  EXPECT_EQ(page->historyBox()->count(), 2);
  EXPECT_TRUE(enabled(pagecmd::back));
  EXPECT_FALSE(enabled(pagecmd::forward));
  EXPECT_FALSE(page->isEditMode());
  EXPECT_FALSE(enabled(pagecmd::edit));
  EXPECT_FALSE(page->isNodeMode());
  EXPECT_EQ(page->site(), "https://example.org");

  fake->calls.clear();
  // Back moves the history position and requests the address at once. The tools already match the
  // new position before the page reports its arrival.
  tool(pagecmd::back);
  ASSERT_FALSE(fake->calls.empty());
  EXPECT_EQ(fake->calls.back(), "OpenURI http://localhost:2345/doc/7/1/2");
  EXPECT_EQ(page->node(), node);
  EXPECT_FALSE(enabled(pagecmd::back));
  EXPECT_TRUE(enabled(pagecmd::forward));
  arrive("http://localhost:2345/doc/7/1/2");
  EXPECT_EQ(page->historyBox()->count(), 2) << "the current entry's visit adds none";
  tool(pagecmd::forward);
  EXPECT_EQ(fake->calls.back(), "OpenURI https://example.org/a");
  EXPECT_TRUE(enabled(pagecmd::back));

  // Locations that leave the history alone: another document's node, the data folder, view-source.
  for (const char* uri :
       {"http://localhost:2345/doc/8/1/2", "http://localhost:2345/doc/7/1/999",
        "http://localhost:2345/appdata/html/bonvenon.html", "view-source:https://example.org/a"})
    arrive(uri);
  EXPECT_EQ(page->historyBox()->count(), 2);

  // Navigation mode: address box, Reload, Back and Forward off; back on, they follow the history.
  page->enableNavigation(false);
  for (int id : {pagecmd::back, pagecmd::forward, pagecmd::reload}) EXPECT_FALSE(enabled(id)) << id;
  EXPECT_FALSE(page->historyBox()->IsEnabled());
  // The visit is still recorded while navigation is off. That is why Back comes on and Forward
  // stays off afterwards: the new entry is the newest.
  arrive("https://example.org/b");
  EXPECT_FALSE(enabled(pagecmd::back)) << "a new entry does not enable Back in navigation mode";
  page->enableNavigation(true);
  EXPECT_TRUE(page->historyBox()->IsEnabled());
  EXPECT_TRUE(enabled(pagecmd::back));
  EXPECT_TRUE(enabled(pagecmd::reload));
  EXPECT_FALSE(enabled(pagecmd::forward));

  // Enter in the address box opens what it holds.
  page->historyBox()->SetValue("  https://example.net/typed ");
  wxCommandEvent enter(wxEVT_TEXT_ENTER, pagecmd::history);
  enter.SetEventObject(page->historyBox());
  page->historyBox()->GetEventHandler()->ProcessEvent(enter);
  EXPECT_EQ(fake->calls.back(), "OpenURI https://example.net/typed");
}

// Own pages are matched by base domain: "www" and "news" below example.org both count as the
// node's site, other.net does not. Each address still gets its own history entry.
TEST_F(FakePage, WebPagesOfTheNodesSiteStayItsOwn) {
  node->setAttr(Key::url, "https://www.example.org/start");
  showOwnPage("text/html");
  arrive("https://www.example.org/start");
  EXPECT_TRUE(page->isNodeMode());
  arrive("https://news.example.org/story");
  EXPECT_TRUE(page->isNodeMode()) << "the same base domain";
  EXPECT_EQ(page->historyBox()->count(), 2) << "a second address of the node is an entry of its own";
  arrive("https://other.net/");
  EXPECT_FALSE(page->isNodeMode());
  EXPECT_EQ(page->historyBox()->count(), 3);
}

// Covers three deletions: a node that is not shown, the shown node when the caller asks to keep
// it, and the shown node without that request.
TEST_F(FakePage, DeletedNodesLeaveTheHistory) {
  Node* other = document.newNode(1);
  showOwnPage("text/html");
  arrive("http://localhost:2345/doc/7/1/2");
  page->showNode(other, 1);
  arrive(wxString::Format("http://localhost:2345/doc/7/1/%d", other->id));
  ASSERT_EQ(page->historyBox()->count(), 2);

  // Another node's entry goes; the shown node stays.
  page->onNodesChanged({2}, false);
  EXPECT_EQ(page->historyBox()->count(), 1);
  EXPECT_EQ(page->node(), other);
  // The current entry's node, kept when the caller asks.
  page->onNodesChanged({other->id}, true);
  EXPECT_EQ(page->node(), other);
  // The shown node's current entry: the node is forgotten, the group is the root.
  arrive(wxString::Format("http://localhost:2345/doc/7/1/%d", other->id));
  page->onNodesChanged({other->id}, false);
  EXPECT_EQ(page->node(), nullptr);
  EXPECT_EQ(page->historyBox()->count(), 0);
  EXPECT_EQ(page->group(), 1);
  EXPECT_FALSE(enabled(pagecmd::back));
}

TEST_F(FakePage, RefreshedNodesShowTheirCaption) {
  node->setAttr(Key::cap, "Old caption");
  showOwnPage("text/html");
  arrive("http://localhost:2345/doc/7/1/2");
  // Changing the attribute does not touch the history box; refreshNode carries the new caption
  // over.
  node->setAttr(Key::cap, "New caption");
  EXPECT_TRUE(page->refreshNode(node));
  EXPECT_EQ(page->historyBox()->GetString(0), "New caption");
  // Node 1 is not the one shown, so there is nothing to refresh and the result is false.
  EXPECT_FALSE(page->refreshNode(document.getNode(1)));
  page->openUrl("https://example.org/");
  EXPECT_FALSE(page->refreshNode(node)) << "not its own page";
}

TEST_F(FakePage, LinkUnderTheMouseIsPostedAsATarget) {
  std::vector<std::pair<int, OpenTarget>> posted;
  auto take = [&](wxCommandEvent& e) {
    // The event carries a heap object that the receiver owns, so the handler copies it and then
    // deletes it.
    auto* target = static_cast<OpenTarget*>(e.GetClientData());
    posted.emplace_back(e.GetId(), *target);
    delete target;
  };
  testFrame()->Bind(wxEVT_MENU, take, cmd::openLocalUrl);
  testFrame()->Bind(wxEVT_MENU, take, cmd::openLocalUrlInWebWindow);
  page->showNode(node, 4);
  page->openLinkUnderMouse(cmd::openLocalUrl);  // no link remembered
  page->setLinkUnderMouse("file:///*15");
  page->openLinkUnderMouse(cmd::openLocalUrl);
  page->setLinkUnderMouse("https://example.org/?q=1");
  page->openLinkUnderMouse(cmd::openLocalUrlInWebWindow);
  page->setLinkUnderMouse("file:///*15x");
  page->openLinkUnderMouse(cmd::openLocalUrl);
  EXPECT_TRUE(posted.empty()) << "posted, not sent";
  pumpUntil([&] { return posted.size() == 3; }, 2000);
  // Unbound before the fatal check below: that check may leave the function, and the handler
  // refers to a local vector.
  testFrame()->Unbind(wxEVT_MENU, take, cmd::openLocalUrl);
  testFrame()->Unbind(wxEVT_MENU, take, cmd::openLocalUrlInWebWindow);
  ASSERT_EQ(posted.size(), 3u);
  EXPECT_EQ(posted[0].first, cmd::openLocalUrl);
  EXPECT_EQ(posted[0].second.url, "");
  EXPECT_EQ(posted[0].second.docSerial, 7);
  EXPECT_EQ(posted[0].second.groupId, 4);
  EXPECT_EQ(posted[0].second.nodeId, 15);
  EXPECT_EQ(posted[1].first, cmd::openLocalUrlInWebWindow);
  EXPECT_EQ(posted[1].second.url, "https://example.org/?q=1");
  EXPECT_EQ(posted[1].second.docSerial + posted[1].second.groupId + posted[1].second.nodeId, 0);
  // The trailing "x" keeps the link from being read as node 15, so the whole text stays in the
  // address.
  EXPECT_EQ(posted[2].second.url, "file:///*15x") << "not a node number";
}

// Font and text colour come from the project, since the node has none, while the background is the
// node's own. Later changes are written to the node and sent to the page.
TEST_F(FakePage, DefaultsAreSentToThePageAndKeptByTheNode) {
  document.setProjectAttr(Key::Fname, "Serif");
  document.setProjectAttr(Key::Fsize, "11");
  document.setProjectAttr(Key::fc, "102030");
  node->setAttr(Key::bg, "FFFFEE");
  showOwnPage("text/html");
  buildPage("...", "");
  page->applyProjectDefaults();
  // Face and size travel together in one command, so four values need three commands.
  EXPECT_EQ(sent, (std::vector<wxString>{"setDefaultFont", "setDefaultTextColor", "setDefaultBGColor"}));
  EXPECT_EQ(fake->elementValue("curFont"), "Serif");
  EXPECT_EQ(fake->elementValue("curFontsize"), "11");
  EXPECT_EQ(fake->elementValue("curColor"), "102030");
  EXPECT_EQ(fake->elementValue("curBgcolor"), "FFFFEE");

  sent.clear();
  page->setNodeFont(wxFont(wxFontInfo(14).FaceName("Monospace")));
  page->setNodeTextColour(wxColour(0xAB, 0x01, 0xEF));
  page->setNodeBackground(wxColour(0, 0x80, 0xFF));
  EXPECT_EQ(sent, (std::vector<wxString>{"setDefaultFont", "setDefaultTextColor", "setDefaultBGColor"}));
  EXPECT_EQ(node->getAttr(Key::Fname), "Monospace");
  EXPECT_EQ(node->getAttr(Key::Fsize), "14");
  // Colours are stored as red, green and blue in two upper-case hex digits each, with leading
  // zeros: 0, 0x80, 0xFF becomes "0080FF".
  EXPECT_EQ(node->getAttr(Key::fc), "AB01EF");
  EXPECT_EQ(node->getAttr(Key::bg), "0080FF");
  EXPECT_EQ(fake->elementValue("curColor"), "AB01EF");

  // A page without the inputs gets nothing, and the node keeps its values.
  fake->newDocument();
  fake->addElement("input", {{"id", "cmd"}, {"value", ""}});
  fake->addElement("input", {{"id", "btnCmd"}, {"type", "button"}});
  sent.clear();
  // The red is refused as a whole: with no input to take it, neither the page nor the node
  // changes.
  page->setNodeTextColour(*wxRED);
  page->applyProjectDefaults();
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(node->getAttr(Key::fc), "AB01EF");
}

}  // namespace
