#include <wx/clipbrd.h>

#include "core/scopedglobal.h"
#include "store/docmanager.h"
#include "store/node.h"
#include "tree/nodedataobject.h"
#include "tree/treecommandstest_test.h"
#include "tree/treedrag.h"
#include "ui/controls/clipboardtest.h"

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
    send(TreePanel::cmdCutNode);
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
  pasteOn("c", TreePanel::cmdPasteBelow);
  EXPECT_EQ(outline(), "root(a(a1(x) a3) b(b1) c a2)");
  pasteOn("b", TreePanel::cmdPasteAsChild);
  EXPECT_EQ(outline(), "root(a(a1(x) a3) b(b1) c a2)") << "the second paste finds nothing";
  // A cut node deleted before its paste is not found.
  cut("a3");
  tree->contextItem = item("a3");
  send(TreePanel::cmdDeleteNode);
  pasteOn("c", TreePanel::cmdPasteBelow);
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
    for (int command : {TreePanel::cmdPasteBelow, TreePanel::cmdPasteAsChild}) pasteOn("c", command);
    EXPECT_EQ(outline(), kStart) << bytes.size() << " bytes";
  }
  expectInvariants();
}

TEST_F(TreeTransferTest, AMoveOfANodeWithoutAnItemFindsItByItsId) {
  // b is collapsed: b1 has no item, as for a record kept while its item went.
  ASSERT_FALSE(item("b1").IsOk());
  tree->setPendingPaste(NodeTransfer::node(db.serial, nodes["b1"]->id), item("c"));
  tree->popupDropMenu = [this](wxMenu& menu, const wxPoint&) {
    ASSERT_NE(menu.FindItem(TreePanel::cmdDropBelow), nullptr);
    send(TreePanel::cmdDropBelow);
  };
  send(TreePanel::cmdPasteMenu);
  EXPECT_EQ(outline(), "root(a(a1(x) a2 a3) b c b1)");
  EXPECT_FALSE(tree->ItemHasChildren(item("b"))) << "the parent left empty loses its button";
  expectInvariants();
}

TEST_F(TreeTransferTest, DropMenuOffersBelowAndAboveExceptOnTheRoot) {
  std::vector<std::pair<int, wxString>> shown;
  int choice = TreePanel::cmdDropCancel;
  tree->popupDropMenu = [&](wxMenu& menu, const wxPoint&) {
    shown.clear();
    for (wxMenuItem* entry : menu.GetMenuItems())
      shown.emplace_back(entry->GetId(), entry->GetItemLabelText());
    send(choice);
  };
  tree->setPendingPaste(NodeTransfer::node(db.serial, nodes["c"]->id), tree->GetRootItem());
  send(TreePanel::cmdPasteMenu);
  EXPECT_EQ(shown, (std::vector<std::pair<int, wxString>>{{47, constantText("m.PasteChild")},
                                                          {48, constantText("m.PasteCancel")}}));
  EXPECT_EQ(outline(), kStart);

  // Dropped on its own item: every choice leaves the outline as it was.
  for (int id : {45, 46, 47, 48}) {
    choice = id;
    tree->setPendingPaste(NodeTransfer::node(db.serial, nodes["a2"]->id), item("a2"));
    send(TreePanel::cmdPasteMenu);
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_EQ(outline(), kStart) << id;
  }
  EXPECT_EQ(shown[0], (std::pair<int, wxString>{45, constantText("m.PasteBelow")}));
  EXPECT_EQ(shown[1], (std::pair<int, wxString>{46, constantText("m.PasteAbove")}));
  // A choice after the target's item went does nothing.
  tree->setPendingPaste(NodeTransfer::node(db.serial, nodes["c"]->id), item("a2"));
  tree->Collapse(item("a"));
  choice = 45;
  send(TreePanel::cmdPasteMenu);
  send(TreePanel::cmdDropBelow);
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
    send(TreePanel::cmdDropAsChild);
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
