// The node commands' window fixture: a small outline in a main window
// stand-in, the outline as text, and the checks that the lists, the parents,
// the items and the saved file agree.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "testsupport/store.h"
#include "tree/model/outline.h"
#include "testsupport/window/tree.h"

// The outline as text from the root: "root(a(a1(x) a2) b c)", new pages as "*".
inline std::string outlineText(Database& db, Node* node, std::set<int32_t>& seen) {
  std::string caption = node->getAttr(Key::cap).ToStdString();
  std::string out = caption == constantText("a.NewNode").ToStdString() ? "*" : caption;
  if (!seen.insert(node->id).second) return out + "!cycle";
  std::vector<int32_t> ids = node->getIntList(Key::ch);
  std::string inner;
  for (int32_t id : ids)
    if (Node* child = db.getNode(id)) inner += (inner.empty() ? "" : " ") + outlineText(db, child, seen);
  return inner.empty() ? out : out + "(" + inner + ")";
}

// The fixture tree: root(a(a1(x) a2 a3) b(b1) c), the root the group shown,
// "a" expanded, "a1" and "b" collapsed with children, "c" without.
class TreeCommandsTest : public OutlineDocumentTest {
 protected:
  void SetUp() override {
    root = db.getNode(1);
    root->setAttr(Key::cap, "root");
    for (auto [parent, name] : std::vector<std::pair<const char*, const char*>>{{"root", "a"},
                                                                                {"a", "a1"},
                                                                                {"a1", "x"},
                                                                                {"a", "a2"},
                                                                                {"a", "a3"},
                                                                                {"root", "b"},
                                                                                {"b", "b1"},
                                                                                {"root", "c"}})
      nodes[name] = make(nodes.count(parent) ? nodes[parent] : root, name);
    main = new FakeMain(&db);
    main->group = root;
    tree = main->treePanel();
    tree->message = [this](const wxString& text, long style) {
      messages.push_back(text);
      return (style & wxYES_NO) ? answer : int(wxOK);
    };
    tree->loadTree(root);
    tree->Expand(item("a"));
  }
  void TearDown() override { closeWindow(main); }

  wxTreeItemId item(const std::string& name) {
    return tree->findItemOfNode(tree->GetRootItem(), name == "root" ? root : nodes.at(name));
  }
  std::string outline() {
    std::set<int32_t> seen;
    return outlineText(db, root, seen);
  }
  void send(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    tree->GetEventHandler()->ProcessEvent(event);
  }

  // Every node reachable from the root stands in exactly one "ch", its "p"
  // names that parent, no node is reached twice (no cycle), and the items
  // mirror "ch": loaded children in order, an unloaded item's button
  // telling whether its node has children.
  void expectInvariants() {
    std::map<int32_t, int> listed;
    std::vector<Node*> todo{root};
    std::set<int32_t> seen{root->id};
    while (!todo.empty()) {
      Node* n = todo.back();
      todo.pop_back();
      for (int32_t id : n->getIntList(Key::ch)) {
        Node* child = db.getNode(id);
        ASSERT_NE(child, nullptr) << "dangling id " << id << " in " << n->id;
        ++listed[id];
        EXPECT_EQ(child->getParent(), n->id) << "p of " << id;
        ASSERT_TRUE(seen.insert(id).second) << "node " << id << " reached twice";
        todo.push_back(child);
      }
    }
    for (auto [id, count] : listed) EXPECT_EQ(count, 1) << "node " << id << " in several lists";
    expectItemsMirror(tree->GetRootItem());
  }
  void expectItemsMirror(const wxTreeItemId& at) {
    Node* n = tree->nodeOf(at);
    ASSERT_NE(n, nullptr);
    std::vector<Node*> items, wanted;
    wxTreeItemIdValue cookie;
    for (auto c = tree->GetFirstChild(at, cookie); c.IsOk(); c = tree->GetNextChild(at, cookie))
      items.push_back(tree->nodeOf(c));
    for (const OutlineEntry& e : outlineLevel(&db, n)) wanted.push_back(e.node);
    if (!items.empty() || tree->IsExpanded(at))
      EXPECT_EQ(items, wanted) << "items under " << n->getAttr(Key::cap);
    else
      EXPECT_EQ(tree->ItemHasChildren(at), !wanted.empty()) << "button of " << n->getAttr(Key::cap);
    for (auto c = tree->GetFirstChild(at, cookie); c.IsOk(); c = tree->GetNextChild(at, cookie))
      expectItemsMirror(c);
  }
  // Saves the document into a file and compares what the sqlite3 command
  // line reads there, and a second open of the file, with the memory.
  void expectSavedStructure() {
    if (db.fileName.empty()) db.fileName = scratch.file("tree.vesk");
    ASSERT_TRUE(db.saveAll());
    std::string rows =
        sqliteQuery(db.fileName, "select id, cast(hdr as text) from block where type=1 order by id");
    std::map<int32_t, std::string> ch, p;
    int32_t current = 0;
    size_t at = 0;
    while (at < rows.size()) {
      size_t end = rows.find('\n', at);
      std::string line = rows.substr(at, end - at);
      at = end == std::string::npos ? rows.size() : end + 1;
      size_t bar = line.find('|');
      if (bar != std::string::npos && line.find_first_not_of("0123456789") == bar) {
        current = std::stoi(line.substr(0, bar));
        line = line.substr(bar + 1);
      }
      if (line.rfind("ch=", 0) == 0) ch[current] = line.substr(3);
      if (line.rfind("p=", 0) == 0) p[current] = line.substr(2);
    }
    Database reopened(nullptr);
    ASSERT_EQ(reopened.open(db.fileName), 0);
    for (auto& [id, node] : db.nodes) {
      if (node->type != 1) continue;
      EXPECT_EQ(ch[id], node->getAttr(Key::ch).ToStdString()) << "ch of " << id << " in the file";
      EXPECT_EQ(p[id], node->getAttr(Key::p).ToStdString()) << "p of " << id << " in the file";
      Node* again = reopened.getNode(id);
      ASSERT_NE(again, nullptr) << id;
      EXPECT_EQ(again->getIntList(Key::ch), node->getIntList(Key::ch)) << id;
    }
    EXPECT_EQ(sqliteQuery(db.fileName, "select count(*) from block where type=1"),
              std::to_string(std::count_if(db.nodes.begin(), db.nodes.end(),
                                           [](auto& e) { return e.second->type == 1; })) +
                  "\n");
  }

  // The messages' texts are compared: the shipped table for the test's scope.
  IniPropSimple shippedTexts{QUENVEL_BINARY_DIR "/Data/constants.ini"};
  ScopedGlobal<IniPropSimple*> textsSwap{constantsIni, &shippedTexts};
  ScratchFolder scratch;
  Node* root;
  std::map<std::string, Node*> nodes;
  FakeMain* main;
  TreePanel* tree;
  std::vector<wxString> messages;
  int answer = wxYES;
};
