// The select-node dialog's caption search over a generated document of
// 100,000 nodes (the root, 100 groups of 999 pages and one more page each),
// against the sqlite3 command line reading the same block rows from the same
// file. "open + search" opens the saved file each time, so every node is read
// from its block as the dialog's first search does; "search" repeats it on
// the open document.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <wx/filefn.h>

#include "core/inipropsimple.h"
#include "store/database.h"
#include "store/format.h"
#include "store/node.h"
#include "ui/dialogs/selectnodesearch.h"

namespace {

constexpr const char* kDocument = "bench-nodesearch.vesk";
constexpr int kGroups = 100;
constexpr int kNodes = 100000;

void makeDocument() {
  if (wxFileExists(kDocument)) return;
  std::fprintf(stderr, "making %s ...\n", kDocument);
  IniPropSimple defaults{wxString()};
  Database doc(&defaults);
  doc.initNew();
  doc.fileName = kDocument;
  // initNew made the root, a first page and the style sheet.
  int made = 3;
  std::vector<int32_t> groupIds;
  for (int g = 0; g < kGroups; ++g) {
    Node* group = doc.newNode(1);
    group->setAttr(Key::cap, wxString::Format("Group %d", g));
    groupIds.push_back(group->id);
    ++made;
  }
  std::vector<int32_t> rootChildren = doc.getNode(1)->getIntList(Key::ch);
  rootChildren.insert(rootChildren.end(), groupIds.begin(), groupIds.end());
  doc.getNode(1)->setIntList(Key::ch, rootChildren);
  for (int g = 0; made < kNodes; g = (g + 1) % kGroups) {
    Node* group = doc.getNode(groupIds[g]);
    Node* page = doc.newNode(group->id);
    page->setAttr(Key::cap, wxString::Format("Page %d.%d", g, made));
    std::vector<int32_t> children = group->getIntList(Key::ch);
    children.push_back(page->id);
    group->setIntList(Key::ch, children);
    ++made;
  }
  if (!doc.saveAll()) std::abort();
}

const char* document() {
  static bool made = (makeDocument(), true);
  (void)made;
  return kDocument;
}

// A text met by about 5,000 captions ("Page g.42", "Page g.1420", ...), so
// that the paths are built for a long list too.
const wxString kText = "42";

void BM_OpenAndSearch(benchmark::State& state) {
  const char* file = document();
  size_t hits = 0;
  for (auto _ : state) {
    Database doc(nullptr);
    if (doc.open(file) != 0) return state.SkipWithError("open failed");
    hits = searchNodeCaptions(doc, kText).size();
  }
  state.counters["hits"] = double(hits);
}
BENCHMARK(BM_OpenAndSearch)->Unit(benchmark::kMillisecond);

void BM_SearchOpenDocument(benchmark::State& state) {
  Database doc(nullptr);
  if (doc.open(document()) != 0) return state.SkipWithError("open failed");
  searchNodeCaptions(doc, kText);  // every node read once
  for (auto _ : state) benchmark::DoNotOptimize(searchNodeCaptions(doc, kText));
}
BENCHMARK(BM_SearchOpenDocument)->Unit(benchmark::kMillisecond);

// The peer: the sqlite3 program reading every block's id, kind and header
// (where caption and child list are) from the same file.
void BM_Sqlite3ReadsTheBlockRows(benchmark::State& state) {
  const std::string command =
      std::string("sqlite3 ") + document() + " 'select id, type, attr, hdr from block' > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) return state.SkipWithError("sqlite3 failed");
}
BENCHMARK(BM_Sqlite3ReadsTheBlockRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
