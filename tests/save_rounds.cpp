// Test support (not installed): saves a document of about 12 MB in place,
// round after round, so that a test can kill the process at any moment of a
// save and look at what the file holds afterwards.
//
//   save_rounds make FILE    write the first state ("A") to FILE, then exit
//   save_rounds once FILE    one save from the state FILE holds to the other
//   save_rounds loop FILE    saves from one state to the other for ever
//
// The two states differ in every kind of change a save writes: a project
// value, the body of every large page, a deletion and new rows. In state A
// the root lists the large pages and a page "Group" holding the page
// "Kept"; going to B moves "Kept" out to the root and deletes the group;
// going back to A makes a new group and moves "Kept" into it.
//
// Before each save it prints "saving N", after it "saved N" (flushed at
// once). It exits 1 when the file cannot be opened or a save fails.
#include <cstdio>
#include <cstring>
#include <string>

#include <wx/init.h>

#include "store/database.h"
#include "store/format.h"
#include "store/node.h"

namespace {

constexpr int bigPages = 48;
constexpr size_t bigPageBytes = 256 * 1024;

// Letters in no pattern that compresses, made once: every large body is a
// window of them (copied, so that a sanitizer build saves as fast as the
// others apart from the save itself).
const std::string& noise() {
  static const std::string letters = [] {
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:!?";
    std::string out(2 * bigPageBytes, ' ');
    uint32_t x = 2463534242u;
    for (char& c : out) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      c = alphabet[x % (sizeof alphabet - 1)];
    }
    return out;
  }();
  return letters;
}

// A large page body for the state, the same every time for the same state
// and page, and different for every other.
std::string bigBody(char state, int page) {
  std::string body = "<p>state ";
  body += state;
  body += " page " + std::to_string(page) + "</p><p>";
  const size_t from = (size_t(page) * 7919 + size_t(state) * 104729) % bigPageBytes;
  body.append(noise(), from, bigPageBytes - body.size() - 4);
  return body + "</p>";
}

Node* addPage(Database& doc, Node* parent, const wxString& caption) {
  Node* node = doc.newNode(parent->id);
  node->setAttr(Key::cap, caption);
  parent->editChildren(node->id, ChildEdit::append, 0);
  return node;
}

Node* childByCaption(Database& doc, Node* parent, const wxString& caption) {
  for (int32_t id : parent->getIntList(Key::ch)) {
    Node* child = doc.getNode(id);
    if (child && child->getAttr(Key::cap) == caption) return child;
  }
  return nullptr;
}

void setBigBodies(Database& doc, char state) {
  Node* root = doc.getNode(rootNodeId);
  int page = 0;
  for (int32_t id : root->getIntList(Key::ch)) {
    Node* node = doc.getNode(id);
    if (node && node->getAttr(Key::cap).StartsWith("Page ")) node->setBodyBytes(bigBody(state, page++));
  }
}

int make(const wxString& file) {
  Database doc(nullptr);
  doc.initNew();
  doc.fileName = file;
  Node* root = doc.getNode(rootNodeId);
  for (int i = 0; i < bigPages; ++i) addPage(doc, root, wxString::Format("Page %d", i));
  Node* group = addPage(doc, root, "Group");
  addPage(doc, group, "Kept")->setBodyBytes("<p>the kept page</p>");
  doc.setProjectAttr(Key::Tbg, "AAAAAA");
  setBigBodies(doc, 'A');
  return doc.saveAll() ? 0 : 1;
}

// Changes an open document from the state it holds to the other one.
void toOtherState(Database& doc) {
  Node* root = doc.getNode(rootNodeId);
  if (Node* group = childByCaption(doc, root, "Group")) {  // A -> B
    Node* kept = childByCaption(doc, group, "Kept");
    group->editChildren(kept->id, ChildEdit::remove, 0);
    root->editChildren(kept->id, ChildEdit::append, 0);
    kept->setParent(rootNodeId);
    root->editChildren(group->id, ChildEdit::remove, 0);
    doc.deleteNode(group->id);
    doc.setProjectAttr(Key::Tbg, "BBBBBB");
    setBigBodies(doc, 'B');
  } else {  // B -> A
    Node* kept = childByCaption(doc, root, "Kept");
    root->editChildren(kept->id, ChildEdit::remove, 0);
    group = addPage(doc, root, "Group");
    group->editChildren(kept->id, ChildEdit::append, 0);
    kept->setParent(group->id);
    doc.setProjectAttr(Key::Tbg, "AAAAAA");
    setBigBodies(doc, 'A');
  }
}

int rounds(const wxString& file, bool forever) {
  Database doc(nullptr);
  if (doc.open(file) != OpenCode::opened) return 1;
  for (long round = 1;; ++round) {
    toOtherState(doc);
    printf("saving %ld\n", round);
    fflush(stdout);
    if (!doc.saveAll()) return 1;
    printf("saved %ld\n", round);
    fflush(stdout);
    if (!forever) return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: save_rounds make|once|loop FILE\n");
    return 2;
  }
  wxInitializer toolkit;
  const wxString file = wxString::FromUTF8(argv[2]);
  if (strcmp(argv[1], "make") == 0) return make(file);
  if (strcmp(argv[1], "once") == 0) return rounds(file, false);
  if (strcmp(argv[1], "loop") == 0) return rounds(file, true);
  fprintf(stderr, "save_rounds: unknown mode %s\n", argv[1]);
  return 2;
}
