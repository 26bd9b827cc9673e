/*
 * Drives UrlHistoryList through visits, moves and removals, with a fake context that answers for
 * plain structs and a view that records its items. A test acts on the list, then compares the
 * recorded labels and selection with the list's own count and position. The fixture is built anew
 * for each test, so each starts with an empty list and nothing selected.
 */
#include "ui/model/urlhistorylist.h"

#include <map>

#include <gtest/gtest.h>

namespace {

// The final slash matters: labels of addresses below this base begin with it, so the page
// doc/1/1/5 is shown as "/doc/1/1/5".
const char* const kBase = "http://localhost:8080/";

// Nodes are only compared and looked up here, never dereferenced.
struct FakeNode {
  int id;
  wxString caption, icon;
};
// Node is only declared here, so its pointer serves as an identity; fake() must cast it back
// before a field is read.
Node* asNode(FakeNode& n) { return reinterpret_cast<Node*>(&n); }
const FakeNode* fake(const Node* n) { return reinterpret_cast<const FakeNode*>(n); }

class FakeContext : public UrlHistoryContext {
 public:
  int nodeId(const Node* n) const override { return fake(n)->id; }
  wxString nodeCaption(const Node* n) const override { return fake(n)->caption; }
  // Answers a null node with an empty name, whereas nodeId and nodeCaption need a real node.
  wxString nodeIconName(const Node* n) const override { return n ? fake(n)->icon : wxString(); }
  wxString decodeUrl(const wxString& url) const override {
    wxString s = url;
    s.Replace("%20", " ");
    return s;
  }
  wxString baseUrl() const override { return kBase; }
};

// Mirrors the items, so that every test also checks that they stay in step.
class RecordingView : public UrlHistoryView {
 public:
  struct Item {
    wxString label;
    UrlHistoryImage image;
  };
  std::vector<Item> items;
  // -1 stands for no selection: before the first selectItem and after clearItems.
  int selected = -1;
  // An index equal to the item count appends; a larger one would be out of range for the vector.
  void insertItem(int i, const wxString& label, const UrlHistoryImage& image) override {
    items.insert(items.begin() + i, {label, image});
  }
  void removeItem(int i) override { items.erase(items.begin() + i); }
  void setItem(int i, const wxString& label, const UrlHistoryImage& image) override {
    items[i] = {label, image};
  }
  void selectItem(int i) override { selected = i; }
  void clearItems() override { items.clear(), selected = -1; }
};

class UrlHistoryListTest : public ::testing::Test {
 protected:
  FakeContext context;
  RecordingView view;
  // Keeps references to the context and the view above, so both have to live as long as the list.
  UrlHistoryList list{context, view, 10};
  FakeNode n1{1, "One", "folder"}, n2{2, "Two", "page"}, n3{3, "Three", "star"}, n4{4, "Four", ""};

  static wxString pageUrl(int group, int node) {
    return wxString::Format("%sdoc/1/%d/%d", kBase, group, node);
  }
  int visit(FakeNode& n, int group = 1) {
    return list.addNode(UrlHistory(pageUrl(group, n.id), group, asNode(n)));
  }

  // The labels newest first; also checks items and entries are in step.
  std::vector<wxString> labels() {
    EXPECT_EQ(int(view.items.size()), list.count());
    std::vector<wxString> out;
    for (const auto& item : view.items) out.push_back(item.label);
    return out;
  }
  // Requires list and view to agree. After select() the tests check the list alone, because the
  // view is expected to have made that selection itself.
  void expectCurrent(int index) {
    EXPECT_EQ(list.currentIndex(), index);
    EXPECT_EQ(view.selected, index);
  }
};

using Labels = std::vector<wxString>;

TEST_F(UrlHistoryListTest, NewVisitAfterGoingBackGoesBetweenNewerAndCurrent) {
  visit(n1), visit(n2), visit(n3);
  EXPECT_EQ(labels(), (Labels{"Three", "Two", "One"}));
  expectCurrent(0);
  EXPECT_EQ(list.older()->node, asNode(n2));
  expectCurrent(1);
  // The current entry is "Two" at 1, so "Four" takes index 1 and pushes it to 2; the newer "Three"
  // is kept, not discarded.
  EXPECT_EQ(visit(n4), 1);
  EXPECT_EQ(labels(), (Labels{"Three", "Four", "Two", "One"}));
  expectCurrent(1);
  EXPECT_EQ(view.items[1].image, UrlHistoryImage(wxString()));  // a node with no icon name still has an image
}

TEST_F(UrlHistoryListTest, RevisitingNeighboursAndCurrentMovesInsteadOfAdding) {
  visit(n1), visit(n2), visit(n3);
  list.older();
  EXPECT_EQ(visit(n3), 0);  // the entry just newer than the current one
  expectCurrent(0);
  EXPECT_EQ(visit(n3), 0);  // the current one: nothing changes
  EXPECT_EQ(labels(), (Labels{"Three", "Two", "One"}));
  // n1 sits at index 2 while 0 is current: its old entry goes and the count stays three.
  EXPECT_EQ(visit(n1), 0);  // elsewhere: moved to the front
  EXPECT_EQ(labels(), (Labels{"One", "Three", "Two"}));
}

TEST_F(UrlHistoryListTest, BackAndForwardStopAtTheEnds) {
  EXPECT_EQ(list.older(), nullptr);
  EXPECT_EQ(list.newer(), nullptr);
  EXPECT_EQ(list.current(), nullptr);
  visit(n1), visit(n2);
  EXPECT_EQ(list.newer(), nullptr);
  EXPECT_NE(list.older(), nullptr);
  EXPECT_EQ(list.older(), nullptr);
  expectCurrent(1);
  EXPECT_EQ(list.newer()->node, asNode(n2));
  // With two entries, 2 is the first index past the end; a refused index must leave the position
  // at 0.
  EXPECT_EQ(list.select(2), nullptr);
  EXPECT_EQ(list.select(-1), nullptr);
  EXPECT_EQ(list.currentIndex(), 0);
  EXPECT_EQ(list.select(1)->node, asNode(n1));
  EXPECT_EQ(list.currentIndex(), 1);
}

TEST_F(UrlHistoryListTest, CapacityDropsTheOldestButKeepsOne) {
  // Set before the visits because the setter just stores the number. The fourth visit then exceeds
  // 3 and pushes out "One".
  list.setCapacity(3);
  visit(n1), visit(n2), visit(n3), visit(n4);
  EXPECT_EQ(labels(), (Labels{"Four", "Three", "Two"}));
  UrlHistoryList tiny(context, view, 0);
  // The view still holds the items of `list`, while tiny counts its own from 0. From here on
  // labels() would compare the view with the wrong list.
  view.items.clear();
  tiny.addUrl("http://a.example/"), tiny.addUrl("http://b.example/");
  ASSERT_EQ(tiny.count(), 1);
  EXPECT_EQ(tiny.current()->url, "http://b.example/");
}

TEST_F(UrlHistoryListTest, AddressLabels) {
  list.addUrl(pageUrl(1, 5));
  // 19 characters plus 131 make 150, so the label is the first 100 followed by "...".
  std::string longUrl = "http://example.com/" + std::string(131, 'a');
  list.addUrl(longUrl);
  list.addUrl("http://example.com/a%20b");
  EXPECT_EQ(labels(),
            (Labels{"http://example.com/a b", wxString(longUrl.substr(0, 100)) + "...", "/doc/1/1/5"}));
  // An address has no image at all, unlike a node with an empty icon name.
  EXPECT_FALSE(view.items[0].image.has_value());
  // Exactly 100 characters is the longest label left uncut.
  EXPECT_EQ(addressLabel(wxString(100, 'x'), kBase), wxString(100, 'x'));
}

TEST_F(UrlHistoryListTest, NodeShowingAnOutsideAddressIsRecordedAsAnAddress) {
  visit(n1);
  list.addNode(UrlHistory("http://example.com/", 1, asNode(n1)));  // the node's stored web page
  EXPECT_EQ(labels(), (Labels{"http://example.com/", "One"}));
  EXPECT_EQ(list.current()->node, nullptr);
  // The group 1 passed in is dropped together with the node.
  EXPECT_EQ(list.current()->groupId, 0);
}

TEST_F(UrlHistoryListTest, AddressFoundNewerThanTheCurrentOneMovesInFrontOfIt) {
  list.addUrl("http://a.example/"), list.addUrl("http://b.example/"), list.addUrl("http://c.example/");
  // Makes the oldest entry, index 2, current. Taking the newer c out moves a to index 1, and c is
  // put back there in front of it.
  list.older(), list.older();
  EXPECT_EQ(list.addUrl("http://c.example/"), 1);
  EXPECT_EQ(labels(), (Labels{"http://b.example/", "http://c.example/", "http://a.example/"}));
  expectCurrent(1);
}

TEST_F(UrlHistoryListTest, NodeEntryInheritsAddressInfoWhenTheAddressComesBack) {
  visit(n1, 12);
  list.addUrl("http://x.example/");
  // The address matches the entry at index 1, which moves to the front keeping node, group and
  // icon; its label changes from the caption to the address.
  list.addUrl(pageUrl(12, 1));  // the node's own page as an address, found elsewhere
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.current()->node, asNode(n1));
  EXPECT_EQ(list.current()->groupId, 12);
  EXPECT_EQ(view.items[0].label, "/doc/1/12/1");
  EXPECT_EQ(view.items[0].image, UrlHistoryImage(wxString("folder")));
}

TEST_F(UrlHistoryListTest, GroupOfANodeShownInRootAndLaterInAGroupSticks) {
  visit(n1, 1);
  // The address differs from the first visit's, but the node is the same, so the entry is merged
  // and its group 1 becomes 12.
  visit(n1, 12);
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.current()->groupId, 12);
  visit(n2);
  visit(n1, 1);  // elsewhere: the new entry takes group 12
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.current()->groupId, 12);
}

TEST_F(UrlHistoryListTest, RemoveNodeResults) {
  EXPECT_EQ(list.removeNode(1), 0);
  visit(n1), visit(n2), visit(n3);
  list.older(), list.older();  // n1, the oldest, is current
  // The plain numbers pin the values of HistoryRemoval. No older entry is left to take over, so
  // the position falls from 2 to 1.
  EXPECT_EQ(list.removeNode(1), 4);
  expectCurrent(1);  // the new oldest
  // Removing index 0, newer than the current entry, shifts the current one from 1 to 0.
  EXPECT_EQ(list.removeNode(3), 2);
  EXPECT_EQ(list.currentIndex(), 0);
  EXPECT_EQ(list.removeNode(9), 0);
  EXPECT_EQ(list.removeNode(2), 5);
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.currentIndex(), 0);
}

TEST_F(UrlHistoryListTest, RemoveCurrentInTheMiddleMakesTheOlderOneCurrent) {
  visit(n1), visit(n2), visit(n3);
  list.older();
  // The index stays 1 while the entry behind it changes, as "One" slides up from 2.
  EXPECT_EQ(list.removeNode(2), 4);
  expectCurrent(1);
  EXPECT_EQ(list.current()->node, asNode(n1));
}

TEST_F(UrlHistoryListTest, RefreshNodeRelabelsAndReselectsTheCurrent) {
  visit(n1), visit(n2);
  n1.caption = "Renamed", n1.icon = "star";
  // Cleared by hand so that a reselection by refreshNode can be seen.
  view.selected = -1;
  list.refreshNode(asNode(n1));
  EXPECT_EQ(labels(), (Labels{"Two", "Renamed"}));
  EXPECT_EQ(view.items[1].image, UrlHistoryImage(wxString("star")));
  EXPECT_EQ(view.selected, -1);  // not the current one
  n2.caption = "Second";
  list.refreshNode(asNode(n2));
  EXPECT_EQ(view.selected, 0);
  list.clear();
  EXPECT_TRUE(labels().empty());
  EXPECT_EQ(list.currentIndex(), 0);
}

}  // namespace
