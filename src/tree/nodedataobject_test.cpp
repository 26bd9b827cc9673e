/*
 * Sends node records through the data object as raw bytes, first from one object to another and
 * then through a composite that also takes text, and compares what arrives with what was sent.
 */
#include "tree/nodedataobject.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(NodeDataObject, CarriesTheRecordInTheQuenvelNodeFormat) {
  EXPECT_EQ(nodeTransferFormat().GetId(), "QuenvelNode");
  const NodeTransfer record = NodeTransfer::node(5, 1234);
  NodeDataObject out(record);
  EXPECT_EQ(out.GetFormat(), nodeTransferFormat());
  ASSERT_EQ(out.GetDataSize(), 16u);
  std::array<unsigned char, 16> bytes{};
  ASSERT_TRUE(out.GetDataHere(bytes.data()));
  std::array<unsigned char, 16> expected{};
  // The record writes the expected bytes itself, so the test does not depend on their layout.
  record.writeTo(expected.data());
  EXPECT_EQ(bytes, expected);

  NodeDataObject in;
  EXPECT_TRUE(in.record().isEmpty());
  ASSERT_TRUE(in.SetData(bytes.size(), bytes.data()));
  EXPECT_EQ(in.record(), record);
}

// The drop target reads through a composite of text and a node object: the
// composite hands each format's bytes to its own object, whatever their length.
TEST(NodeDataObject, ReceivedThroughACompositeWithText) {
  std::string full(16, '\0');
  NodeTransfer::node(9, 42).writeTo(full.data());
  struct Case {
    const char* what;
    std::string bytes;
    NodeTransfer expected;
  } cases[] = {
      {"whole record", full, NodeTransfer::node(9, 42)},
      {"three bytes", full.substr(0, 3), {}},
      {"no bytes", "", {}},
  };
  for (const Case& c : cases) {
    // Starts with a record that no case expects, so short data has to clear it and not merely
    // leave it alone.
    auto* node = new NodeDataObject(NodeTransfer::node(1, 1));
    wxDataObjectComposite composite;
    // The composite deletes the objects added to it, so they are made with new and node is valid
    // only within this pass.
    composite.Add(new wxTextDataObject, true);
    composite.Add(node);
    ASSERT_TRUE(composite.SetData(nodeTransferFormat(), c.bytes.size(), c.bytes.data())) << c.what;
    EXPECT_EQ(composite.GetReceivedFormat(), nodeTransferFormat()) << c.what;
    EXPECT_EQ(node->record(), c.expected) << c.what;
  }
}

}  // namespace
