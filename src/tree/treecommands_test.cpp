#include <functional>
#include <map>
#include <random>
#include <set>

#include "testsupport/window/treecommands.h"
#include "testsupport/window/clipboard.h"
#include "tree/model/treemenu.h"
#include "ui/dialogs/bookmarkdialog.h"
#include "ui/dialogs/messagebox.h"

namespace {

struct CommandRow;
void PrintTo(const CommandRow& row, std::ostream* out);

struct CommandRow {
  const char* name;
  std::vector<const char*> expand;  // items expanded first
  const char* target;               // the selected item
  const char* context;              // a pending right-click item, or null
  int command;                      // a menu id; 0 the outdent with the following siblings
  const char* expected;
  const char* message;  // the text key of the message shown, or null
};

void PrintTo(const CommandRow& row, std::ostream* out) { *out << row.name; }

const CommandRow kRows[] = {
    {"new child at top", {}, "a", nullptr, 14, "root(a(* a1(x) a2 a3) b(b1) c)", nullptr},
    {"new child under a collapsed node", {}, "b", nullptr, 14, "root(a(a1(x) a2 a3) b(* b1) c)", nullptr},
    {"new child of a leaf", {}, "c", nullptr, 14, "root(a(a1(x) a2 a3) b(b1) c(*))", nullptr},
    {"new child, the context item before the selection",
     {},
     "c",
     "a2",
     14,
     "root(a(a1(x) a2(*) a3) b(b1) c)",
     nullptr},
    {"new sibling below", {}, "a2", nullptr, 15, "root(a(a1(x) a2 * a3) b(b1) c)", nullptr},
    {"new sibling below the root", {}, "root", nullptr, 15, "root(a(a1(x) a2 a3) b(b1) c)", "s.RootNode"},
    {"new sibling above the first child", {}, "a1", nullptr, 16, "root(a(* a1(x) a2 a3) b(b1) c)", nullptr},
    {"new sibling above", {}, "c", nullptr, 16, "root(a(a1(x) a2 a3) b(b1) * c)", nullptr},
    {"new sibling above the root", {}, "root", nullptr, 16, "root(a(a1(x) a2 a3) b(b1) c)", "s.RootNode"},
    {"delete a subtree", {}, "a1", nullptr, 18, "root(a(a2 a3) b(b1) c)", "s.DeleteNodeNB"},
    {"delete the last child", {"b"}, "b1", nullptr, 18, "root(a(a1(x) a2 a3) b c)", "s.DeleteNode?"},
    {"delete the root", {}, "root", nullptr, 18, "root(a(a1(x) a2 a3) b(b1) c)", nullptr},
    {"move up the first top-level node", {}, "a", nullptr, 33, "root(a(a1(x) a2 a3) b(b1) c)", nullptr},
    {"move up a first child: out before its parent",
     {},
     "a1",
     nullptr,
     33,
     "root(a1(x) a(a2 a3) b(b1) c)",
     nullptr},
    {"move up under an expanded neighbour", {}, "b", nullptr, 33, "root(a(a1(x) a2 a3 b(b1)) c)", nullptr},
    {"move up past a collapsed neighbour", {}, "c", nullptr, 33, "root(a(a1(x) a2 a3) c b(b1))", nullptr},
    {"move up, the context item ignored", {}, "a2", "c", 33, "root(a(a2 a1(x) a3) b(b1) c)", nullptr},
    {"move down into an expanded neighbour",
     {"b"},
     "a",
     nullptr,
     34,
     "root(b(a(a1(x) a2 a3) b1) c)",
     nullptr},
    {"move down past a collapsed neighbour", {}, "a1", nullptr, 34, "root(a(a2 a1(x) a3) b(b1) c)", nullptr},
    {"move down a last child: out after its parent",
     {},
     "a3",
     nullptr,
     34,
     "root(a(a1(x) a2) a3 b(b1) c)",
     nullptr},
    {"move down the last top-level node", {}, "c", nullptr, 34, "root(a(a1(x) a2 a3) b(b1) c)", nullptr},
    {"indent under a collapsed sibling", {}, "a2", nullptr, 36, "root(a(a1(x a2) a3) b(b1) c)", nullptr},
    {"indent under an expanded sibling", {}, "b", nullptr, 36, "root(a(a1(x) a2 a3 b(b1)) c)", nullptr},
    {"indent without a previous sibling", {}, "a", nullptr, 36, "root(a(a1(x) a2 a3) b(b1) c)", nullptr},
    {"outdent", {}, "a2", nullptr, 35, "root(a(a1(x) a3) a2 b(b1) c)", nullptr},
    {"outdent the only child", {"a1"}, "x", nullptr, 35, "root(a(a1 x a2 a3) b(b1) c)", nullptr},
    {"outdent under the root", {}, "a", nullptr, 35, "root(a(a1(x) a2 a3) b(b1) c)", nullptr},
    {"outdent with following, first child", {}, "a1", nullptr, 0, "root(a a1(x a2 a3) b(b1) c)", nullptr},
    {"outdent with following, middle child", {}, "a2", nullptr, 0, "root(a(a1(x)) a2(a3) b(b1) c)", nullptr},
    {"outdent with following, last child", {}, "a3", nullptr, 0, "root(a(a1(x) a2) a3 b(b1) c)", nullptr},
    {"sort an expanded node", {}, "c", "root", 37, "root(a(a1(x) a2 a3) b(b1) c)", nullptr},
    {"sort a collapsed node", {}, "c", "b", 37, "root(a(a1(x) a2 a3) b(b1) c)", "s.ExpandChildren"},
    {"sort without a context item does nothing",
     {},
     "root",
     nullptr,
     37,
     "root(a(a1(x) a2 a3) b(b1) c)",
     nullptr},
};

class CommandTable : public TreeCommandsTest, public ::testing::WithParamInterface<CommandRow> {};

// Each row on the fixture tree: the lists, the items and the saved file
// stay in step.
TEST_P(CommandTable, KeepsListsItemsAndFileInStep) {
  const CommandRow& row = GetParam();
  for (const char* name : row.expand) tree->Expand(item(name));
  tree->SelectItem(item(row.target));
  if (row.context) tree->contextItem = item(row.context);
  if (row.command)
    send(row.command);
  else
    tree->onOutdentWithFollowing();
  if (row.command < 33 || row.command > 36) {
    EXPECT_FALSE(tree->contextItem.IsOk()) << "a command takes the pending item";
  }
  EXPECT_EQ(outline(), row.expected);
  if (row.message) {
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].Contains(constantText(row.message))) << messages[0];
  } else {
    EXPECT_TRUE(messages.empty());
  }
  expectInvariants();
  expectSavedStructure();
}

TEST_F(TreeCommandsTest, OutdentWithFollowingOnTheFirstChildRemovesTheParentsList) {
  tree->SelectItem(item("a1"));
  tree->onOutdentWithFollowing();
  EXPECT_EQ(nodes["a"]->header->count(Key::ch), 0u);
  EXPECT_FALSE(tree->ItemHasChildren(item("a")));
  EXPECT_TRUE(tree->IsExpanded(item("a1"))) << "shown with the adopted siblings";
}

std::string rowName(const ::testing::TestParamInfo<CommandRow>& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c)
    if (isalnum((unsigned char)*c)) name += *c;
  return name;
}

INSTANTIATE_TEST_SUITE_P(Rows, CommandTable, ::testing::ValuesIn(kRows), rowName);

TEST_F(TreeCommandsTest, DeletingTellsEveryPageTheGroupsAndSelectsANeighbour) {
  tree->Expand(item("a1"));
  tree->SelectItem(item("x"));
  main->shown = nodes["x"];
  tree->contextItem = item("a1");
  int32_t a1 = nodes["a1"]->id, x = nodes["x"]->id;
  send(treecmd::deleteNode);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "a1\n\n" + constantText("s.DeleteNode?") + constantText("s.DeleteNodeNB"));
  EXPECT_EQ(main->toldDeleted, (std::vector<std::vector<int32_t>>{{a1, x}}));
  EXPECT_EQ(db.getNode(a1), nullptr);
  EXPECT_EQ(db.getNode(x), nullptr);
  EXPECT_EQ(tree->getSelectedNode(), nodes["a2"]) << "the neighbour, at once";
  EXPECT_EQ(main->shown, nodes["a2"]);
  guitest::pump(20);
  EXPECT_EQ(tree->getSelectedNode(), nodes["a2"]) << "and no other once the loop ran";

  // Answered No: nothing changes.
  answer = wxNO;
  tree->SelectItem(item("a2"));
  send(treecmd::deleteNode);
  EXPECT_EQ(outline(), "root(a(a2 a3) b(b1) c)");
}

TEST_F(TreeCommandsTest, APendingItemThatWentIsDroppedAndToolsActOnTheSelection) {
  tree->SelectItem(item("c"));
  tree->contextItem = item("a2");
  tree->Collapse(item("a"));  // the item of a2 goes with its parent's collapse
  EXPECT_FALSE(tree->contextItem.IsOk());
  send(treecmd::newChild);
  EXPECT_EQ(outline(), "root(a(a1(x) a2 a3) b(b1) c(*))");

  // The navigation pane's tool, as its toolbar sends it: the selection, not the pending item.
  tree->Expand(item("a"));
  tree->SelectItem(item("b"));
  tree->contextItem = item("a3");
  wxCommandEvent tool(wxEVT_TOOL, treecmd::newSiblingBelow);
  tool.SetEventObject(main->nav->toolBar());
  main->nav->toolBar()->GetEventHandler()->ProcessEvent(tool);
  EXPECT_EQ(outline(), "root(a(a1(x) a2 a3) b(b1) * c(*))");
  EXPECT_FALSE(tree->contextItem.IsOk());
  main->nav->enableTools(true);
  for (int id : Navigator::toolIds) EXPECT_TRUE(main->nav->toolUsable(id)) << id;
}

TEST_F(TreeCommandsTest, NodeCreatedAtTheSelectionOrNot) {
  tree->Unselect();
  auto [made, node] = tree->newNodeAtSelection();
  EXPECT_FALSE(made.IsOk());
  EXPECT_EQ(messages, std::vector<wxString>{constantText("bm.SelectItem")});
  tree->SelectItem(tree->GetRootItem());
  std::tie(made, node) = tree->newNodeAtSelection();
  EXPECT_EQ(tree->nodeOf(made), node);
  EXPECT_EQ(outline(), "root(* a(a1(x) a2 a3) b(b1) c)");
  tree->SelectItem(item("b"));
  std::tie(made, node) = tree->newNodeAtSelection();
  EXPECT_EQ(outline(), "root(* a(a1(x) a2 a3) b(b1) * c)");
  expectInvariants();
}

TEST_F(TreeCommandsTest, RenamedAndPastedTitlesAreOneLine) {
  tree->renameNode(item("c"), "two\nlines");
  EXPECT_EQ(nodes["c"]->getAttr(Key::cap), "two lines");
  EXPECT_EQ(main->refreshed, std::vector<Node*>{nodes["c"]});

  std::string longLine(200, 'q');
  ClipboardOffer offer(" \t\n  Pasted\ntitle " + longLine, "");
  tree->SelectItem(item("a"));
  send(treecmd::pasteLabel);  // the context menu's command: without a pending item, nothing
  EXPECT_EQ(nodes["a"]->getAttr(Key::cap), "a");
  tree->contextItem = item("b");
  send(treecmd::pasteLabel);
  wxString expected = wxString("Pasted title " + longLine).Left(TreePanel::maxPastedTitle);
  EXPECT_EQ(nodes["b"]->getAttr(Key::cap), expected);
  EXPECT_EQ(tree->GetItemText(item("b")), expected) << "the tree shows what is stored";
}

TEST_F(TreeCommandsTest, SortRewritesChInLabelOrder) {
  nodes["a2"]->setAttr(Key::cap, "c-last");
  nodes["a3"]->setAttr(Key::cap, "a0");
  tree->loadTree(root);
  tree->Expand(item("a"));
  tree->contextItem = item("a");
  send(treecmd::sortChildren);
  EXPECT_EQ(outline(), "root(a(a0 a1(x) c-last) b(b1) c)");
  expectInvariants();
}

TEST_F(TreeCommandsTest, SeededRandomSequenceKeepsTheInvariants) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  const int commands[] = {14, 15, 16, 18, 33, 34, 35, 36, 37, 0, -1};
  for (int step = 0; step < 150 && !HasFailure(); ++step) {
    // Any loaded item as the selection, sometimes also as the pending item.
    std::vector<wxTreeItemId> all;
    std::function<void(wxTreeItemId)> walk = [&](wxTreeItemId at) {
      all.push_back(at);
      wxTreeItemIdValue cookie;
      for (auto c = tree->GetFirstChild(at, cookie); c.IsOk(); c = tree->GetNextChild(at, cookie)) walk(c);
    };
    walk(tree->GetRootItem());
    wxTreeItemId pick = all[random() % all.size()];
    tree->SelectItem(pick);
    if (random() % 4 == 0) tree->contextItem = all[random() % all.size()];
    int command = commands[random() % std::size(commands)];
    SCOPED_TRACE("step " + std::to_string(step) + " command " + std::to_string(command));
    if (command == -1) {
      if (tree->IsExpanded(pick))
        tree->Collapse(pick);
      else
        tree->Expand(pick);
    } else if (command == 0) {
      tree->onOutdentWithFollowing();
    } else {
      send(command);
    }
    tree->contextItem.Unset();
    expectInvariants();
  }
  expectSavedStructure();
}

// In-place editing as a user does it: F2 on the selected item, the new
// caption typed, Enter; the saved file holds it.
TEST_F(TreeCommandsTest, LabelEditedInPlaceIsStoredAsCaption) {
  tree->SelectItem(item("c"));
  tree->SetFocus();
  guitest::pumpUntil([&] { return tree->HasFocus(); });
  wxUIActionSimulator keys;
  keys.MouseMove(tree->GetScreenRect().GetLeftTop() + wxPoint(4, 4));
  guitest::pump();
  tree->SetFocus();
  guitest::pump();
  KeyArrivals arrivals;
  ASSERT_TRUE(arrivals.press(WXK_F2));
  ASSERT_TRUE(guitest::pumpUntil([&] { return tree->GetEditControl() != nullptr; }, 10000));
  wxTextCtrl* edit = tree->GetEditControl();
  edit->SetFocus();
  guitest::pumpUntil([&] { return edit->HasFocus(); });
  edit->SelectAll();
  keys.Text("Renamed");
  ASSERT_TRUE(guitest::pumpUntil([&] { return edit->GetValue() == "Renamed"; }, 10000)) << edit->GetValue();
  ASSERT_TRUE(arrivals.press(WXK_RETURN));
  ASSERT_TRUE(guitest::pumpUntil([&] { return nodes["c"]->getAttr(Key::cap) == "Renamed"; }, 10000));
  EXPECT_EQ(tree->GetItemText(item("c")), "Renamed");
  expectSavedStructure();
  EXPECT_EQ(sqliteQuery(db.fileName,
                        "select cast(hdr as text) from block where id=" + std::to_string(nodes["c"]->id))
                    .find("cap=Renamed\n") != std::string::npos,
            true);
}

// Outdenting a collapsed last child that has children leaves its item
// collapsed but holding them; indenting its next sibling under it then must
// still show the moved node. With real keys, as a user does it: a1 moved
// down twice, Ctrl+Left on a1, then Shift+Right on b.
TEST_F(TreeCommandsTest, IndentUnderAnOutdentedCollapsedNodeKeepsTheMovedItem) {
  tree->SelectItem(item("a1"));
  tree->SetFocus();
  wxUIActionSimulator pointer;
  pointer.MouseMove(tree->GetScreenRect().GetLeftTop() + wxPoint(4, 4));
  ASSERT_TRUE(guitest::pumpUntil([&] { return tree->HasFocus(); }));
  KeyArrivals keys;
  auto press = [&](int key, int modifiers, const char* expected) {
    ASSERT_TRUE(keys.press(key, modifiers)) << expected;
    ASSERT_TRUE(guitest::pumpUntil([&] { return outline() == expected; }, 10000)) << outline();
  };
  press(WXK_DOWN, wxMOD_CONTROL, "root(a(a2 a1(x) a3) b(b1) c)");
  press(WXK_DOWN, wxMOD_CONTROL, "root(a(a2 a3 a1(x)) b(b1) c)");
  press(WXK_LEFT, wxMOD_CONTROL, "root(a(a2 a3) a1(x) b(b1) c)");
  ASSERT_FALSE(tree->IsExpanded(item("a1")));
  tree->SelectItem(item("b"));
  press(WXK_RIGHT, wxMOD_SHIFT, "root(a(a2 a3) a1(x b(b1)) c)");

  const wxTreeItemId moved = item("b");
  ASSERT_TRUE(moved.IsOk()) << "the moved node has an item";
  EXPECT_EQ(tree->GetSelection(), moved) << "and it is selected";
  EXPECT_EQ(tree->GetItemParent(moved), item("a1"));
  EXPECT_EQ(tree->findItem(nodes["b"]->id, false), moved) << "found by id as well";
  EXPECT_TRUE(tree->IsVisible(moved));
  expectInvariants();
  expectSavedStructure();
}

// A modal loop of a node command runs what is queued meanwhile. Here a
// queued command reloads the tree while the command's box or dialog is up,
// which frees every item the command found before; the test then answers the
// box as a user does (its button), from inside the same loop. The command
// must act on the node it asked about, through the item found again (under
// AddressSanitizer any use of a freed item fails the test).
class ModalLoopTest : public TreeCommandsTest {
 protected:
  void SetUp() override {
    TreeCommandsTest::SetUp();
    poll.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { answerShownModal(); });
  }
  void TearDown() override {
    poll.Stop();
    TreeCommandsTest::TearDown();
  }
  // Makes the next modal box or dialog that opens meet a reload of the tree
  // (as from a command queued while it is up), then get `answer`: both from
  // inside the dialog's own loop, which runs the timer that checks for it.
  void reloadThenAnswer(std::function<void(wxDialog*)> answer) {
    answers.push_back(std::move(answer));
    if (!poll.IsRunning()) poll.Start(20);
  }
  void useTheRealMessageBox() {
    tree->message = [this](const wxString& text, long style) {
      messages.push_back(text);
      return myMessageBox(text, constantText("s.Title"), style, tree);
    };
  }

 private:
  void answerShownModal() {
    if (answers.empty()) return poll.Stop();
    wxDialog* shown = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal()) shown = dialog;
    if (!shown || !shown->IsShownOnScreen()) return;
    std::function<void(wxDialog*)> answer = std::move(answers.front());
    answers.erase(answers.begin());
    tree->loadTree(root);  // every item is made anew
    answer(shown);
  }

  wxTimer poll;
  std::vector<std::function<void(wxDialog*)>> answers;
};

TEST_F(ModalLoopTest, DeleteConfirmedAfterAReloadDeletesTheNodeAskedAbout) {
  useTheRealMessageBox();
  const int32_t a2 = nodes["a2"]->id;  // the node itself goes
  tree->SelectItem(item("a2"));
  reloadThenAnswer([](wxDialog* box) { guitest::clickButton(box, kIdYes); });
  guitest::typeKey(tree, WXK_DELETE);
  ASSERT_TRUE(guitest::pumpUntil([&] { return outline() == "root(a(a1(x) a3) b(b1) c)"; }, 20000))
      << outline();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].StartsWith("a2\n\n")) << messages[0];
  EXPECT_EQ(main->toldDeleted, (std::vector<std::vector<int32_t>>{{a2}}));
  EXPECT_EQ(db.getNode(a2), nullptr);
  expectInvariants();
  expectSavedStructure();
}

TEST_F(ModalLoopTest, BookmarkDialogsEndedAfterAReloadChangeTheNodeTheyWereOpenedFor) {
  // A new bookmark below a3, made after the dialog's OK.
  tree->SelectItem(item("a3"));
  reloadThenAnswer([](wxDialog* dialog) {
    auto* bookmark = dynamic_cast<BookmarkDialog*>(dialog);
    ASSERT_NE(bookmark, nullptr);
    bookmark->urlBox->SetValue("https://example.org/");
    bookmark->labelBox->SetValue("Example");
    guitest::clickButton(bookmark, kIdOk);
  });
  send(treecmd::newBookmark);
  EXPECT_EQ(outline(), "root(a(a1(x) a2 a3 Example) b(b1) c)");

  // A page with a body turned into a bookmark: the question, then the dialog,
  // each with a reload in its loop.
  useTheRealMessageBox();
  nodes["c"]->setBodyBytes("<p>text</p>");
  db.fileName = scratch.file("tree.vesk");
  ASSERT_TRUE(db.saveAll());  // the stored body gives the page its size
  ASSERT_NE(nodes["c"]->getSize(), 0u);
  tree->contextItem = item("c");
  reloadThenAnswer([](wxDialog* box) { guitest::clickButton(box, kIdYes); });
  reloadThenAnswer([](wxDialog* dialog) {
    auto* bookmark = dynamic_cast<BookmarkDialog*>(dialog);
    ASSERT_NE(bookmark, nullptr);
    bookmark->urlBox->SetValue("https://example.net/");
    bookmark->labelBox->SetValue("Net");
    guitest::clickButton(bookmark, kIdOk);
  });
  send(treecmd::editBookmark);
  EXPECT_EQ(messages, std::vector<wxString>{constantText("s.hasBody")});
  EXPECT_EQ(nodes["c"]->getAttr(Key::url), "https://example.net/");
  EXPECT_EQ(outline(), "root(a(a1(x) a2 a3 Example) b(b1) Net)");
  EXPECT_EQ(tree->GetItemText(item("c")), "Net") << "the item shown now carries the label";
  expectInvariants();
  expectSavedStructure();
}

}  // namespace
