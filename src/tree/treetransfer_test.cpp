#include <wx/clipbrd.h>

#include <atomic>
#include <thread>

#include "core/scopedglobal.h"
#include "store/docmanager.h"
#include "store/node.h"
#include "tree/nodedataobject.h"
#include "testsupport/window/treecommands.h"
#include "tree/treedrag.h"
#include "testsupport/window/clipboard.h"
#include "testsupport/window/program.h"

namespace {

// The node commands' outline root(a(a1(x) a2 a3) b(b1) c) in a window that
// the registry knows, so that records name its document by serial.
class TreeTransferTest : public TreeCommandsTest {
 protected:
  void SetUp() override {
    TreeCommandsTest::SetUp();
    registry.addWindow(main);
    registry.setDocument(main, &db);
  }
  void TearDown() override {
    registry.removeWindow(main);
    TreeCommandsTest::TearDown();
  }
  // The context menu's cut and paste, as its entries send them: each on the
  // item right-clicked.
  void cut(const std::string& name) {
    tree->contextItem = item(name);
    send(treecmd::cutNode);
  }
  void pasteOn(const std::string& name, int command) {
    tree->contextItem = item(name);
    send(command);
  }
  bool clipboardHoldsNode() {
    if (!wxTheClipboard->Open()) return false;
    bool held = wxTheClipboard->IsSupported(nodeTransferFormat());
    wxTheClipboard->Close();
    return held;
  }

  DocManager registry;
  ScopedGlobal<DocManager*> registrySwap{docManager, &registry};
};

struct MoveRow {
  const char* name;
  std::vector<const char*> expand;  // items expanded first
  const char* moved;
  const char* target;
  int position;  // 40 below, 41 above, 42 as child, 43 cancel
  const char* expected;
  bool toldDescendant = false;
};

void PrintTo(const MoveRow& row, std::ostream* out) { *out << row.name; }

const char* const kStart = "root(a(a1(x) a2 a3) b(b1) c)";

const MoveRow kMoves[] = {
    {"below a later sibling", {}, "a1", "a3", 40, "root(a(a2 a3 a1(x)) b(b1) c)"},
    {"above an earlier sibling", {}, "a3", "a1", 41, "root(a(a3 a1(x) a2) b(b1) c)"},
    {"above the first child of another parent", {"b"}, "c", "b1", 41, "root(a(a1(x) a2 a3) b(c b1))"},
    {"below the last child of another parent", {"b"}, "a2", "b1", 40, "root(a(a1(x) a3) b(b1 a2) c)"},
    {"as child of a collapsed node", {}, "a2", "b", 42, "root(a(a1(x) a3) b(a2 b1) c)"},
    {"as child of an expanded node", {"b"}, "a2", "b", 42, "root(a(a1(x) a3) b(a2 b1) c)"},
    {"as child of a leaf", {}, "a2", "c", 42, "root(a(a1(x) a3) b(b1) c(a2))"},
    {"as child of the root", {"a1"}, "x", "root", 42, "root(x a(a1 a2 a3) b(b1) c)"},
    {"out of a parent left without children", {"a1"}, "x", "c", 40, "root(a(a1 a2 a3) b(b1) c x)"},
    {"with its subtree", {}, "a", "c", 40, "root(b(b1) c a(a1(x) a2 a3))"},
    {"below itself", {}, "a2", "a2", 40, kStart},
    {"above itself", {}, "a2", "a2", 41, kStart},
    {"under itself", {}, "a2", "a2", 42, kStart},
    {"below the node before it", {}, "a2", "a1", 40, kStart},
    {"above the node after it", {}, "a2", "a3", 41, kStart},
    {"under its own parent", {}, "a2", "a", 42, kStart},
    {"below the root", {}, "a", "root", 40, kStart},
    {"above the root", {}, "a", "root", 41, kStart},
    {"cancelled", {}, "a2", "c", 43, kStart},
    {"under a child", {}, "a", "a2", 42, kStart, true},
    {"below a grandchild", {"a1"}, "a", "x", 40, kStart, true},
};

class TreeMoveTest : public TreeTransferTest, public ::testing::WithParamInterface<MoveRow> {};

// Cut on one item and paste on another, through the clipboard of the display.
TEST_P(TreeMoveTest, CutAndPasteMovesWithinTheDocument) {
  const MoveRow& row = GetParam();
  for (const char* name : row.expand) tree->Expand(item(name));
  tree->SelectItem(item(row.moved));
  cut(row.moved);
  ASSERT_TRUE(clipboardHoldsNode());
  EXPECT_EQ(outline(), kStart) << "a cut leaves the node in place";
  pasteOn(row.target, row.position);
  EXPECT_EQ(outline(), row.expected);
  EXPECT_EQ(messages, row.toldDescendant ? std::vector<wxString>{constantText("s.MoveToDescendant")}
                                         : std::vector<wxString>{});
  EXPECT_FALSE(clipboardHoldsNode()) << "a cut node is pasted once";
  expectInvariants();
  // The moved node's new item carries the selection; nothing else is selected.
  EXPECT_EQ(tree->nodeOf(tree->GetSelection()), nodes.at(row.moved));
  expectSavedStructure();
}

INSTANTIATE_TEST_SUITE_P(Rows, TreeMoveTest, ::testing::ValuesIn(kMoves));

TEST_F(TreeTransferTest, ACutNodePastesOnceAndAFailedPasteChangesNothing) {
  cut("a2");
  pasteOn("c", treecmd::pasteBelow);
  EXPECT_EQ(outline(), "root(a(a1(x) a3) b(b1) c a2)");
  pasteOn("b", treecmd::pasteChild);
  EXPECT_EQ(outline(), "root(a(a1(x) a3) b(b1) c a2)") << "the second paste finds nothing";
  // A cut node deleted before its paste is not found.
  cut("a3");
  tree->contextItem = item("a3");
  send(treecmd::deleteNode);
  pasteOn("c", treecmd::pasteBelow);
  EXPECT_EQ(outline(), "root(a(a1(x)) b(b1) c a2)");
  expectInvariants();
}

// Another program's clipboard holding the format, its bytes naming nothing
// here: a short buffer, and a whole record of a document that is not open.
TEST_F(TreeTransferTest, ForeignClipboardRecordsChangeNothing) {
  std::string unknown(16, '\0');
  NodeTransfer::node(db.serial + 1000, nodes["a2"]->id).writeTo(unknown.data());
  std::string ownButShort(16, '\0');
  NodeTransfer::node(db.serial, nodes["a2"]->id).writeTo(ownButShort.data());
  for (const std::string& bytes : {ownButShort.substr(0, 3), unknown, ownButShort.substr(0, 15)}) {
    ClipboardOffer offer(bytes, "QuenvelNode");
    ASSERT_TRUE(offer.ready);
    for (int command : {treecmd::pasteBelow, treecmd::pasteChild}) pasteOn("c", command);
    EXPECT_EQ(outline(), kStart) << bytes.size() << " bytes";
  }
  expectInvariants();
}

// Whole records offered by another program that name nodes of this very
// document: the style sheet, a stored object and a page no list holds (with
// this process's token, as a program that read an earlier offer could forge
// them), and a page of the outline under another process's token. None is
// pasted, and the saved file lists none of them anywhere.
TEST_F(TreeTransferTest, ForgedRecordsNamingNoPageOfTheOutlineArePastedNowhere) {
  Node* object = db.newObject("image/png");
  Node* styleSheet = db.getStyleNode();
  Node* loose = db.newNode(root->id);  // in no "ch"
  const NodeTransfer page = NodeTransfer::node(db.serial, nodes["a2"]->id);
  struct Forged {
    const char* what;
    NodeTransfer record;
  } forged[] = {
      {"the style sheet", NodeTransfer::node(db.serial, styleSheet->id)},
      {"a stored object", NodeTransfer::node(db.serial, object->id)},
      {"a page no list holds", NodeTransfer::node(db.serial, loose->id)},
      {"another process's page", {page.sourceDocument, page.kind, page.nodeId, page.item ^ 0x5A5A5A5Au}},
  };
  for (const Forged& f : forged) {
    std::string bytes(16, '\0');
    f.record.writeTo(bytes.data());
    ClipboardOffer offer(bytes, "QuenvelNode");
    ASSERT_TRUE(offer.ready) << f.what;
    for (int command : {treecmd::pasteBelow, treecmd::pasteAbove, treecmd::pasteChild}) pasteOn("c", command);
    EXPECT_EQ(outline(), kStart) << f.what;
  }
  expectInvariants();
  expectSavedStructure();
  // The saved lists are those in memory (checked above), and no list holds them.
  for (auto& [id, node] : db.nodes)
    for (int32_t child : node->getIntList(Key::ch))
      EXPECT_TRUE(child != object->id && child != styleSheet->id && child != loose->id)
          << "node " << child << " listed by " << id;
}

TEST_F(TreeTransferTest, AMoveOfANodeWithoutAnItemFindsItByItsId) {
  // b is collapsed: b1 has no item, as for a record kept while its item went.
  ASSERT_FALSE(item("b1").IsOk());
  tree->setPendingPaste(NodeTransfer::node(db.serial, nodes["b1"]->id), item("c"));
  tree->popupDropMenu = [this](wxMenu& menu, const wxPoint&) {
    ASSERT_NE(menu.FindItem(treecmd::dropBelow), nullptr);
    send(treecmd::dropBelow);
  };
  send(treecmd::dropMenu);
  EXPECT_EQ(outline(), "root(a(a1(x) a2 a3) b c b1)");
  EXPECT_FALSE(tree->ItemHasChildren(item("b"))) << "the parent left empty loses its button";
  expectInvariants();
}

TEST_F(TreeTransferTest, DropMenuOffersBelowAndAboveExceptOnTheRoot) {
  std::vector<std::pair<int, wxString>> shown;
  int choice = treecmd::dropCancel;
  tree->popupDropMenu = [&](wxMenu& menu, const wxPoint&) {
    shown.clear();
    for (wxMenuItem* entry : menu.GetMenuItems())
      shown.emplace_back(entry->GetId(), entry->GetItemLabelText());
    send(choice);
  };
  tree->setPendingPaste(NodeTransfer::node(db.serial, nodes["c"]->id), tree->GetRootItem());
  send(treecmd::dropMenu);
  EXPECT_EQ(shown, (std::vector<std::pair<int, wxString>>{{47, constantText("m.PasteChild")},
                                                          {48, constantText("m.PasteCancel")}}));
  EXPECT_EQ(outline(), kStart);

  // Dropped on its own item: every choice leaves the outline as it was.
  for (int id : {45, 46, 47, 48}) {
    choice = id;
    tree->setPendingPaste(NodeTransfer::node(db.serial, nodes["a2"]->id), item("a2"));
    send(treecmd::dropMenu);
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_EQ(outline(), kStart) << id;
  }
  EXPECT_EQ(shown[0], (std::pair<int, wxString>{45, constantText("m.PasteBelow")}));
  EXPECT_EQ(shown[1], (std::pair<int, wxString>{46, constantText("m.PasteAbove")}));
  // A choice after the target's item went does nothing.
  tree->setPendingPaste(NodeTransfer::node(db.serial, nodes["c"]->id), item("a2"));
  tree->Collapse(item("a"));
  choice = 45;
  send(treecmd::dropMenu);
  send(treecmd::dropBelow);
  EXPECT_EQ(outline(), kStart);
}

// A damaged "p" chain: the walk from the target ends at a missing parent or
// at a node met before, and only a real ancestor refuses the move.
TEST_F(TreeTransferTest, DescendantCheckStopsAtABrokenParentChain) {
  tree->Expand(item("a1"));
  nodes["a1"]->setParent(4242);  // no such node
  EXPECT_FALSE(tree->isMoveToDescendant(nodes["b"]->id, item("x")));
  nodes["a1"]->setParent(nodes["x"]->id);  // x -> a1 -> x
  EXPECT_FALSE(tree->isMoveToDescendant(nodes["b"]->id, item("x")));
  EXPECT_TRUE(messages.empty());
  nodes["a1"]->setParent(nodes["a"]->id);
  EXPECT_TRUE(tree->isMoveToDescendant(nodes["a"]->id, item("x")));
  EXPECT_FALSE(tree->isMoveToDescendant(nodes["a"]->id, tree->GetRootItem()));
  EXPECT_EQ(messages, std::vector<wxString>{constantText("s.MoveToDescendant")});
}

// While a drag is held at the tree's top or bottom edge, the tree scrolls a
// line at each feedback; the pointer is put there as a user's hand puts it.
TEST_F(TreeTransferTest, DragFeedbackAtTheEdgesScrollsTheTree) {
  for (int i = 0; i < 80; ++i) make(nodes["c"], "many");
  tree->loadTree(root);
  tree->Expand(item("c"));
  tree->ScrollTo(tree->GetRootItem());
  // The control lays its items out when idle.
  ASSERT_TRUE(guitest::pumpUntil(
      [&] { return tree->GetScrollRange(wxVERTICAL) > tree->GetScrollThumb(wxVERTICAL); }));
  NodeDataObject data(tree->transferOf(item("a")));
  TreeDropSource source(data, tree);
  auto pointAt = [&](int y) {
    const wxPoint at = tree->ClientToScreen(wxPoint(20, y));
    xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y));
    return guitest::pumpUntil([&] { return wxGetMousePosition() == at; });
  };
  const int height = tree->GetClientSize().y;
  ASSERT_TRUE(pointAt(height / 2));
  const int start = tree->GetViewStart().y;
  EXPECT_TRUE(source.GiveFeedback(wxDragMove));
  EXPECT_EQ(tree->GetViewStart().y, start) << "no scrolling inside the items";
  ASSERT_TRUE(pointAt(height + 3));
  source.GiveFeedback(wxDragMove);
  source.GiveFeedback(wxDragMove);
  const int scrolled = tree->GetViewStart().y;
  EXPECT_GT(scrolled, start) << "below the items: down";
  ASSERT_TRUE(pointAt(-3));
  source.GiveFeedback(wxDragNone);
  EXPECT_LT(tree->GetViewStart().y, scrolled) << "above the items: up";
}

// Dropped data arrives through the tree's drop target: text renames the
// item it lands on; a node waits for the drop menu and clears a cut.
TEST_F(TreeTransferTest, DropsOnAnItemRenameOrAskAndClearACut) {
  auto* target = static_cast<NodeDropTarget*>(tree->GetDropTarget());
  ASSERT_NE(target, nullptr);
  tree->Update();
  wxRect row;
  ASSERT_TRUE(tree->GetBoundingRect(item("c"), row, true));
  const wxPoint onC(row.x + row.width / 2, row.y + row.height / 2);
  auto* composite = static_cast<wxDataObjectComposite*>(target->GetDataObject());

  const std::string title = "Dropped\ntitle";
  ASSERT_TRUE(composite->SetData(wxDF_UNICODETEXT, title.size(), title.data()));
  EXPECT_EQ(target->dropped(onC.x, onC.y, wxDragMove), wxDragCopy);
  EXPECT_EQ(nodes["c"]->getAttr(Key::cap), "Dropped title");
  EXPECT_EQ(tree->GetItemText(item("c")), "Dropped title");
  // Below every item: no drop, nothing renamed.
  const wxSize size = tree->GetClientSize();
  EXPECT_EQ(target->dropped(size.x / 2, size.y - 2, wxDragMove), wxDragNone);

  cut("a3");
  std::string bytes(16, '\0');
  NodeTransfer::node(db.serial, nodes["a2"]->id).writeTo(bytes.data());
  ASSERT_TRUE(composite->SetData(nodeTransferFormat(), bytes.size(), bytes.data()));
  EXPECT_EQ(target->dropped(onC.x, onC.y, wxDragMove), wxDragMove);
  EXPECT_FALSE(clipboardHoldsNode()) << "a drop clears a cut";
  EXPECT_EQ(tree->pendingTarget, item("c"));
  bool asked = false;
  tree->popupDropMenu = [&](wxMenu&, const wxPoint&) {
    asked = true;
    send(treecmd::dropChild);
  };
  ASSERT_TRUE(guitest::pumpUntil([&] { return asked; })) << "the drop posts the menu command";
  EXPECT_EQ(outline(), "root(a(a1(x) a3) b(b1) Dropped title(a2))");

  // A group's record, and a record naming nothing open, are no drop.
  for (const NodeTransfer& record : {NodeTransfer::group(db.serial, nodes["b"]->id),
                                     NodeTransfer::node(db.serial + 1000, nodes["b"]->id)}) {
    record.writeTo(bytes.data());
    ASSERT_TRUE(composite->SetData(nodeTransferFormat(), bytes.size(), bytes.data()));
    EXPECT_EQ(target->dropped(onC.x, onC.y, wxDragMove), wxDragNone);
  }
  expectInvariants();
}

}  // namespace

namespace {

// A second document in a second window: root2(P(Q(R) S)) and a page
// "outside" that is not copied; P and Q show the stored image O, and the
// pages link to each other by id. S is plain text, which no rewrite touches.
class TreeCopyTest : public TreeTransferTest {
 protected:
  void SetUp() override {
    TreeTransferTest::SetUp();
    other.initNew();
    Node* root2 = other.getNode(1);
    root2->setIntList(Key::ch, {});
    root2->setAttr(Key::cap, "root2");
    auto page = [&](Node* parent, const char* caption) {
      Node* n = other.newNode(parent->id);
      n->setAttr(Key::cap, caption);
      parent->editChildren(n->id, ChildEdit::append, 0);
      return n;
    };
    P = page(root2, "P");
    Q = page(P, "Q");
    R = page(Q, "R");
    S = page(P, "S");
    Node* outside = page(root2, "outside");
    image = other.newObject("image/png");
    image->setObjectData(std::string("\x89PNG fake image bytes", 21), "pic.png");
    const std::string o = std::to_string(image->id);
    P->setBodyBytes("<p><a href=\"" + id(Q) + "\">q</a> <a href='" + id(S) + "'>s</a> <a href=\"" +
                    id(outside) + "\">out</a><img src=\"" + o + ".png\"></p>");
    Q->setBodyBytes("<img src=\"" + o + ".png\" width=10><a href=\"" + id(R) + "\">r</a>");
    R->setBodyBytes("<!-- <a href=\"" + id(P) + "\"> --><a href=\"" + id(P) + "\">up</a>");
    S->setMime("text/plain");
    S->setBodyBytes("<a href=\"" + id(P) + "\">plain</a>");
    sourceMain = new FakeMain(&other);
    sourceMain->group = root2;
    sourceTree = sourceMain->treePanel();
    sourceTree->loadTree(root2);
    registry.addWindow(sourceMain);
    registry.setDocument(sourceMain, &other);
    sourceBodies = bodies(other);
  }
  void TearDown() override {
    registry.removeWindow(sourceMain);
    closeWindow(sourceMain);
    TreeTransferTest::TearDown();
  }
  static std::string id(Node* n) { return std::to_string(n->id); }
  static std::map<int32_t, std::string> bodies(Database& doc) {
    std::map<int32_t, std::string> out;
    for (auto& [nodeId, node] : doc.nodes) out[nodeId] = node->body();
    return out;
  }
  // The page of `db` captioned `caption` that is not one of the fixture's own.
  Node* copyOf(const char* caption) {
    for (auto& [nodeId, node] : db.nodes)
      if (node->type == kBlockPage && node->getAttr(Key::cap) == caption) return node.get();
    return nullptr;
  }
  std::vector<Node*> objectsOf(Database& doc) {
    std::vector<Node*> out;
    for (auto& [nodeId, node] : doc.nodes)
      if (node->type == kBlockObject) out.push_back(node.get());
    return out;
  }

  Database other{nullptr};
  Node *P, *Q, *R, *S, *image;
  FakeMain* sourceMain;
  TreePanel* sourceTree;
  std::map<int32_t, std::string> sourceBodies;
};

struct CopyRow {
  const char* name;
  std::vector<const char*> expand;
  const char* target;
  int position;
  const char* expected;  // the outline after the paste; kStart when nothing changes
};

void PrintTo(const CopyRow& row, std::ostream* out) { *out << row.name; }

const CopyRow kCopies[] = {
    {"below", {}, "c", 40, "root(a(a1(x) a2 a3) b(b1) c P(Q(R) S))"},
    {"above the first child", {}, "a", 41, "root(P(Q(R) S) a(a1(x) a2 a3) b(b1) c)"},
    {"above a later child", {}, "a2", 41, "root(a(a1(x) P(Q(R) S) a2 a3) b(b1) c)"},
    {"as child of a collapsed node", {}, "b", 42, "root(a(a1(x) a2 a3) b(P(Q(R) S) b1) c)"},
    {"as child of an expanded node", {}, "a", 42, "root(a(P(Q(R) S) a1(x) a2 a3) b(b1) c)"},
    {"as child of a leaf", {}, "c", 42, "root(a(a1(x) a2 a3) b(b1) c(P(Q(R) S)))"},
    {"below the root", {}, "root", 40, kStart},
    {"cancelled", {}, "c", 43, kStart},
};

class TreeCopyRowTest : public TreeCopyTest, public ::testing::WithParamInterface<CopyRow> {};

// Cut in the other document's window, pasted in this one: a copy with new
// ids whose links name the copies, the image copied once, the source as it was.
TEST_P(TreeCopyRowTest, PasteFromAnotherWindowCopiesTheSubtree) {
  const CopyRow& row = GetParam();
  for (const char* name : row.expand) tree->Expand(item(name));
  tree->SelectItem(item("a3"));
  sourceTree->contextItem = sourceTree->findItemOfNode(sourceTree->GetRootItem(), P);
  wxCommandEvent cutEvent(wxEVT_MENU, treecmd::cutNode);
  sourceTree->GetEventHandler()->ProcessEvent(cutEvent);
  pasteOn(row.target, row.position);
  EXPECT_EQ(outline(), row.expected);
  expectInvariants();
  EXPECT_EQ(tree->nodeOf(tree->GetSelection()), nodes["a3"]) << "a copy is not selected";
  EXPECT_TRUE(tree->idMap.empty());
  EXPECT_EQ(bodies(other), sourceBodies) << "the source is not changed";
  expectSavedStructure();
  if (std::string(row.expected) == kStart) {
    EXPECT_TRUE(objectsOf(db).empty());
    return;
  }
  Node *p = copyOf("P"), *q = copyOf("Q"), *r = copyOf("R"), *s = copyOf("S");
  ASSERT_TRUE(p && q && r && s);
  std::vector<Node*> objects = objectsOf(db);
  ASSERT_EQ(objects.size(), 1u) << "one image shown by two pages is copied once";
  Node* o = objects[0];
  EXPECT_EQ(o->body(), image->body());
  EXPECT_EQ(o->getAttr(Key::m), "image/png");
  EXPECT_EQ(p->body(), "<p><a href=\"" + id(q) + "\">q</a> <a href=\"" + id(s) +
                           "\">s</a> <a href=\"0\">out</a><img src=\"" + id(o) + ".png\"></p>");
  EXPECT_EQ(q->body(), "<img src=\"" + id(o) + ".png\" width=\"10\"><a href=\"" + id(r) + "\">r</a>");
  EXPECT_EQ(r->body(), "<!-- <a href=\"" + id(P) + "\"> --><a href=\"" + id(p) + "\">up</a>")
      << "comments pass as they are";
  EXPECT_EQ(s->body(), "<a href=\"" + id(P) + "\">plain</a>") << "plain text is not rewritten";
  EXPECT_EQ(p->getIntList(Key::ch), (std::vector<int32_t>{q->id, s->id}));

  // The sqlite3 command line on both saved files.
  other.fileName = scratch.file("other.vesk");
  ASSERT_TRUE(other.saveAll());
  for (const wxString& file : {db.fileName, other.fileName})
    EXPECT_EQ(sqliteQuery(file, "pragma integrity_check"), "ok\n") << file;
  EXPECT_EQ(sqliteQuery(db.fileName, "select count(*) from block where type=2"), "1\n");
  // Bodies are stored compressed: a second open reads them back.
  Database reopened(nullptr);
  ASSERT_EQ(reopened.open(db.fileName), 0);
  for (Node* copy : {p, q, r, s, o}) {
    Node* again = reopened.getNode(copy->id);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->body(), copy->body()) << copy->id;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, TreeCopyRowTest, ::testing::ValuesIn(kCopies));

// A damaged source whose child lists loop (R lists P) and repeat an id: each
// node is copied once and the copy ends.
TEST_F(TreeCopyTest, ASourceWithAChildCycleIsCopiedOnce) {
  R->setIntList(Key::ch, {P->id, 4242});
  P->setIntList(Key::ch, {Q->id, S->id, Q->id});
  tree->paste(NodeTransfer::node(other.serial, P->id), item("c"), treecmd::pasteBelow);
  EXPECT_EQ(outline(), "root(a(a1(x) a2 a3) b(b1) c P(Q(R) S))");
  expectInvariants();
}

struct UnreadableRow {
  const char* name;
  const char* inMemory;  // the pages whose bodies are read before the file is held
};

void PrintTo(const UnreadableRow& row, std::ostream* out) { *out << row.name; }

const UnreadableRow kUnreadable[] = {
    {"the copied page", ""},
    {"a page below it", "PQ"},
    {"the image its pages show", "PQRS"},
};

class TreeCopyUnreadableTest : public TreeCopyTest, public ::testing::WithParamInterface<UnreadableRow> {
 protected:
  void cutP() {
    sourceTree->contextItem = sourceTree->findItemOfNode(sourceTree->GetRootItem(), P);
    wxCommandEvent cutEvent(wxEVT_MENU, treecmd::cutNode);
    sourceTree->GetEventHandler()->ProcessEvent(cutEvent);
  }
};

// The other document's file held by another program past the busy time-out:
// a copy pasted from it is refused whole, whichever of its nodes cannot be
// read, and the user is told; neither document changes. Once the file is
// free the same paste copies the real bodies.
TEST_P(TreeCopyUnreadableTest, APasteFromABusyFileLeavesNoEmptyPages) {
  const UnreadableRow& row = GetParam();
  other.fileName = scratch.file("other.vesk");
  ASSERT_TRUE(other.saveAll());  // frees the bodies: a copy reads them from the file
  const char* const everyRow = "select id, type, hex(hdr), hex(body) from block order by id";
  const std::string sourceRows = sqliteQuery(other.fileName, everyRow);
  expectSavedStructure();
  const std::string targetRows = sqliteQuery(db.fileName, everyRow);
  const std::map<char, Node*> pages{{'P', P}, {'Q', Q}, {'R', R}, {'S', S}};
  {
    for (const char* c = row.inMemory; *c; ++c) ASSERT_NE(pages.at(*c)->readableBody(), nullptr);
    SqliteLockHolder holder(other.fileName, "begin exclusive;");
    ASSERT_TRUE(holder.waitUntilHeld());
    cutP();
    pasteOn("c", treecmd::pasteBelow);
    EXPECT_EQ(messages, std::vector<wxString>{constantText("s.PasteUnreadable")});
    EXPECT_EQ(outline(), kStart);
    EXPECT_TRUE(tree->idMap.empty());
    EXPECT_EQ(copyOf("P"), nullptr);
    EXPECT_EQ(copyOf("Q"), nullptr);
    EXPECT_TRUE(objectsOf(db).empty());
    expectInvariants();
  }
  expectSavedStructure();
  EXPECT_EQ(sqliteQuery(db.fileName, everyRow), targetRows)
      << "no page, image or list of the paste is stored";
  EXPECT_EQ(sqliteQuery(other.fileName, everyRow), sourceRows);
  EXPECT_EQ(bodies(other), sourceBodies) << "the source is not changed";

  messages.clear();
  cutP();
  pasteOn("c", treecmd::pasteBelow);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(outline(), "root(a(a1(x) a2 a3) b(b1) c P(Q(R) S))");
  expectInvariants();
  Node *q = copyOf("Q"), *r = copyOf("R"), *s = copyOf("S");
  ASSERT_TRUE(q && r && s);
  const std::vector<Node*> objects = objectsOf(db);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0]->body(), std::string("\x89PNG fake image bytes", 21));
  EXPECT_EQ(q->body(),
            "<img src=\"" + id(objects[0]) + ".png\" width=\"10\"><a href=\"" + id(r) + "\">r</a>");
  EXPECT_EQ(s->body(), "<a href=\"" + id(P) + "\">plain</a>");
  expectSavedStructure();
  EXPECT_EQ(sqliteQuery(db.fileName, "select count(*) from block where type=2"), "1\n");
}

INSTANTIATE_TEST_SUITE_P(Rows, TreeCopyUnreadableTest, ::testing::ValuesIn(kUnreadable));

// A drag with the mouse, as a user makes it: xdotool presses the button on P
// in the other window, moves onto c here and lets go; the drop menu's choice
// copies the subtree. X sends the moves to whoever holds the pointer when
// they are made, so the moves onto the target wait until the drag has begun
// (the tree's begin-drag event); a gesture that a loaded machine lost is
// made again.
TEST_F(TreeCopyTest, DraggedWithTheMouseFromAnotherWindow) {
  sourceMain->Move(360, 20);
  guitest::pumpUntil([&] { return sourceMain->GetScreenPosition().x >= 360; });
  auto centre = [](TreePanel* t, const wxTreeItemId& at) {
    wxRect r;
    t->GetBoundingRect(at, r, true);
    return t->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
  };
  std::atomic<bool> dragging{false};
  sourceTree->Bind(wxEVT_TREE_BEGIN_DRAG, [&](wxTreeEvent& event) {
    dragging = true;
    event.Skip();
  });
  std::vector<int> offered;
  bool asked = false;
  tree->popupDropMenu = [&](wxMenu& menu, const wxPoint&) {
    asked = true;
    for (wxMenuItem* entry : menu.GetMenuItems()) offered.push_back(entry->GetId());
    send(treecmd::dropBelow);
  };
  for (int attempt = 0; attempt < 3 && !asked; ++attempt) {
    const wxPoint from = centre(sourceTree, sourceTree->findItemOfNode(sourceTree->GetRootItem(), P));
    const wxPoint to = centre(tree, item("c"));
    dragging = false;
    dragWithPointer(from, to, dragging);
    guitest::pumpUntil([&] { return asked; }, 20000);
  }
  ASSERT_TRUE(asked) << "no drop reached the tree";
  for (const char* cursor : {"dnd_move", "dnd_move_grp", "dnd_none"}) {
    const wxIcon icon = dragCursorIcon(cursor);
    EXPECT_TRUE(icon.IsOk() && icon.GetWidth() == 32 && icon.GetHeight() == 32) << cursor;
  }
  EXPECT_EQ(offered, (std::vector<int>{45, 46, 47, 48}));
  EXPECT_EQ(outline(), "root(a(a1(x) a2 a3) b(b1) c P(Q(R) S))");
  EXPECT_EQ(bodies(other), sourceBodies) << "a drag takes nothing from its source";
  expectInvariants();
  ASSERT_EQ(objectsOf(db).size(), 1u);
}

}  // namespace
