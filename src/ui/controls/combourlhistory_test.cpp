/*
 * Runs ComboUrlHistory over nodes of a new document and the installed tree icons, and reads the
 * results back from the combo's own items, selection and text. Two tests check that history calls
 * show in the box at once. The third applies the same visits to a held and an unheld box and
 * expects both to end alike, then opens a held box's list.
 */
#include "ui/controls/combourlhistory.h"
#include "core/scopedglobal.h"

#include "core/urlutil.h"
#include "store/database.h"
#include "testsupport/window/guitest.h"
#include "ui/controls/treeiconlist.h"

namespace {

// The combo over a real new document's nodes and the installation's icons.
class ComboUrlHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    document.initNew();
    frame = new wxFrame(nullptr, wxID_ANY, "combo", wxPoint(20, 20), wxSize(500, 80));
    // Room for five entries; no test here records more, so dropping old entries plays no part in
    // the results.
    combo = new ComboUrlHistory(frame, 6, 5);
  }
  void TearDown() override { frame->Destroy(); }
  Node* page(const char* caption, const char* icon) {
    Node* node = document.newNode(1);
    node->setAttr(Key::cap, caption);
    node->setAttr(Key::i, icon);
    return node;
  }
  wxString pageUrl(Node* node) {
    return wxString::Format("%sdoc/%d/1/%d", serverBaseUrl, document.serial, node->id);
  }
  std::vector<wxString> items() const {
    std::vector<wxString> out;
    for (unsigned i = 0; i < combo->GetCount(); ++i) out.push_back(combo->GetString(i));
    return out;
  }
  guitest::ScopedStores stores;
  ScopedGlobal<wxString> baseSwap{serverBaseUrl, "http://localhost:8123/"};
  TreeIconList icons{dataFolder, "treeicons.txt"};
  // Members are destroyed in reverse order, so this one, which is given the address of `icons`,
  // must stay declared after it.
  ScopedGlobal<TreeIconList*> iconsSwap{treeIcons, &icons};
  Database document{nullptr};
  wxFrame* frame;
  ComboUrlHistory* combo;
};

TEST_F(ComboUrlHistoryTest, ItemsShowCaptionsIconsAndShortAddresses) {
  EXPECT_EQ(combo->GetName(), "bitmapComboBox");
  EXPECT_TRUE(combo->HasFlag(wxTE_PROCESS_ENTER));
  Node* star = page("Starred", "star");
  combo->addNode(UrlHistory(pageUrl(star), 1, star));
  // An address under the server's base loses the base but keeps a leading slash, and %20 is shown
  // as a space.
  combo->addUrl(serverBaseUrl + "appdata/a%20b.html");
  // An address elsewhere keeps its host; %C3%A9 is decoded as the UTF-8 bytes of one accented
  // letter.
  combo->addUrl("http://example.com/caf%C3%A9");
  EXPECT_EQ(items(), (std::vector<wxString>{wxString::FromUTF8("http://example.com/caf\xc3\xa9"),
                                            "/appdata/a b.html", "Starred"}));
  // The newest entry is inserted at the top and selected.
  EXPECT_EQ(combo->GetSelection(), 0);
  EXPECT_FALSE(combo->GetItemBitmap(0).IsOk());
  // The node was visited first, so two later addresses have pushed it down to index 2.
  wxBitmap shown = combo->GetItemBitmap(2);
  ASSERT_TRUE(shown.IsOk());
  wxImage a = shown.ConvertToImage(), b = icons.bitmap("star").ConvertToImage();
  // Compares 16 * 16 pixels of three bytes, 768 in all; ConvertToImage keeps transparency apart,
  // so it is not compared.
  EXPECT_EQ(memcmp(a.GetData(), b.GetData(), 16 * 16 * 3), 0);
}

TEST_F(ComboUrlHistoryTest, BackForwardSelectTheItemAndRenamingUpdatesTheText) {
  Node* one = page("One", "folder");
  Node* two = page("Two", "page");
  combo->addNode(UrlHistory(pageUrl(one), 1, one));
  combo->addNode(UrlHistory(pageUrl(two), 1, two));
  // Newest comes first, so going back raises the index: from Two at 0 to One at 1.
  EXPECT_EQ(combo->older()->node, one);
  EXPECT_EQ(combo->GetSelection(), 1);
  EXPECT_EQ(combo->GetValue(), "One");
  one->setAttr(Key::cap, "Renamed");
  // Setting the attribute does not touch the box; this call does. One is the current entry, so the
  // text field must change along with the item.
  combo->refreshNode(one);
  EXPECT_EQ(combo->GetValue(), "Renamed");
  EXPECT_EQ(combo->newer()->node, two);
  EXPECT_EQ(combo->GetSelection(), 0);
  // Removes the entry that is current at this point, leaving only the renamed page.
  EXPECT_EQ(combo->removeNode(two->id), 4);
  EXPECT_EQ(items(), (std::vector<wxString>{"Renamed"}));
  combo->clear();
  EXPECT_EQ(combo->GetCount(), 0u);
  EXPECT_EQ(combo->GetValue(), "");
  EXPECT_EQ(combo->current(), nullptr);
}

// A held box draws what it showed before; the entries change at once, and
// the box replays their changes in order once shown, ending where a box that
// was never held stands.
TEST_F(ComboUrlHistoryTest, AHeldBoxCatchesUpWhenShownOrWhenItsListOpens) {
  // The reference box has the same capacity and is never held.
  auto* plain = new ComboUrlHistory(frame, 7, 5);
  Node* one = page("One", "folder");
  Node* two = page("Two", "page");
  // Mixes insertion, moving back and removal, so that replaying the changes out of order would put
  // them on the wrong items.
  auto visits = [&](ComboUrlHistory* box) {
    box->addNode(UrlHistory(pageUrl(one), 1, one));
    box->addUrl("http://example.com/a");
    box->addNode(UrlHistory(pageUrl(two), 1, two));
    box->older();
    box->removeNode(one->id);
    box->addUrl("http://example.com/b");
  };
  combo->addUrl("http://example.com/first");
  plain->addUrl("http://example.com/first");
  // The frame has not been shown yet, so the box has no focus and the hold takes effect.
  combo->holdDisplay();
  visits(combo);
  visits(plain);
  EXPECT_EQ(items(), (std::vector<wxString>{"http://example.com/first"})) << "drawn as before";
  // The entries did not wait for the box: count and current entry already match the visits while
  // the items still show the old state.
  EXPECT_EQ(combo->count(), plain->count());
  EXPECT_EQ(combo->current()->url, "http://example.com/b");
  combo->showHeld();
  std::vector<wxString> plainItems;
  for (unsigned i = 0; i < plain->GetCount(); ++i) plainItems.push_back(plain->GetString(i));
  EXPECT_EQ(items(), plainItems);
  EXPECT_EQ(combo->GetSelection(), plain->GetSelection());
  EXPECT_EQ(combo->GetValue(), "http://example.com/b");

  // Opening the list shows the entries the user chooses from.
  frame->Show();
  // A box can be held again after it has been released.
  combo->holdDisplay();
  combo->addUrl("http://example.com/c");
  // Still the old text, which proves that the second hold took effect before the list is opened.
  EXPECT_EQ(combo->GetValue(), "http://example.com/b");
  combo->Popup();
  // Nothing calls showHeld here; the box's own event handlers must do it, so events are pumped
  // until the text changes.
  EXPECT_TRUE(pumpUntil([&] { return combo->GetValue() == "http://example.com/c"; })) << combo->GetValue();
  combo->Dismiss();
}

}  // namespace
