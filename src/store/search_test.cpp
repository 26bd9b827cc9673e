// Searching captions and plain texts over a subtree.
#include "store/search.h"

#include <functional>

#include "testsupport/locale.h"
#include "testsupport/store.h"

namespace {

// Ends in a slash, so a file name can be appended to it directly.
const std::string testdata = std::string(QUENVEL_SOURCE_DIR) + "/src/store/testdata/";

// Each test gets a new document filled by initNew. The first page that textPage adds to it has id
// 4, and the expectations with literal ids ("4:1:...") depend on that: a page created earlier in
// such a test would shift them.
class DocumentSearch : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // The limit has to be above zero for tests that look below the start node: with 0, even an
    // empty hit list counts as full and no child is visited.
    settings->set("maxSearchCount", "100");
    doc = std::make_unique<Database>(defaults.get());
    doc->initNew();
  }
  // A plain-text page under `parent`.
  Node* textPage(Node* parent, const wxString& caption, const wxString& text) {
    Node* n = doc->newNode(parent->id);
    // The search reaches children through the parent's child list alone, so without this entry a
    // page would be found only when the search starts at it.
    parent->editChildren(n->id, ChildEdit::append, 0);
    n->setAttr(Key::cap, caption);
    // As plain text the body is searched exactly as given; as HTML, anything looking like a tag
    // would be left out.
    n->setMime("text/plain");
    n->setBodyText(text);
    return n;
  }
  // "node id:hit number:snippet" of every hit.
  static std::vector<std::string> describe(const std::vector<SearchHit>& hits) {
    // A caption hit has number -1 and no snippet, so it ends in a colon, as in "4:-1:".
    std::vector<std::string> out;
    for (const SearchHit& h : hits)
      out.push_back(std::to_string(h.node->id) + ":" + std::to_string(h.hitNumber) + ":" +
                    h.snippet.ToStdString());
    return out;
  }
  std::unique_ptr<Database> doc;
};

// The order is pre-order: the caption of a node, its text hits numbered from 1, then its children,
// before the next sibling. Both snippets of the first page are the whole text, since the second
// "apple" starts at character 15 and the default context of 15 just reaches back to the beginning.
TEST_F(DocumentSearch, CaptionHitThenNumberedTextHitsThenChildren) {
  Node* root = doc->getNode(1);
  Node* a = textPage(root, "Apple notes", "one apple, two apples");
  Node* b = textPage(a, "child", "apple pie");
  textPage(root, "other", "no fruit here");
  std::vector<SearchHit> hits = doc->search(root, "apple", false);
  EXPECT_EQ(describe(hits), (std::vector<std::string>{
                                std::to_string(a->id) + ":-1:",
                                std::to_string(a->id) + ":1:one apple, two apples",
                                std::to_string(a->id) + ":2:one apple, two apples",
                                std::to_string(b->id) + ":1:apple pie",
                            }));
  // Case-sensitive: "Apple" only in the caption.
  EXPECT_EQ(describe(doc->search(root, "Apple", true)),
            (std::vector<std::string>{std::to_string(a->id) + ":-1:"}));
}

// The first snippet ends after 15 characters of context, " WORD and some ", with its trailing
// space. The second hit starts at character 14 and has 5 characters after it, so its snippet is
// the whole text.
TEST_F(DocumentSearch, CaseInsensitiveKeepsTheTextsOwnCase) {
  Node* n = textPage(doc->getNode(1), "lower caption", "Some WORD and some word");
  auto hits = describe(doc->search(n, "SOME", false));
  EXPECT_EQ(hits, (std::vector<std::string>{"4:1:Some WORD and some ", "4:2:Some WORD and some word"}));
  EXPECT_EQ(describe(doc->search(n, "CAPTION", false)), (std::vector<std::string>{"4:-1:"}));
}

TEST_F(DocumentSearch, CaseIsFoldedTheSameInEveryLocale) {
  // The literal is split after \x9F because a hex escape takes every hex digit that follows, and
  // the "e" of the word would become part of it.
  Node* n = textPage(doc->getNode(1), wxString::FromUTF8("\xC3\x84rger"),
                     wxString::FromUTF8("\xC3\xA4rger, \xC3\x84RGER; Stra\xC3\x9F"
                                        "e, STRASSE, \xE1\xBA\x9E"));
  const std::string id = std::to_string(n->id);
  settings->set("searchResultLen", "100");  // every snippet is the whole text
  inEveryLocale([&] {
    // The expected text goes through the same ToStdString conversion as the snippets, so the
    // comparison itself does not depend on the locale being tried.
    EXPECT_EQ(describe(doc->search(n, wxString::FromUTF8("\xC3\xA4RGER"), false)),
              (std::vector<std::string>{id + ":-1:", id + ":1:" + n->plainText().ToStdString(),
                                        id + ":2:" + n->plainText().ToStdString()}));
    // Simple folding: the sharp s finds its capital, not "SS".
    EXPECT_EQ(doc->search(n, wxString::FromUTF8("\xC3\x9F"), false).size(), 2u);
    // Only the second word of the text is in capitals throughout; the caption has just its first
    // letter so.
    EXPECT_EQ(doc->search(n, wxString::FromUTF8("\xC3\x84RGER"), true).size(), 1u);
  });
}

TEST_F(DocumentSearch, SnippetsStopAtLineFeedsAndUseTheContextLength) {
  Node* n = textPage(doc->getNode(1), "t", "first line\nfind me here in the middle of a long line\nlast");
  // Default context 15 (also for 0): after a line feed the snippet starts at the occurrence.
  settings->set("searchResultLen", "0");
  EXPECT_EQ(describe(doc->search(n, "find", false)), (std::vector<std::string>{"4:1:find me here in the"}));
  EXPECT_EQ(describe(doc->search(n, "first", false)), (std::vector<std::string>{"4:1:first line"}));
  // The 15 characters before "middle" are "me here in the ", and the 15 after it end exactly at
  // the line feed.
  EXPECT_EQ(describe(doc->search(n, "middle", false)),
            (std::vector<std::string>{"4:1:me here in the middle of a long line"}));
  settings->set("searchResultLen", "3");
  EXPECT_EQ(describe(doc->search(n, "middle", false)), (std::vector<std::string>{"4:1:he middle of"}));
  // A line feed directly before the hit and the end of the text directly after it leave no context
  // on either side.
  EXPECT_EQ(describe(doc->search(n, "last", false)), (std::vector<std::string>{"4:1:last"}));
}

TEST_F(DocumentSearch, LimitIsTestedOnlyBeforeDescending) {
  Node* top = textPage(doc->getNode(1), "x", "x x");
  textPage(top, "x", "x");
  settings->set("maxSearchCount", "1");
  // Caption and both text hits of the start node; the child is not searched.
  EXPECT_EQ(doc->search(top, "x", false).size(), 3u);
  // The start node is searched before the limit is looked at, so even 0 gives its three hits.
  settings->set("maxSearchCount", "0");
  EXPECT_EQ(doc->search(top, "x", false).size(), 3u);
  // Three hits are below 4, so the child is entered, and both its caption and its text are added
  // although that goes past the limit.
  settings->set("maxSearchCount", "4");
  EXPECT_EQ(doc->search(top, "x", false).size(), 5u);
}

TEST_F(DocumentSearch, HtmlPagesAreSearchedAsPlainTextAndLinksNotAtAll) {
  Node* root = doc->getNode(1);
  Node* html = doc->newNode(1);
  root->editChildren(html->id, ChildEdit::append, 0);
  html->setBodyText("<p>bold <b>move</b></p>");
  // The body does contain "move", so the address set below is the only thing that can keep this
  // page out of the hits.
  Node* link = textPage(root, "bookmark", "move");
  link->setMime("text/html");
  link->setAttr(Key::url, "http://example.com/");
  EXPECT_EQ(describe(doc->search(root, "<b>", false)), std::vector<std::string>{});
  auto hits = doc->search(root, "move", false);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].node, html);
}

// A search keeps each page's plain text for the next one; whatever changes
// the text in between (an edit saved from the page, a paste of a copied
// node, a discarded edit, an emptied bookmark, a new type, a deletion) makes
// the next search see the new text and not the old.
TEST_F(DocumentSearch, ARepeatedSearchSeesEveryChangeOfTheText) {
  // Each row is one way to change a page whose saved text is "alpha words"; oldHits and newHits
  // are the hits then expected for "alpha" and "omega".
  struct Change {
    const char* name;
    std::function<void(Database&, Node*)> apply;
    size_t oldHits, newHits;
  } changes[] = {
      {"edit", [](Database&, Node* n) { n->setBodyText("<p>omega words</p>"); }, 0, 1},
      {"bytes", [](Database&, Node* n) { n->setBodyBytes("<p>omega words</p>"); }, 0, 1},
      {"paste",
       [](Database&, Node* n) {
         std::string copy = "<p>omega words</p>";
         n->setBodyBuffer(copy.data(), copy.size());
       },
       0, 1},
      {"saved edit",
       [](Database& d, Node* n) {
         n->setBodyText("<p>omega words</p>");
         // A failing ASSERT returns from this lambda only; the checks after apply still run.
         ASSERT_TRUE(d.saveAll());
       },
       0, 1},
      {"emptied", [](Database&, Node* n) { n->clearBody(); }, 0, 0},
      {"edit searched, then discarded",
       [](Database& d, Node* n) {
         n->setBodyText("<p>omega words</p>");
         // Searching the unsaved edit gives its text the chance to be kept. After dropBody the
         // saved body counts again, so "alpha" must be found and "omega" must not.
         EXPECT_EQ(d.search(n, "omega", false).size(), 1u);
         n->dropBody();
       },
       1, 0},
      {"now plain text", [](Database&, Node* n) { n->setMime("text/plain"); }, 1, 0},
      {"now a link", [](Database&, Node* n) { n->setAttr(Key::url, "http://example.com/"); }, 0, 0},
  };
  int round = 0;
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    // A database of its own for each row, so no text kept in one round can influence the next.
    Database saved(defaults.get());
    saved.initNew();
    saved.fileName = scratch.file(wxString::Format("kept%d.vesk", ++round));
    Node* page = saved.getNode(2);
    page->setBodyText("<p>alpha words</p>");
    // Saved first, so that the discarded edit has a stored body to fall back to.
    ASSERT_TRUE(saved.saveAll());
    // This search is what fills the kept texts; without it the change would have nothing outdated
    // to expose.
    ASSERT_EQ(saved.search(page, "alpha", false).size(), 1u);
    ASSERT_GT(saved.plainTexts.bytes(), 0u);  // kept
    change.apply(saved, page);
    EXPECT_EQ(saved.search(page, "alpha", false).size(), change.oldHits);
    EXPECT_EQ(saved.search(page, "omega", false).size(), change.newHits);
    // Plain text now: the tags themselves are text.
    if (std::string(change.name) == "now plain text") {
      EXPECT_EQ(saved.search(page, "<p>", false).size(), 1u);
    }
    saved.getNode(1)->editChildren(page->id, ChildEdit::remove, 0);
    saved.deleteNodes({page->id});
    EXPECT_EQ(saved.plainTexts.bytes(), 0u);  // a deleted node's text is not kept
    EXPECT_EQ(saved.search(saved.getNode(1), "words", false).size(), 0u);
  }
}

// What is never kept: a body read from an external file (it can change on
// disk under the same body version) and a stored body that did not inflate.
TEST_F(DocumentSearch, ExternalAndDamagedBodiesAreReadAgainEachTime) {
  doc->fileName = scratch.file("outside.vesk");
  Node* page = textPage(doc->getNode(1), "file", "");
  page->setAttr(Key::url, "file:///outside.txt");  // beside the document
  page->setAttr(Key::editable, "1");
  ASSERT_TRUE(doc->saveAll());
  Database reopened(defaults.get());
  ASSERT_EQ(reopened.open(doc->fileName), 0);
  // From here on the page is the reopened document's node, looked up by the id of the first one.
  page = reopened.getNode(page->id);
  writeFile(scratch.file("outside.txt"), "alpha words");
  EXPECT_EQ(reopened.search(page, "alpha", false).size(), 1u);
  // Only the file changes and the node is not touched, so a kept text would still answer "alpha".
  writeFile(scratch.file("outside.txt"), "omega words");
  EXPECT_EQ(reopened.search(page, "alpha", false).size(), 0u);
  EXPECT_EQ(reopened.search(page, "omega", false).size(), 1u);
  EXPECT_EQ(reopened.plainTexts.bytes(), 0u);

  wxString damagedPath = scratch.file("damaged.vesk");
  sqliteScript(damagedPath, testdata + "damaged.sql");
  Database damaged(defaults.get());
  ASSERT_EQ(damaged.open(damagedPath), 0);
  // A body that does not inflate cannot be read: no hit in the part that did.
  EXPECT_EQ(damaged.search(damaged.getNode(5), "This is a lon", false).size(), 0u);
  EXPECT_EQ(damaged.plainTexts.bytes(), 0u);
}

TEST_F(DocumentSearch, ACycleInTheOutlineEnds) {
  wxString path = scratch.file("cycle.vesk");
  sqliteScript(path, testdata + "damaged.sql");
  Database damaged(defaults.get());
  ASSERT_EQ(damaged.open(path), 0);
  std::vector<SearchHit> hits = damaged.search(damaged.getNode(1), "needle", false);
  // Each node is reported once, although node 2 can be reached again from node 3.
  EXPECT_EQ(describe(hits), (std::vector<std::string>{"2:1:alpha needle", "3:1:beta needle"}));

  std::vector<int32_t> subtree;
  damaged.collectSubtree(1, subtree);
  EXPECT_EQ(subtree, (std::vector<int32_t>{1, 2, 3, 4}));
  // The second argument is the ancestor. Because of the cycle 2 also lies below 3, while 1 is not
  // below 2, and 5 is outside the tree of 1.
  EXPECT_TRUE(damaged.isDescendant(3, 1));
  EXPECT_TRUE(damaged.isDescendant(2, 3));
  EXPECT_FALSE(damaged.isDescendant(1, 2));
  EXPECT_FALSE(damaged.isDescendant(5, 1));
  // The second id comes back for a node in its subtree, and 1 for a node outside it.
  EXPECT_EQ(damaged.groupForNode(3, 2), 2);
  EXPECT_EQ(damaged.groupForNode(5, 2), 1);
  damaged.deleteNodes(subtree);
  ASSERT_TRUE(damaged.saveAll());
  // Read from the file itself, to show that the deletion was stored and spared the nodes outside
  // the subtree.
  EXPECT_EQ(sqliteQuery(path, "select id from block order by id"), "5\n6\n");
}

TEST_F(DocumentSearch, SubtreeWalksOnAHealthyOutline) {
  Node* root = doc->getNode(1);
  Node* a = textPage(root, "a", "");
  Node* b = textPage(a, "b", "");
  Node* c = textPage(root, "c", "");
  std::vector<int32_t> ids;
  doc->collectSubtree(1, ids);
  // Pre-order again: b, the child of a, comes before c, the sibling of a. Node 2 is there from
  // initNew.
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, a->id, b->id, c->id}));
  ids.clear();
  doc->collectSubtree(b->id, ids);
  EXPECT_EQ(ids, (std::vector<int32_t>{b->id}));
  // A node is not its own descendant, yet groupForNode below counts a node as belonging to its own
  // group.
  EXPECT_FALSE(doc->isDescendant(a->id, a->id));
  EXPECT_TRUE(doc->isDescendant(b->id, 1));
  EXPECT_EQ(doc->groupForNode(b->id, a->id), a->id);
  EXPECT_EQ(doc->groupForNode(a->id, a->id), a->id);
  EXPECT_EQ(doc->groupForNode(c->id, a->id), 1);
  EXPECT_EQ(doc->groupForNode(c->id, 1), 1);
}

}  // namespace
