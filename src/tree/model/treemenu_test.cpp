/*
 * Checks the menu's entries, their text keys and the key map against literal tables, so a change
 * to any of them has to be made here as well. Menus are compared as one line of ids written by
 * listing(), from contexts put together by context(); the fixture test instead reads its context
 * from a real node in a fresh document. The last test joins both halves: it sends the keys shown
 * in the menu back through treeKeyAction() and compares the actions with a table.
 */
#include "tree/model/treemenu.h"

#include <functional>
#include <map>

#include <wx/defs.h>

#include "core/urlutil.h"
#include "testsupport/store.h"

namespace {

// The menu as a line of ids: "|" a separator, "[...]" a submenu, "*" a tick.
wxString listing(const std::vector<TreeMenuEntry>& entries) {
  wxString out;
  for (const TreeMenuEntry& e : entries) {
    // The space goes in front of an entry, so the line has none at its end and a submenu starts
    // right after its bracket.
    if (!out.empty()) out += " ";
    if (e.kind == TreeMenuEntry::Kind::separator) {
      out += "|";
      continue;
    }
    out += wxString::Format("%d", e.id);
    if (e.checked) out += "*";
    if (e.kind == TreeMenuEntry::Kind::submenu) out += "[" + listing(e.submenu) + "]";
  }
  return out;
}

// The bare booleans in the tables below are, in order: root item, outside address, node format,
// text.
TreeMenuContext context(bool root, bool external, bool node, bool text, StyleFlags style = {}) {
  TreeMenuContext c;
  c.isRoot = root;
  c.externalUrl = external;
  c.clipboardNode = node;
  c.clipboardText = text;
  c.style = style;
  return c;
}

// The root item loses 15, 16 and 18, and an outside address adds 51. A node on the clipboard adds
// 39 with its submenu, text alone adds 20; with both, only 39 appears, so nodes win over text.
// Bold and underline tick 28 and 30.
TEST(TreeContextMenu, EntriesFollowTheItemAndTheClipboard) {
  const wxString font = "22[23 24 26 | 28 29 30 | 31 32]";
  struct Case {
    const char* name;
    TreeMenuContext context;
    wxString expected;
  } cases[] = {
      {"plain item, empty clipboard", context(false, false, false, false),
       "49 50 | 12[15 16 14] 17 52 18 | 38 | 19 21 " + font + " | 37 | 53"},
      {"root item", context(true, false, false, false),
       "49 50 | 12[14] 17 52 | 38 | 19 21 " + font + " | 37 | 53"},
      {"outside web address", context(false, true, false, false),
       "49 50 51 | 12[15 16 14] 17 52 18 | 38 | 19 21 " + font + " | 37 | 53"},
      {"nodes and text on the clipboard", context(false, false, true, true),
       "49 50 | 12[15 16 14] 17 52 18 | 38 39[40 41 42 43] | 19 21 " + font + " | 37 | 53"},
      {"text only", context(false, false, false, true),
       "49 50 | 12[15 16 14] 17 52 18 | 38 | 19 20 21 " + font + " | 37 | 53"},
      {"bold and underlined", context(false, false, false, false, StyleFlags{true, false, true}),
       "49 50 | 12[15 16 14] 17 52 18 | 38 | 19 21 22[23 24 26 | 28* 29 30* | 31 32] | 37 | 53"},
  };
  for (const Case& c : cases) EXPECT_EQ(listing(treeContextMenu(c.context)), c.expected) << c.name;
}

TEST(TreeContextMenu, TextKeysAndImages) {
  // An outside address and a node on the clipboard bring the optional entries 51 and 39 into the
  // list; 20 needs text alone and is not covered here.
  TreeMenuContext all = context(false, true, true, false);
  wxString out;
  for (const TreeMenuEntry& e : treeContextMenu(all))
    if (e.kind != TreeMenuEntry::Kind::separator)
      out += wxString::Format("%d %s %s\n", e.id, e.textKey, e.image.empty() ? "-" : e.image);
  EXPECT_EQ(out,
            "49 m.OpenLinkInNewTab -\n50 m.OpenLinkInNewWindow -\n51 m.OpenLinkInBrowser -\n"
            "12 m.NewNode toolbar/NewNode.png\n17 m.NewBookmark -\n52 m.EditBookmark -\n"
            "18 m.DeleteNode toolbar/DeleteNode.png\n38 m.CutNode toolbar/CopyNode.png\n"
            "39 t.Paste toolbar/PasteNode.png\n19 m.RenameNode -\n21 m.Icon toolbar/Icon.png\n"
            "22 m.Font> -\n37 m.SortChildren -\n53 m.Properties -\n");
  const std::vector<TreeMenuEntry> menu = treeContextMenu(all);
  // An id that is not in the menu gives an empty string, so a vanished submenu fails the
  // comparison. A separator is told by its empty text key. A space follows each key, hence the one
  // at the end of the expected strings.
  auto submenuKeys = [&](int id) {
    wxString keys;
    for (const TreeMenuEntry& e : menu)
      if (e.id == id)
        for (const TreeMenuEntry& s : e.submenu)
          keys += (s.textKey.empty() ? wxString("|") : s.textKey) + " ";
    return keys;
  };
  EXPECT_EQ(submenuKeys(12), "m.NewSiblingBelow m.NewSiblingAbove m.NewChildAtTop ");
  EXPECT_EQ(submenuKeys(39), "m.PasteBelow m.PasteAbove m.PasteChild m.PasteCancel ");
  EXPECT_EQ(submenuKeys(22),
            "m.Font m.Colour m.Highlight | m.Bold m.Italic m.Underline | m.DefaultFont m.DefaultTextColour ");
}

// The context read from a node: its link and its style letters, which it may
// inherit from the document.
class TreeMenuContextTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    doc = std::make_unique<Database>(defaults.get());
    doc->initNew();
  }
  std::unique_ptr<Database> doc;
};

TEST_F(TreeMenuContextTest, LinkAndStyleOfTheNode) {
  // With this base address the last link in the table counts as the program's own page, although
  // it starts with http.
  ScopedGlobal<wxString> base(serverBaseUrl, "http://localhost:8421/");
  Node* node = doc->newNode(1);
  // The scheme alone does not decide: a file link to a.html counts as outside while one to a.pdf
  // does not.
  struct Case {
    const char* url;
    bool external;
  } links[] = {{"", false},
               {"http://example.org/", true},
               {"https://example.org/a", true},
               {"file:///home/u/a.pdf", false},
               {"file:///home/u/a.html", true},
               {"node:12", false},
               {"http://localhost:8421/doc/1/1/2", false}};
  for (const Case& c : links) {
    node->setAttr(Key::url, c.url);
    EXPECT_EQ(treeMenuContextOf(node, false).externalUrl, c.external) << c.url;
  }

  // The node has no style letters of its own yet, so the document's "I" shows through as italic
  // alone.
  doc->setProjectAttr(Key::NFattr, "I");
  TreeMenuContext inherited = treeMenuContextOf(node, true);
  EXPECT_TRUE(inherited.isRoot);
  EXPECT_EQ(inherited.style, (StyleFlags{false, true, false}));
  // The node's own letters replace the document's and are not added to them: "UB" gives bold and
  // underline, and the inherited italic is gone.
  node->setAttr(Key::NFattr, "UB");
  EXPECT_EQ(treeMenuContextOf(node, false).style, (StyleFlags{true, false, true}));
  EXPECT_FALSE(treeMenuContextOf(node, false).clipboardNode);
}

// The passOn rows matter as much as the others: they keep plain letters and arrows with the
// control. Return acts only in navigation mode, while F5 acts outside it too. For N, Shift counts
// only together with Ctrl: Ctrl+Shift+N makes a child, Ctrl+N a sibling, Shift+N is passed on.
TEST(TreeKeys, TheKeyMap) {
  using A = TreeKeyAction;
  struct Case {
    int key;
    bool ctrl, shift, navigation;
    A expected;
  } cases[] = {
      {WXK_RETURN, false, false, true, A::postToggleNavigation},
      {WXK_RETURN, false, false, false, A::passOn},
      {WXK_F5, false, false, false, A::postToggleNavigation},
      {WXK_F1, true, true, false, A::postToggleEditMode},
      {'S', true, false, false, A::postSave},
      {'S', false, false, false, A::passOn},
      {WXK_DELETE, false, false, false, A::deleteNode},
      {WXK_INSERT, false, false, false, A::newSiblingAbove},
      {'M', true, false, false, A::newSiblingAbove},
      {'M', false, false, false, A::passOn},
      {'N', true, true, false, A::newChild},
      {'N', true, false, false, A::newSiblingBelow},
      {'N', false, false, false, A::passOn},
      {'N', false, true, false, A::passOn},
      {WXK_LEFT, false, true, false, A::moveLeft},
      {WXK_LEFT, true, true, false, A::moveLeft},  // Ctrl+Shift+Left is Shift+Left
      {WXK_LEFT, true, false, false, A::outdentWithFollowing},
      {WXK_LEFT, false, false, false, A::passOn},
      {WXK_UP, true, false, false, A::moveUp},
      {WXK_UP, false, true, false, A::moveUp},
      {WXK_UP, false, false, false, A::passOn},
      {WXK_DOWN, false, true, false, A::moveDown},
      {WXK_DOWN, false, false, false, A::passOn},
      {WXK_RIGHT, true, false, false, A::moveRight},
      {WXK_RIGHT, false, false, false, A::passOn},
      {WXK_F2, false, true, false, A::icon},
      {WXK_F2, false, false, false, A::rename},
      {'A', true, false, false, A::passOn},
  };
  for (const Case& c : cases)
    EXPECT_EQ(treeKeyAction(c.key, c.ctrl, c.shift, c.navigation), c.expected)
        << c.key << " ctrl " << c.ctrl << " shift " << c.shift << " navigation " << c.navigation;
}

// The key shown beside an entry is the tree's key for that entry's command,
// and every entry whose command has a key of the tree shows one.
TEST(TreeKeys, EachEntryShowsTheTreesKeyForItsCommand) {
  using A = TreeKeyAction;
  // Comparing whole maps at the end checks both directions: a command listed here that shows no
  // key fails, and so does a shown key on a command that is not listed.
  const std::map<int, A> keyed = {
      {treecmd::newSiblingBelow, A::newSiblingBelow},
      {treecmd::newSiblingAbove, A::newSiblingAbove},
      {treecmd::newChild, A::newChild},
      {treecmd::deleteNode, A::deleteNode},
      {treecmd::renameNode, A::rename},
      {treecmd::icon, A::icon},
  };
  std::map<int, A> shown;
  // The lambda calls itself through this variable, which it captures by reference because the
  // variable is not yet filled when the lambda is made.
  std::function<void(const std::vector<TreeMenuEntry>&)> walk =
      [&](const std::vector<TreeMenuEntry>& entries) {
        for (const TreeMenuEntry& e : entries) {
          // Comes before the key check, or an entry without a key of its own would be skipped
          // together with its submenu.
          walk(e.submenu);
          if (!e.shownKey.code) continue;
          const A action = treeKeyAction(e.shownKey.code, e.shownKey.ctrl, e.shownKey.shift, false);
          EXPECT_NE(action, A::passOn) << "entry " << e.id << " shows a key the tree passes on";
          shown[e.id] = action;
        }
      };
  // The default context is not the root item, whose menu lacks the sibling and delete entries that
  // the table expects.
  walk(treeContextMenu(TreeMenuContext{}));
  EXPECT_EQ(shown, keyed);
}

}  // namespace
