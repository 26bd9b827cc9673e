#include "tree/model/nodetransfer.h"

#include <array>
#include <string>

#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "testsupport/store.h"

namespace {

TEST(NodeTransferRecord, BytesAreFourLittleEndianValues) {
  const NodeTransfer r{0x04030201, NodeTransfer::kindGroup, 0xA0B0C0D0, 0};
  std::array<unsigned char, 16> bytes{};
  r.writeTo(bytes.data());
  const std::array<unsigned char, 16> expected{1, 2, 3, 4, 1, 0, 0, 0, 0xD0, 0xC0, 0xB0, 0xA0, 0, 0, 0, 0};
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(NodeTransfer::readFrom(bytes.data(), bytes.size()), r);
}

TEST(NodeTransferRecord, BuffersOfOtherLengths) {
  const std::string full("\x07\0\0\0\0\0\0\0\x2a\0\0\0\x99\x88\x77\x66", 16);
  struct Case {
    const char* what;
    std::string bytes;
    NodeTransfer expected;
  } cases[] = {
      {"empty buffer", "", {}},
      {"three bytes", full.substr(0, 3), {}},
      {"fifteen bytes", full.substr(0, 15), {}},
      // The item value is read as it stands: it is never used to reach anything.
      {"sixteen bytes", full, {7, 0, 42, 0x66778899}},
      {"trailing bytes ignored", full + "xyz", {7, 0, 42, 0x66778899}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NodeTransfer::readFrom(c.bytes.data(), c.bytes.size()), c.expected) << c.what;
  EXPECT_TRUE(NodeTransfer::readFrom(nullptr, 16).isEmpty());
}

// The fourth value is this process's token, never an item handle: the same
// for every record of the run, and not 0 (which an empty or hand-made record has).
TEST(NodeTransferRecord, MadeRecordsCarryTheProcessToken) {
  const uint32_t token = NodeTransfer::processToken();
  EXPECT_NE(token, 0u);
  EXPECT_EQ(NodeTransfer::node(3, 17), (NodeTransfer{3, NodeTransfer::kindNode, 17, token}));
  EXPECT_EQ(NodeTransfer::group(3, 17), (NodeTransfer{3, NodeTransfer::kindGroup, 17, token}));
  std::array<unsigned char, 16> bytes{};
  NodeTransfer::node(3, 17).writeTo(bytes.data());
  EXPECT_EQ(NodeTransfer::readFrom(bytes.data(), bytes.size()).item, token);
}

// Two open documents, each shown by a registered window.
class TransferSourceTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    own = newSavedDocument(scratch.file("own.vesk"));
    other = newSavedDocument(scratch.file("other.vesk"));
    registry.addWindow(&ownWindow);
    registry.addWindow(&otherWindow);
    registry.setDocument(&ownWindow, own.get());
    registry.setDocument(&otherWindow, other.get());
  }
  std::unique_ptr<Database> own, other;
  wxEvtHandler ownWindow, otherWindow;
  DocManager registry;
};

TEST_F(TransferSourceTest, OwnDocumentMovesAnotherCopies) {
  TransferSource s = resolveTransfer(NodeTransfer::node(own->serial, 2), own.get(), &registry);
  EXPECT_EQ(s.document, own.get());
  EXPECT_EQ(s.node, own->getNode(2));
  EXPECT_TRUE(s.sameDocument);

  s = resolveTransfer(NodeTransfer::node(other->serial, 2), own.get(), &registry);
  EXPECT_EQ(s.document, other.get());
  EXPECT_EQ(s.node, other->getNode(2));
  EXPECT_FALSE(s.sameDocument);
}

TEST_F(TransferSourceTest, RecordsNamingNothing) {
  const int32_t unknownSerial = std::max(own->serial, other->serial) + 100;
  const uint32_t token = NodeTransfer::processToken();
  // Nodes of `other` that are no page of its outline.
  Node* object = other->newObject("image/png");
  Node* loose = other->newNode(1);  // its parent's list does not hold it
  Node* styleSheet = other->getStyleNode();
  Node* listedElsewhere = other->newNode(loose->id);  // listed by the root, its "p" names `loose`
  other->getNode(1)->editChildren(listedElsewhere->id, ChildEdit::append, 0);
  Node* cycleA = other->newNode(0);
  Node* cycleB = other->newNode(cycleA->id);
  cycleA->setParent(cycleB->id);
  cycleA->editChildren(cycleB->id, ChildEdit::append, 0);
  cycleB->editChildren(cycleA->id, ChildEdit::append, 0);
  auto of = [&](Node* n) { return NodeTransfer::node(other->serial, n->id); };
  struct Case {
    const char* what;
    NodeTransfer record;
  } cases[] = {
      {"empty record", {}},
      {"no open document has the serial", NodeTransfer::node(unknownSerial, 2)},
      {"serial beyond the signed range", {0x80000001u, 0, 2, token}},
      {"no node with the id", NodeTransfer::node(other->serial, 999)},
      {"node id beyond the signed range", {uint32_t(other->serial), 0, 0xFFFFFFFFu, token}},
      // Another process's record with serial and id that are good here.
      {"another process's token", {uint32_t(other->serial), 0, 2, token + 1}},
      {"a record without a token", {uint32_t(other->serial), 0, 2, 0}},
      {"the style sheet", of(styleSheet)},
      {"a stored object", of(object)},
      {"a page no list holds", of(loose)},
      {"a page its parent does not list", of(listedElsewhere)},
      {"a parent cycle off the root", of(cycleA)},
  };
  for (const Case& c : cases) {
    const TransferSource s = resolveTransfer(c.record, own.get(), &registry);
    EXPECT_EQ(s.document, nullptr) << c.what;
    EXPECT_EQ(s.node, nullptr) << c.what;
  }
  // A page below the root by its lists and parents is a page of the outline.
  Node* page = other->newNode(2);
  other->getNode(2)->editChildren(page->id, ChildEdit::append, 0);
  EXPECT_EQ(resolveTransfer(of(page), own.get(), &registry).node, page);
  EXPECT_EQ(resolveTransfer(NodeTransfer::node(other->serial, 1), own.get(), &registry).node,
            other->getNode(1));
  // A document registered by no window is unknown to a receiver without it.
  EXPECT_EQ(resolveTransfer(NodeTransfer::node(other->serial, 2), own.get(), nullptr).document, nullptr);
  // A closed document names nothing, even while a window still lists it.
  other->close();
  EXPECT_EQ(resolveTransfer(NodeTransfer::node(other->serial, 2), own.get(), &registry).document, nullptr);
}

}  // namespace
