// Where the keys go while the user works in the window, pressed as real key
// events through the X server under a window manager: after File > New and
// File > Open the outline has them, so a node is made and named with the
// keys alone (and nothing lands in the address box); a node made from the
// navigator's tool leaves them in the tree; after F1 the page's text takes
// what is typed.
#include <wx/testing.h>

#include "app/mainwindow_test.h"
#include "app/windowdocument.h"
#include "core/commands.h"
#include "testsupport/window/filechooser.h"

namespace {

class WindowFocusTest : public MainWindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(manager.running());
    MainWindowTest::SetUp();
    frame->Raise();
    ASSERT_TRUE(pumpUntil([&] { return frame->IsActive(); }));
  }

  // The window with the keyboard focus is `window` or inside it.
  static bool focusIn(wxWindow* window) {
    wxWindow* focus = wxWindow::FindFocus();
    return focus && window && (focus == window || window->IsDescendant(focus));
  }
  static bool focusIsTree(MainFrame* window) { return wxWindow::FindFocus() == window->treePanel(); }

  // Types the letters (a to z) one press each.
  void type(const std::string& letters) {
    for (char c : letters) ASSERT_TRUE(keys.press(c)) << "the key " << c << " never arrived";
  }

  // With the keys in the tree of `window`: Ctrl+Shift+N makes a first child of
  // the selected node, Down selects it, F2 edits its label, the name is typed
  // and Enter ends the editing. Returns the new node's id (0 when none came).
  int32_t makeAndNameNode(MainFrame* window, const std::string& name) {
    TreePanel* tree = window->treePanel();
    Node* parent = tree->getSelectedNode();
    if (!parent) {
      ADD_FAILURE() << "nothing selected in the tree";
      return 0;
    }
    const size_t before = parent->getIntList(Key::ch).size();
    EXPECT_TRUE(keys.press('n', wxMOD_CONTROL | wxMOD_SHIFT));
    if (!pumpUntil([&] { return parent->getIntList(Key::ch).size() == before + 1; })) {
      ADD_FAILURE() << "Ctrl+Shift+N made no node";
      return 0;
    }
    const int32_t made = parent->getIntList(Key::ch).front();
    EXPECT_TRUE(keys.press(WXK_DOWN));
    EXPECT_TRUE(pumpUntil([&] {
      Node* selected = tree->getSelectedNode();
      return selected && selected->id == made;
    })) << "Down did not select the new node";
    EXPECT_TRUE(keys.press(WXK_F2));
    wxTextCtrl* edit = nullptr;
    EXPECT_TRUE(pumpUntil([&] { return (edit = tree->GetEditControl()) && focusIn(edit); }))
        << "F2 started no label editing";
    if (!edit) return made;
    type(name);
    EXPECT_TRUE(pumpUntil([&] { return tree->GetEditControl() && edit->GetValue() == name; }));
    EXPECT_TRUE(keys.press(WXK_RETURN));
    EXPECT_TRUE(pumpUntil([&] { return window->document()->getNode(made)->getAttr(Key::cap) == name; }))
        << "the typed name did not reach the node";
    return made;
  }

  // Nothing typed reached the address box, and the page opened no address made of it.
  static void nothingTypedIntoTheAddress(MainFrame* window, const wxString& name) {
    TabPage* page = window->currentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->browser()->GetCurrentURI().Find(name), wxNOT_FOUND) << page->browser()->GetCurrentURI();
  }

  WindowManager manager;  // the windows get the keyboard as a user's do
  KeyArrivals keys;
};

// File > New, File > Open into the empty window and File > Open into a new
// window (a document is already open): each time the tree of the window
// showing the document has the keys, and a node made and named with them
// carries the typed name; the opened file holds it after Ctrl+S.
TEST_F(WindowFocusTest, NewAndOpenGiveTheKeysToTheTree) {
  const wxString path = makeDocument();
  const wxString second = wxString::FromUTF8(*folder + "/second.vesk");
  ASSERT_TRUE(wxCopyFile(path, second));

  // New, with the keys in the address box before (where a page's focus lands).
  frame->currentPage()->historyBox()->SetFocus();
  ASSERT_TRUE(pumpUntil([&] { return focusIn(frame->currentPage()->historyBox()); }));
  menu(cmd::newDocument);

  ASSERT_TRUE(frame->document()->isOpen());
  EXPECT_TRUE(pumpUntil([&] { return focusIsTree(frame); })) << "after New";
  const int32_t newOne = makeAndNameNode(frame, "plan");
  EXPECT_NE(newOne, 0);
  nothingTypedIntoTheAddress(frame, "plan");

  // Open, into a new window: this one shows the new document.
  wxTEST_DIALOG(menu(cmd::open), ChooseFile(second));
  MainFrame* opened = WindowDocument::windowShowing(second);
  ASSERT_NE(opened, nullptr);
  ASSERT_NE(opened, frame);
  ASSERT_TRUE(pumpUntil([&] { return opened->IsActive(); }));
  EXPECT_TRUE(pumpUntil([&] { return focusIsTree(opened); })) << "after Open into a new window";
  const int32_t inSecond = makeAndNameNode(opened, "notes");
  nothingTypedIntoTheAddress(opened, "notes");
  ASSERT_TRUE(keys.press('s', wxMOD_CONTROL));
  const std::string stored = "select count(*) from block where id=" + std::to_string(inSecond) +
                             " and instr(hdr, cast('notes' as blob)) > 0";
  EXPECT_TRUE(pumpUntil([&] { return sqliteQuery(second.ToStdString(), stored) == "1\n"; }))
      << sqliteQuery(second.ToStdString(), stored);

  // Open, into this window once its document is closed (unsaved: answered No).
  menu(cmd::closeDocument);
  ASSERT_FALSE(frame->document()->isOpen());
  frame->Raise();
  ASSERT_TRUE(pumpUntil([&] { return frame->IsActive(); }));
  frame->currentPage()->historyBox()->SetFocus();
  wxTEST_DIALOG(menu(cmd::open), ChooseFile(path));
  ASSERT_TRUE(frame->document()->isOpen());
  EXPECT_TRUE(pumpUntil([&] { return focusIsTree(frame); })) << "after Open";
  const int32_t inFirst = makeAndNameNode(frame, "ideas");
  nothingTypedIntoTheAddress(frame, "ideas");
  ASSERT_TRUE(keys.press('s', wxMOD_CONTROL));
  const std::string saved = "select count(*) from block where id=" + std::to_string(inFirst) +
                            " and instr(hdr, cast('ideas' as blob)) > 0";
  EXPECT_TRUE(pumpUntil([&] { return sqliteQuery(path.ToStdString(), saved) == "1\n"; }))
      << sqliteQuery(path.ToStdString(), saved);
}

// The page's own text, as its script holds it.
wxString articleText(TabPage* page) {
  ScriptResult text = page->browser()->RunScript("document.getElementById('text').textContent");
  return text.ok ? text.value : wxString();
}

// The page is in edit mode and its text has the page's keyboard focus.
bool articleEditing(TabPage* page) {
  ScriptResult state = page->browser()->RunScript(
      "String(document.body.dataset.mode === 'edit' && "
      "document.activeElement === document.getElementById('text'))");
  return state.ok && state.value == "true";
}

// F1 pressed in the tree puts the shown page into edit mode and gives it the
// keys: the letters typed next are in the page's text.
TEST_F(WindowFocusTest, AfterF1TheTypedTextReachesThePage) {
  wxTEST_DIALOG(menu(cmd::open), ChooseFile(makeDocument()));
  ASSERT_TRUE(pumpUntil([&] { return focusIsTree(frame); }));
  frame->treePanel()->selectNode(nodeOf(idC), false);
  ASSERT_TRUE(pumpUntil([&] { return pageShows(idC); }));
  ASSERT_TRUE(pumpUntil([&] { return focusIsTree(frame); }));
  TabPage* page = frame->currentPage();
  ASSERT_FALSE(page->isEditMode());

  ASSERT_TRUE(keys.press(WXK_F1));
  ASSERT_TRUE(pumpUntil([&] { return page->isEditMode() && focusIn(page->browser()->GetWindow()); }))
      << "F1 left the keys outside the page";
  ASSERT_TRUE(pumpUntil([&] { return articleEditing(page); }));
  // Keys the engine takes never reach the window's handlers: xdotool types them.
  typeText("hello");
  EXPECT_TRUE(pumpUntil([&] { return articleText(page).Contains("hello"); })) << articleText(page);
  EXPECT_TRUE(focusIn(page->browser()->GetWindow()));
}

// The navigator's New child tool, clicked while the page edits, and Ctrl+N,
// whose new sibling's page loads in edit mode, both leave the keys in the tree.
TEST_F(WindowFocusTest, ANewNodeLeavesTheKeysInTheTree) {
  wxTEST_DIALOG(menu(cmd::open), ChooseFile(makeDocument()));
  frame->treePanel()->selectNode(nodeOf(idC), false);
  ASSERT_TRUE(pumpUntil([&] { return pageShows(idC); }));
  ASSERT_TRUE(pumpUntil([&] { return focusIsTree(frame); }));
  ASSERT_TRUE(keys.press(WXK_F1));
  TabPage* page = frame->currentPage();
  ASSERT_TRUE(pumpUntil([&] { return articleEditing(page) && focusIn(page->browser()->GetWindow()); }));

  wxAuiToolBar* tools = frame->navigator()->toolBar();
  ASSERT_TRUE(pumpUntil([&] { return tools->GetToolEnabled(treecmd::newChild); }));
  wxUIActionSimulator pointer;
  pointer.MouseMove(
      tools->ClientToScreen(tools->GetToolRect(treecmd::newChild).GetPosition() + wxPoint(6, 6)));
  pumpUntil([&] { return tools->GetScreenRect().Contains(wxGetMousePosition()); });
  pointer.MouseClick();
  ASSERT_TRUE(pumpUntil([&] { return nodeOf(idC)->getIntList(Key::ch).size() == 1; })) << "no child made";
  EXPECT_TRUE(pumpUntil([&] { return focusIsTree(frame); })) << "the tool left the keys elsewhere";

  ASSERT_TRUE(keys.press('n', wxMOD_CONTROL));
  std::vector<int32_t> top;
  ASSERT_TRUE(pumpUntil([&] { return (top = nodeOf(1)->getIntList(Key::ch)).size() == 3; }));
  const int32_t sibling = top.back();
  ASSERT_TRUE(pumpUntil([&] { return pageShows(sibling) && articleEditing(page); }));
  EXPECT_TRUE(focusIsTree(frame)) << "the new node's page took the keys";
  EXPECT_NE(makeAndNameNode(frame, "draft"), 0);
}

}  // namespace
