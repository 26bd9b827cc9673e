// Node properties, bodies, child lists, file links and copies between documents.
#include "store/node.h"

#include <wx/filefn.h>

#include "html/htmltoplain.h"
#include "store/documentlinks.h"
#include "testsupport/store.h"

namespace {

// A new document without a file, made afresh for each test, with its node 2 as the page under
// test. The document owns the page, so the pointer holds as long as `doc` does.
class NodeOps : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    doc = std::make_unique<Database>(defaults.get());
    doc->initNew();
    page = doc->getNode(2);
  }
  std::unique_ptr<Database> doc;
  Node* page = nullptr;
};

TEST_F(NodeOps, MissingValuesFallBackToTheProject) {
  doc->setProjectAttr(Key::bg, "FFFFFF");
  EXPECT_EQ(page->getAttr(Key::bg), "FFFFFF");
  page->setColour(Key::bg, RgbColour(0, 0x80, 0xFF));
  EXPECT_EQ(page->getAttr(Key::bg), "0080FF");
  EXPECT_EQ(page->getColour(Key::bg), RgbColour(0, 0x80, 0xFF));
  // Cleared by hand, so that the exact comparison below shows which flags removeAttr sets.
  page->state = 0;
  page->removeAttr(Key::bg);
  EXPECT_EQ(page->state, Node::HeaderChanged);
  EXPECT_EQ(page->getAttr(Key::bg), "FFFFFF");
  page->state = 0;
  page->removeAttr(Key::bg);  // nothing there any more
  EXPECT_EQ(page->state, 0);
  // Neither the header nor the project has this key, which gives an empty text and, read as a
  // colour, one that is not Ok.
  EXPECT_EQ(page->getAttr(Key::Nhi), "");
  EXPECT_FALSE(page->getColour(Key::Nhi).IsOk());
}

TEST_F(NodeOps, TypedValues) {
  page->setInt(Key::Fsize, -1);
  EXPECT_EQ(page->getAttr(Key::Fsize), "-1");
  EXPECT_EQ(page->getInt(Key::Fsize), -1);
  // The last case tells the two readers apart: 4000000000 is above the largest int32_t,
  // 2147483647, so getInt gives 0, while it still fits in 32 unsigned bits. Text after the digits
  // makes both give 0.
  struct Case {
    const char* text;
    int32_t asInt;
    uint32_t asULong;
  } cases[] = {{"42", 42, 42}, {"  42", 42, 42}, {"42px", 0, 0}, {"", 0, 0}, {"4000000000", 0, 4000000000u}};
  for (const Case& c : cases) {
    page->setAttr(Key::sz, c.text);
    EXPECT_EQ(page->getInt(Key::sz), c.asInt) << c.text;
    EXPECT_EQ(page->getULong(Key::sz), c.asULong) << c.text;
  }
  page->setIntList(Key::scr, {});
  EXPECT_EQ(page->getAttr(Key::scr), "");
  EXPECT_TRUE(page->getIntList(Key::scr).empty());
  page->setIntList(Key::scr, {3, -4});
  EXPECT_EQ(page->getAttr(Key::scr), "3,-4");
  // Not the form setIntList writes, so it takes the slower reading: blanks around a number are
  // skipped, the blank item counts as 0, and the last comma adds no item.
  page->setAttr(Key::grpexp, " 5 , ,7,");
  EXPECT_EQ(page->getIntList(Key::grpexp), (std::vector<int32_t>{5, 0, 7}));
  // Filled with 9 to show that both places are written; the limit of 2 leaves the third item, 7,
  // unread.
  int32_t values[2] = {9, 9};
  EXPECT_EQ(page->getIntArray(Key::grpexp, values, 2), 2);
  EXPECT_EQ(values[0], 5);
  EXPECT_EQ(values[1], 0);
  page->setParent(7);
  EXPECT_EQ(page->getParent(), 7);
  page->setMime("text/plain");
  EXPECT_EQ(page->getAttr(Key::m), "text/plain");
}

TEST_F(NodeOps, EditChildren) {
  // Each row is the list before, the child, the operation, the other id and the list after. The
  // operations are given as bare numbers, so the test also holds the values of ChildEdit in place.
  // Id 9 is in no list: inserting before it puts the child last. The final two rows move a child
  // past an end of the list, which changes nothing.
  struct Case {
    const char* before;
    int32_t child;
    int op;
    int32_t other;
    const char* after;
  } cases[] = {
      {"", 5, 1, 0, "5"},          {"1,2", 5, 0, 0, "5,1,2"},     {"1,2", 5, 1, 0, "1,2,5"},
      {"1,2,3", 3, 2, 0, "1,3,2"}, {"1,2,3", 1, 3, 0, "2,1,3"},   {"1,2,3", 5, 4, 2, "1,5,2,3"},
      {"1,2", 5, 4, 9, "1,2,5"},   {"1,2,3", 5, 5, 2, "1,2,5,3"}, {"1,2,3", 2, 6, 0, "1,3"},
      {"1,2,3", 1, 2, 0, "1,2,3"}, {"1,2,3", 3, 3, 0, "1,2,3"},
  };
  for (const Case& c : cases) {
    // Also drops the edited list left by an earlier row, so each row starts from its own text.
    page->setAttr(Key::ch, c.before);
    page->state = 0;
    int32_t count = page->editChildren(c.child, c.op, c.other);
    // This read writes the edited list into the header, so the text is compared here, and the
    // count below is checked against a list read back from that text.
    EXPECT_EQ(page->getAttr(Key::ch), c.after) << c.before << " op " << c.op;
    EXPECT_EQ(count, int32_t(page->getIntList(Key::ch).size()));
    EXPECT_EQ(page->state, Node::HeaderChanged);  // written back even when unchanged
  }
}

TEST_F(NodeOps, SettingBodiesUpdatesSizeTimeAndState) {
  page->state = 0;
  // An old time set by hand, so that the new one is sure to differ without waiting for the clock.
  page->setAttr(Key::s, "2000-01-01 00:00:00");
  page->state = 0;
  // Five bytes remain: "caf" is three, the accented letter two, and the NUL and "tail" are cut
  // off. "sz" counts bytes, not characters.
  page->setBodyText(wxString::FromUTF8("caf\xC3\xA9") + wxUniChar(0) + "tail");
  EXPECT_EQ(page->body(), "caf\xC3\xA9");
  EXPECT_EQ(page->getSize(), 5u);
  EXPECT_EQ(page->bodyLength, 5);
  EXPECT_NE(page->getAttr(Key::s), "2000-01-01 00:00:00");
  EXPECT_EQ(page->state, Node::BodyChanged | Node::HeaderChanged);
  // The length is passed, so here the NUL at the start is part of the body and does not end it.
  page->setBodyBuffer("\0\1\2", 3);
  EXPECT_EQ(page->body(), std::string("\0\1\2", 3));
  page->setBodyBytes("abc");
  EXPECT_EQ(page->getSize(), 3u);

  // A changed body stays through releaseBody; dropBody forgets it.
  page->releaseBody();
  EXPECT_TRUE(page->bodyData.has_value());
  // BodyChanged alone, so that dropBody has to bring the state to exactly 0.
  page->state = Node::BodyChanged;
  page->dropBody();
  EXPECT_FALSE(page->bodyData.has_value());
  EXPECT_EQ(page->state, 0);
  // An emptied body is a change of the body that the next save stores.
  page->clearBody();
  EXPECT_EQ(page->body(), "");
  EXPECT_EQ(page->getSize(), 0u);
  // The header is changed as well: dropBody left "sz" at 3, so clearBody had to set it to 0.
  EXPECT_EQ(page->state, Node::BodyChanged | Node::HeaderChanged);
}

TEST_F(NodeOps, AClearedBodyStaysEmptyAfterSaveAndReopen) {
  wxString path = scratch.file("cleared.vesk");
  // Kept as a number, since the node objects go away with each document; the id finds the same
  // node again in the next one.
  int32_t id;
  {
    auto saved = newSavedDocument(path);
    Node* node = saved->newNode(1);
    // Puts the new node into the root's child list, which the test does itself after newNode.
    saved->getNode(1)->editChildren(node->id, ChildEdit::append, 0);
    node->setBodyText("<p>old text</p>");
    id = node->id;
    ASSERT_TRUE(saved->saveAll());
  }
  {
    Database reopened(defaults.get());
    ASSERT_EQ(reopened.open(path), 0);
    Node* node = reopened.getNode(id);
    ASSERT_EQ(node->body(), "<p>old text</p>");
    // The order matters: dropBody takes BodyChanged away, so after clearBody it would undo the
    // change that the save must store.
    node->dropBody();
    node->clearBody();
    ASSERT_TRUE(reopened.saveAll());
  }
  // A third document object, so that the empty body is read from the file and not from memory.
  Database again(defaults.get());
  ASSERT_EQ(again.open(path), 0);
  EXPECT_EQ(again.getNode(id)->body(), "");
  EXPECT_EQ(again.getNode(id)->getSize(), 0u);
}

TEST_F(NodeOps, BodiesFromFilesAndObjectData) {
  wxString path = scratch.file("photo.png");
  // The length is given because the data ends in two NUL bytes, which a plain C string would lose:
  // 8 bytes of signature and 2 more make 10.
  writeFile(path, std::string("\x89PNG\r\n\x1a\n\0\0", 10));
  Node* obj = doc->newObject("");
  obj->state = 0;
  // A file that cannot be read must leave state, body and "ref" as newObject made them.
  EXPECT_FALSE(obj->setBodyFromFile(scratch.file("missing.png")));
  EXPECT_EQ(obj->state, 0);
  EXPECT_FALSE(obj->bodyData.has_value());
  EXPECT_EQ(obj->getAttr(Key::ref), "0");
  ASSERT_TRUE(obj->setBodyFromFile(path));
  EXPECT_EQ(obj->body().size(), 10u);
  EXPECT_EQ(obj->getAttr(Key::sz), "10");
  EXPECT_EQ(obj->getAttr(Key::m), "image/png");
  EXPECT_EQ(obj->getAttr(Key::fname), "photo.png");
  EXPECT_EQ(obj->getAttr(Key::ref), "1");
  EXPECT_TRUE(obj->state & Node::BodyChanged);

  Node* other = doc->newObject("");
  // An extension with no known type gives the general binary type, and the name is kept as given.
  other->setObjectData(std::string(300, 'z'), "notes.unknownext");
  EXPECT_EQ(other->getAttr(Key::sz), "300");
  EXPECT_EQ(other->getAttr(Key::m), "application/octet-stream");
  EXPECT_EQ(other->getAttr(Key::fname), "notes.unknownext");
  EXPECT_EQ(other->getAttr(Key::ref), "1");
}

TEST_F(NodeOps, TextViewsOfABody) {
  // Written as two literals because a hex escape takes in each hex digit that follows, and "b" is
  // one: joined, it would be read as part of the escape.
  std::string nbsp =
      "a\xC2\xA0"
      "b";
  page->setBodyBytes(nbsp);
  EXPECT_EQ(page->bodyText(), "a b");
  // bodyText replaces the space in its own copy of the text. The body is still loaded after it, as
  // an unsaved change is not released.
  EXPECT_EQ(page->body(), nbsp);  // the stored body keeps its no-break space

  // Bytes that are not UTF-8 decode with replacement characters, never to nothing.
  page->setBodyBytes("Caf\xE9!");
  // E9 opens a sequence of three bytes in UTF-8, but "!" cannot continue one, so the single byte
  // becomes U+FFFD and the "!" stays.
  EXPECT_EQ(page->bodyText(), wxString::FromUTF8("Caf\xEF\xBF\xBD!"));

  page->setBodyText("<p>Hello <b>world</b></p><p>second</p>");
  wxString plain = page->plainText();
  EXPECT_TRUE(plain.Contains("Hello world")) << plain;
  EXPECT_FALSE(plain.Contains("<b>"));
  EXPECT_TRUE(plain.Contains("second"));

  page->setMime("text/plain");
  page->setBodyText("<b>kept</b>");
  EXPECT_EQ(page->plainText(), "<b>kept</b>");

  // The type must be set back first: "text/plain" is tested before the url, and the page would
  // still give its text.
  page->setMime("text/html");
  page->setAttr(Key::url, "http://example.com/");
  EXPECT_EQ(page->plainText(), "");
}

TEST_F(NodeOps, OutlinerPagesConvertInOutlinerMode) {
  std::string html = "<div class=\"_node_\">Topic<div class=\"_body_\">Detail</div></div>";
  HtmlToPlain outline(true), flat(false);
  outline.parse(html);
  flat.parse(html);
  // Makes sure the sample comes out differently in the two modes; otherwise the comparisons below
  // would pass whichever mode was used.
  ASSERT_NE(outline.result, flat.result);
  page->setBodyBytes(html);
  // A value that is not empty is enough to choose the outline mode, and the empty one set further
  // down goes back to the flat mode.
  page->setAttr(Key::ol, "N");
  EXPECT_EQ(page->plainText(), wxString::FromUTF8(outline.result.c_str()));
  page->setAttr(Key::ol, "");
  EXPECT_EQ(page->plainText(), wxString::FromUTF8(flat.result.c_str()));
}

TEST_F(NodeOps, LocalPathOfUrl) {
  wxMkdir(scratch.file("docs"));
  // The name is set without saving, as relative links need just the folder of the document, here
  // "docs".
  doc->fileName = scratch.file("docs/notes.vesk");
  // A drive letter or a further slash makes a path absolute; the others start from "docs". A "~."
  // goes one folder up: "sub/~./~./top.txt" enters "sub", returns to "docs" and ends beside it.
  // Links of another form have no local path and give an empty one.
  struct Case {
    wxString url;
    wxString path;
  } cases[] = {
      {"file:///C:/data/a.pdf", "C:/data/a.pdf"},
      {"file:////srv/share/a.pdf", "/srv/share/a.pdf"},
      {"file:///a.pdf", scratch.file("docs/a.pdf")},
      {"file:///sub/./b.txt", scratch.file("docs/sub/b.txt")},
      {"file:///~./up.txt", scratch.file("up.txt")},
      {"file:///sub/~./~./top.txt", scratch.file("top.txt")},
      {"/file/a.png", ""},
      {"http://example.com/a.pdf", ""},
  };
  for (const Case& c : cases) {
    page->setAttr(Key::url, c.url);
    EXPECT_EQ(doc->localPathOfUrl(page), c.path) << c.url;
  }
  // A document without a file reads relative links against the current folder.
  doc->fileName.clear();
  page->setAttr(Key::url, "file:///x/y.txt");
  EXPECT_EQ(doc->localPathOfUrl(page), wxGetCwd() + "/x/y.txt");
}

// Two saved documents in the sibling folders "a" and "b", so that a relative link copied between
// them has to change, and a third document that has no file.
class NodeCopy : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    wxMkdir(scratch.file("a"));
    wxMkdir(scratch.file("b"));
    source = newSavedDocument(scratch.file("a/src.vesk"));
    dest = newSavedDocument(scratch.file("b/dst.vesk"));
    fresh = std::make_unique<Database>(defaults.get());
    fresh->initNew();
  }
  // The copy's url after copying a source node holding `url`.
  wxString copiedUrl(const wxString& url, Database* target) {
    Node* s = source->getNode(2);
    s->setAttr(Key::url, url);
    // With a null target the node is still made in `fresh`, but copyNodeData is told of no target
    // document.
    Node* d = (target ? target : fresh.get())->newNode(1);
    source->copyNodeData(s, d, target);
    return d->getAttr(Key::url);
  }
  std::unique_ptr<Database> source, dest, fresh;
};

TEST_F(NodeCopy, CopiesHeaderAndBodyButNotTreeState) {
  Node* s = source->getNode(2);
  s->setAttr(Key::cap, "Original");
  s->setAttr(Key::ch, "7,8");
  s->setAttr(Key::grpsel, "7");
  s->setAttr(Key::grpexp, "7");
  s->setBodyText("<p>body</p>");
  // After the save the body is no longer an unsaved change, so the copy can release it again, as
  // checked below.
  ASSERT_TRUE(source->saveAll());
  Node* d = dest->newNode(1);
  dest->getNode(1)->editChildren(d->id, ChildEdit::append, 0);
  source->copyNodeData(source->getNode(2), d, dest.get());
  EXPECT_EQ(d->getAttr(Key::cap), "Original");
  EXPECT_EQ(d->getAttr(Key::p), "1");
  // Looks into the header itself, as getAttr could answer with a project value. The lists name
  // nodes of the source, whose ids mean nothing in the other document.
  EXPECT_EQ(d->header->count(Key::ch), 0u);
  EXPECT_EQ(d->header->count(Key::grpsel), 0u);
  EXPECT_EQ(d->header->count(Key::grpexp), 0u);
  EXPECT_EQ(d->body(), "<p>body</p>");
  EXPECT_TRUE(d->state & Node::BodyChanged);
  EXPECT_FALSE(source->getNode(2)->bodyData.has_value());  // released again
  ASSERT_TRUE(dest->saveAll());
  Database check(defaults.get());
  ASSERT_EQ(check.open(dest->fileName), 0);
  EXPECT_EQ(check.getNode(d->id)->body(), "<p>body</p>");

  // A destination node without a parent of its own takes the source's.
  Node* orphan = dest->newNode(1);
  // newNode gave it the parent 1; taken out of the header here, so that the copy finds none.
  orphan->header->erase(Key::p);
  source->copyNodeData(source->getNode(2), orphan, dest.get());
  EXPECT_EQ(orphan->getAttr(Key::p), "1");
}

TEST_F(NodeCopy, RelativeFileLinksKeepPointingAtTheSameFile) {
  Node* s = source->getNode(2);
  for (wxString url : {"file:///pics/x.png", "file:///~./shared/y.pdf", "file:///./z.txt"}) {
    wxString inDest = copiedUrl(url, dest.get());
    EXPECT_TRUE(inDest.StartsWith("file:///~./")) << inDest;
    s->setAttr(Key::url, url);
    // Carries the copied link inside the destination, so that each document resolves its own form
    // of the link and the two paths can be compared.
    Node* probe = dest->newNode(1);
    probe->setAttr(Key::url, inDest);
    EXPECT_EQ(dest->localPathOfUrl(probe), source->localPathOfUrl(s)) << url << " -> " << inDest;
  }
  // Seen from "b", the file is one folder up and then down through "a", hence the "~./a" before
  // the old path.
  EXPECT_EQ(copiedUrl("file:///pics/x.png", dest.get()), "file:///~./a/pics/x.png");
  EXPECT_EQ(copiedUrl("/file/pics/x.png", dest.get()), "/file/~./a/pics/x.png");
}

TEST_F(NodeCopy, LinksIntoAnUnsavedDocumentBecomeAbsolute) {
  EXPECT_EQ(copiedUrl("file:///pics/x.png", fresh.get()), "file:///" + scratch.file("a/pics/x.png"));
  EXPECT_EQ(copiedUrl("file:///pics/x.png", nullptr), "file:///" + scratch.file("a/pics/x.png"));
  // A parent step still leads to the same file once the link is absolute.
  wxString url = copiedUrl("file:///~./shared/y.pdf", fresh.get());
  // The parent step is worked out against "a" and is gone from the link: up from "a", then
  // "shared/y.pdf".
  EXPECT_EQ(url, "file:///" + scratch.file("shared/y.pdf"));
  Node* probe = fresh->newNode(1);
  probe->setAttr(Key::url, url);
  EXPECT_EQ(fresh->localPathOfUrl(probe), scratch.file("shared/y.pdf"));
}

TEST_F(NodeCopy, AbsoluteAndOtherLinksAreCopiedAsTheyAre) {
  // None of these depends on the folder of the document, so the text must come through unchanged.
  for (wxString url :
       {"file:///C:/x.png", "file:////srv/x.png", "/file//srv/x.png", "http://a.example/x", "node:12"})
    EXPECT_EQ(copiedUrl(url, dest.get()), url);
}

// A source whose file another process holds past the busy time-out gives no
// copy: the destination node stays as it was, and no stored object is made
// for a link. A body that reads as empty (no row yet, an empty stored body)
// is copied like any other, and once the file is free the same copies work.
TEST_F(NodeCopy, ABodyThatCannotBeReadIsNoCopyAndAnEmptyOneIs) {
  Node* s = source->getNode(2);
  s->setAttr(Key::cap, "Stored");
  s->setBodyText("<p>stored</p>");
  Node* emptyPage = source->newNode(1);
  emptyPage->setAttr(Key::cap, "Empty");
  Node* object = source->newObject("image/png");
  object->setObjectData(std::string("\x89PNG bytes", 10), "pic.png");
  ASSERT_TRUE(source->saveAll());  // frees the bodies: the next read goes to the file
  for (Node* n : {s, emptyPage, object}) ASSERT_FALSE(n->getAttr(Key::m).empty());  // headers in memory
  Node* unsaved = source->newNode(1);  // no row yet: an empty body without a read
  unsaved->setAttr(Key::cap, "Unsaved");
  auto objectsOfDest = [&] {
    int n = 0;
    for (auto& [nodeId, node] : dest->nodes) n += node->type == kBlockObject;
    return n;
  };
  Node* d = dest->newNode(1);
  d->setAttr(Key::cap, "Mine");
  // Copied before the attempts, so that both refused copies are compared with the same untouched
  // node.
  const NodeHeader headerBefore = *d->header;
  const uint8_t stateBefore = d->state;
  {
    SqliteLockHolder holder(source->fileName, "begin exclusive;");
    // Without this wait the copies could read the file before the lock is taken, and would
    // succeed.
    ASSERT_TRUE(holder.waitUntilHeld());
    // The empty page is refused too: its row exists, so that its body is empty can be learned only
    // by reading the file.
    for (Node* unreadable : {s, emptyPage}) {
      EXPECT_FALSE(source->copyNodeData(unreadable, d, dest.get())) << unreadable->id;
      EXPECT_EQ(*d->header, headerBefore) << "no header taken";
      EXPECT_EQ(d->state, stateBefore) << "no body taken";
      // The refusal concerns the source; the destination node must still have its own, empty and
      // readable body.
      ASSERT_NE(d->readableBody(), nullptr);
      EXPECT_EQ(*d->readableBody(), "");
    }
    Node* fromUnsaved = dest->newNode(1);
    EXPECT_TRUE(source->copyNodeData(unsaved, fromUnsaved, dest.get()));
    EXPECT_EQ(fromUnsaved->getAttr(Key::cap), "Unsaved");

    DatabaseLinkCopy links(source.get(), dest.get());
    // Returns 0 for no copy, and unreadableObject tells that the cause was a failed read.
    EXPECT_EQ(links.copyObject(object->id, "image/png"), 0);
    EXPECT_TRUE(links.unreadableObject());
    EXPECT_EQ(objectsOfDest(), 0) << "no empty object in the copy's place";
  }
  EXPECT_TRUE(source->copyNodeData(s, d, dest.get()));
  EXPECT_EQ(d->getAttr(Key::cap), "Stored");
  EXPECT_EQ(d->body(), "<p>stored</p>");
  Node* fromEmpty = dest->newNode(1);
  EXPECT_TRUE(source->copyNodeData(emptyPage, fromEmpty, dest.get()));
  EXPECT_EQ(fromEmpty->getAttr(Key::cap), "Empty");
  EXPECT_EQ(fromEmpty->body(), "");
  // A new object for the second try, as the first one has already reported an unreadable object.
  DatabaseLinkCopy links(source.get(), dest.get());
  const int32_t copied = links.copyObject(object->id, "image/png");
  ASSERT_NE(copied, 0);
  EXPECT_FALSE(links.unreadableObject());
  EXPECT_EQ(dest->getNode(copied)->body(), std::string("\x89PNG bytes", 10));
  // The sqlite3 command line reads the copies from the saved file.
  ASSERT_TRUE(dest->saveAll());
  // One row in the saved file: the successful copy, with nothing left over from the refused one.
  EXPECT_EQ(sqliteQuery(dest->fileName, "select count(*) from block where type=2"), "1\n");
  EXPECT_EQ(sqliteQuery(dest->fileName, "pragma integrity_check"), "ok\n");
}

}  // namespace
