// Outline tree: open a document of 100,000 nodes and show its first level in
// the tree control. Needs a display (run under xvfb-run). Two shapes: 1,000
// top-level nodes of 99 children each, and one flat level of 100,000 nodes.
#include <benchmark/benchmark.h>

#include <wx/wx.h>

#include <cstdlib>
#include <memory>

#include "store/database.h"
#include "store/format.h"
#include "tree/model/outline.h"
#include "tree/treepanel.h"
#include "windowbench.h"

namespace {

// Writes the document once into `folder`: the root's "ch" lists `top` nodes,
// each with `each` children.
wxString makeDocument(const ScratchFolder& folder, const char* name, int top, int each) {
  const wxString path = folder.file(wxString(name));
  Database db(nullptr);
  db.initNew();
  db.fileName = path;
  Node* root = db.getNode(1);
  std::vector<int32_t> rootList;
  for (int t = 0; t < top; ++t) {
    Node* n = db.newNode(1);
    n->setAttr(Key::cap, wxString::Format("Node %d", t));
    rootList.push_back(n->id);
    std::vector<int32_t> list;
    for (int c = 0; c < each; ++c) {
      Node* k = db.newNode(n->id);
      k->setAttr(Key::cap, wxString::Format("Child %d.%d", t, c));
      list.push_back(k->id);
    }
    n->setIntList(Key::ch, list);
  }
  root->setIntList(Key::ch, rootList);
  if (!db.saveAll()) std::abort();
  return path;
}

void showFirstLevel(benchmark::State& state, const wxString& path) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(400, 800));
  frame->Show();
  for (auto _ : state) {
    wxStopWatch watch;
    Database db(nullptr);
    if (db.open(path) != 0) std::abort();
    long opened = watch.Time();
    auto* tree = new TreePanel(frame, nullptr, nullptr, &db);
    tree->SetSize(frame->GetClientSize());
    tree->applyDocumentLook();  // as the main window does after opening
    tree->loadTree(db.getNode(1));
    long loaded = watch.Time();
    tree->Update();  // painted on screen
    state.counters["items"] = tree->GetCount();
    state.counters["open_ms"] = opened;
    state.counters["load_ms"] = loaded - opened;
    state.counters["paint_ms"] = watch.Time() - loaded;
    tree->Destroy();
    wxTheApp->ProcessIdle();
  }
  frame->Destroy();
}

// The headless half alone: open the document and compute the first level.
void computeFirstLevel(benchmark::State& state, const wxString& path) {
  for (auto _ : state) {
    Database db(nullptr);
    if (db.open(path) != 0) std::abort();
    benchmark::DoNotOptimize(outlineLevel(&db, db.getNode(1)).size());
  }
}

}  // namespace

int main(int argc, char** argv) {
  windowbench::Startup startup(argc, argv, "bench-tree");
  if (!startup.started()) return 1;
  wxString deep = makeDocument(startup.scratch, "deep.vesk", 1000, 99);
  wxString flat = makeDocument(startup.scratch, "flat.vesk", 100000, 0);
  benchmark::RegisterBenchmark("OpenAndShowFirstLevel/1000x99", showFirstLevel, deep)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("OpenAndShowFirstLevel/flat100000", showFirstLevel, flat)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("OpenAndComputeFirstLevel/flat100000", computeFirstLevel, flat)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
