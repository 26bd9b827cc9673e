// The select-node dialog over a small document whose "ch" lists hold a cycle
// and a child that does not exist: the search and its paths, the list, Show
// with the records it queues, and the ways the dialog ends.
#include "ui/dialogs/selectnodedialog.h"

#include <memory>

#include "store/database.h"
#include "store/format.h"
#include "store/node.h"
#include "testsupport/window/messagebox.h"
#include "ui/model/opentarget.h"

namespace {

class SelectNode : public ::testing::Test {
 protected:
  // 1 "Notebook"
  //   2 "Chapter One"          4 lists 2 again (a cycle); 99 does not exist
  //     4 "Apple pie"
  //     99
  //   5 ""
  //     6 "Bookmark CH"        a bookmark of node 4
  //   7 "Web link"             a bookmark of a web page
  void SetUp() override {
    document.initNew();
    node(1)->setAttr(Key::cap, "Notebook");
    node(2)->setAttr(Key::cap, "Chapter One");
    add(4, "Apple pie");
    add(5, "");
    add(6, "Bookmark CH")->setAttr(Key::url, "node:4");
    add(7, "Web link")->setAttr(Key::url, "https://example.org/");
    node(1)->setIntList(Key::ch, {2, 5, 7});
    node(2)->setIntList(Key::ch, {4, 99});
    node(4)->setIntList(Key::ch, {2});
    node(5)->setIntList(Key::ch, {6});
    target = new wxFrame(nullptr, wxID_ANY, "main window");
    target->Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& event) {
          std::unique_ptr<OpenTarget> record(static_cast<OpenTarget*>(event.GetClientData()));
          shown.push_back(*record);
        },
        cmd::openLocalUrlInWebWindow);
  }
  void TearDown() override { target->Destroy(); }

  Node* node(int32_t id) { return document.getNode(id); }
  Node* add(int32_t expectedId, const wxString& caption) {
    Node* made = document.newNode(1);
    EXPECT_EQ(made->id, expectedId);
    made->setAttr(Key::cap, caption);
    return made;
  }
  static std::vector<std::pair<int32_t, wxString>> listed(const std::vector<SearchResultRow>& rows) {
    std::vector<std::pair<int32_t, wxString>> out;
    for (const SearchResultRow& row : rows) out.emplace_back(row.nodeId, row.path);
    return out;
  }
  // The dialog's list as the user sees it: column 0 and column 1 per row.
  static std::vector<std::pair<wxString, wxString>> onScreen(const SelectNodeDialog& dialog) {
    std::vector<std::pair<wxString, wxString>> out;
    for (long row = 0; row < dialog.resultList->GetItemCount(); ++row)
      out.emplace_back(dialog.resultList->GetItemText(row, 0), dialog.resultList->GetItemText(row, 1));
    return out;
  }
  void selectRowOf(SelectNodeDialog& dialog, int32_t id) {
    const long row = dialog.resultList->FindItem(-1, wxString::Format("%d", id));
    ASSERT_GE(row, 0) << id;
    dialog.resultList->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  }

  guitest::ScopedStores stores;
  Database document{nullptr};
  wxFrame* target = nullptr;
  std::vector<OpenTarget> shown;
};

TEST_F(SelectNode, SearchWalksEveryNodeOnceInPreOrderWithItsPath) {
  using Rows = std::vector<std::pair<int32_t, wxString>>;
  struct Case {
    const char* text;
    Rows expected;
  } cases[] = {
      {"",
       {{1, "Notebook"},
        {2, "Chapter One < Notebook"},
        {4, "Apple pie < Chapter One < Notebook"},
        {5, " < Notebook"},
        {6, "Bookmark CH <  < Notebook"},
        {7, "Web link < Notebook"}}},
      {"ch", {{2, "Chapter One < Notebook"}, {6, "Bookmark CH <  < Notebook"}}},
      {"APPLE", {{4, "Apple pie < Chapter One < Notebook"}}},
      {" ",
       {{2, "Chapter One < Notebook"},
        {4, "Apple pie < Chapter One < Notebook"},
        {6, "Bookmark CH <  < Notebook"},
        {7, "Web link < Notebook"}}},
      {"notebook", {{1, "Notebook"}}},
      {"ch ", {}},  // not trimmed: no caption has "ch" and a blank
      {"missing", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(listed(searchNodeCaptions(document, c.text)), c.expected) << c.text;
}

TEST_F(SelectNode, EnterInTheBoxListsTheHitsAndSelectPicksTheFirst) {
  SelectNodeDialog dialog(nullptr, &document, target);
  EXPECT_EQ(dialog.GetName(), "dialog");
  EXPECT_EQ(dialog.searchText->GetName(), "text");
  EXPECT_EQ(dialog.resultList->GetName(), "listCtrl");
  EXPECT_EQ(dialog.resultList->GetColumnCount(), 2);
  EXPECT_EQ(dialog.resultList->GetItemCount(), 0);
  EXPECT_EQ(dialog.selectedId(), "");
  int result = guitest::runModal(dialog, [&] {
    dialog.searchText->ChangeValue("Ch");
    guitest::typeKey(dialog.searchText, WXK_RETURN);
    EXPECT_EQ(onScreen(dialog), (std::vector<std::pair<wxString, wxString>>{
                                    {"2", "Chapter One < Notebook"}, {"6", "Bookmark CH <  < Notebook"}}));
    EXPECT_EQ(dialog.selectedId(), "2") << "the first row is selected at once";
    EXPECT_EQ(wxWindow::FindFocus(), dialog.resultList);
    guitest::clickButton(&dialog, 5100);
  });
  EXPECT_EQ(result, 4);
  EXPECT_EQ(dialog.selectedId(), "2");
  EXPECT_EQ(dialog.selectedNodeText(), "Chapter One");
}

TEST_F(SelectNode, EnterInTheListSelectsAndCancelEscapeAndCloseBoxCancel) {
  SelectNodeDialog list(nullptr, &document, target);
  EXPECT_EQ(guitest::runModal(list,
                              [&] {
                                guitest::clickButton(&list, SelectNodeDialog::idSearch);
                                EXPECT_EQ(list.resultList->GetItemCount(), 6);
                                list.resultList->SetItemState(0, 0, wxLIST_STATE_SELECTED);
                                selectRowOf(list, 4);
                                guitest::typeKey(list.resultList, WXK_RETURN);
                              }),
            4);
  EXPECT_EQ(list.selectedId(), "4");
  EXPECT_EQ(list.selectedNodeText(), "Apple pie");

  SelectNodeDialog none(nullptr, &document, target);
  EXPECT_EQ(guitest::runModal(none, [&] { guitest::clickButton(&none, 5100); }), 4) << "Select with no row";
  EXPECT_EQ(none.selectedId(), "");
  EXPECT_EQ(none.selectedNodeText(), "");
  SelectNodeDialog cancel(nullptr, &document, target);
  EXPECT_EQ(guitest::runModal(cancel, [&] { guitest::clickButton(&cancel, 5101); }), 16);
  SelectNodeDialog escape(nullptr, &document, target);
  EXPECT_EQ(guitest::runModal(escape, [&] { guitest::typeKey(escape.searchText, WXK_ESCAPE); }), 16);
  SelectNodeDialog closeBox(nullptr, &document, target);
  EXPECT_EQ(guitest::runModal(closeBox, [&] { closeBox.Close(); }), 16);
}

TEST_F(SelectNode, ShowQueuesTheNodeTheLinkedNodeOrTheWebAddressAndTheDialogStays) {
  SelectNodeDialog dialog(nullptr, &document, target);
  const int32_t serial = document.serial;
  struct Case {
    int32_t row;
    OpenTarget expected;
  } cases[] = {
      {2, OpenTarget("", serial, 1, 2)},                 // a page: itself
      {6, OpenTarget("", serial, 1, 4)},                 // a bookmark of "node:4": that node
      {7, OpenTarget("https://example.org/", 0, 0, 0)},  // a bookmark of a web page: its address
  };
  int result = guitest::runModal(dialog, [&] {
    guitest::clickButton(&dialog, SelectNodeDialog::idShow);  // no row yet: nothing
    guitest::clickButton(&dialog, SelectNodeDialog::idSearch);
    for (const Case& c : cases) {
      dialog.resultList->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
      selectRowOf(dialog, c.row);
      guitest::clickButton(&dialog, SelectNodeDialog::idShow);
    }
    guitest::clickButton(&dialog, SelectNodeDialog::idShow);  // each press queues a record of its own
    EXPECT_TRUE(shown.empty()) << "queued, not sent";
    guitest::pump();
    EXPECT_TRUE(dialog.IsModal()) << "the dialog stays open";
    EXPECT_EQ(dialog.resultList->GetItemCount(), 6) << "and keeps its list";
    guitest::clickButton(&dialog, 5101);
  });
  EXPECT_EQ(result, 16);
  ASSERT_EQ(shown.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const OpenTarget& expected = cases[i < 3 ? i : 2].expected;
    EXPECT_EQ(shown[i].url, expected.url) << i;
    EXPECT_EQ(shown[i].docSerial, expected.docSerial) << i;
    EXPECT_EQ(shown[i].groupId, expected.groupId) << i;
    EXPECT_EQ(shown[i].nodeId, expected.nodeId) << i;
  }
}

}  // namespace
