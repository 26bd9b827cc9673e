// The groups bar with 200 groups: a resize of the horizontal strip and the
// filling of the vertical list, each against laying out 200 plain labelled
// panels in a sizer of the same shape in the same run; and switching to a
// group whose remembered tree has 1,000 and 2,000 expanded items, which must
// grow in proportion to the items, not with their square. Needs a display
// (run under xvfb-run).
#include <benchmark/benchmark.h>

#include <wx/scrolwin.h>
#include <wx/wx.h>

#include <cstdlib>
#include <vector>

#include "store/database.h"
#include "store/format.h"
#include "store/node.h"
#include "tree/groupcontainer.h"
#include "tree/treehost.h"
#include "tree/treepanel.h"
#include "windowbench.h"

namespace {

constexpr int groups = 200;

// A main window with a tree and a groups bar and no page: the tree's
// questions about the current group are the bar's.
class BenchMain : public windowbench::PageFrame, public TreeHost {
 public:
  explicit BenchMain(Database* db) : PageFrame("bench", wxSize(1200, 700)) {
    bar = new GroupContainer(this, wxID_ANY, this, this, db);
    tree = new TreePanel(this, this, this, db);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(bar, 1, wxEXPAND);
    sizer->Add(tree, 3, wxEXPAND);
    SetSizer(sizer);
    Show();
    Layout();
  }
  GroupContainer* groupContainer() override { return bar; }
  Node* currentPageNode() override { return nullptr; }
  void saveCurrentArticle() override {}
  bool saveCurrentArticleIfModified() override { return false; }
  void showNodeInCurrentPage(Node*, int32_t) override {}
  void reloadCurrentPage() override {}
  void enableCurrentPageNavigation(bool) override {}
  void focusCurrentPage() override {}
  void forEachPage(const std::vector<int32_t>&) override {}

  GroupContainer* bar;
};

void settle() {
  for (int i = 0; i < 3; ++i) wxTheApp->Yield(true);
}

// A document whose root has `n` captioned children, all on the bar.
void fillGroups(Database& db, int n) {
  db.initNew();
  std::vector<int32_t> ids{1}, children;
  for (int i = 1; i < n; ++i) {
    Node* node = db.newNode(1);
    node->setAttr(Key::cap, wxString::Format("Group %d", i));
    children.push_back(node->id);
    ids.push_back(node->id);
  }
  db.getNode(1)->setIntList(Key::ch, children);
  db.setProjectIntList(Key::grps, ids);
}

// The peers: 200 panels with a label each, in a sizer of the bar's shape.
wxPanel* plainPanels(wxWindow* parent, int orientation) {
  auto* holder = orientation == wxHORIZONTAL ? new wxPanel(parent) : new wxScrolledWindow(parent);
  auto* sizer = new wxBoxSizer(orientation);
  for (int i = 0; i < groups; ++i) {
    auto* panel = new wxPanel(holder, wxID_ANY, wxDefaultPosition, wxSize(-1, 25), wxBORDER_THEME);
    new wxStaticText(panel, wxID_ANY, wxString::Format("Group %d", i), wxPoint(3, 4));
    if (orientation == wxHORIZONTAL)
      sizer->Add(panel, 1, wxEXPAND | wxRIGHT, 1);
    else
      sizer->Add(panel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 1);
  }
  holder->SetSizer(sizer);
  return holder;
}

const int widths[] = {900, 1150};

void resizeStrip(benchmark::State& state) {
  Database db(nullptr);
  fillGroups(db, groups);
  db.setProjectInt(Key::Glay, 1);
  auto* main = new BenchMain(&db);
  main->bar->rebuild();
  wxWindow* strip = main->bar->groupContainer()->window();
  settle();
  int round = 0;
  for (auto _ : state) {
    strip->SetSize(wxSize(widths[round++ % 2], 40));
    settle();
    strip->Update();
  }
  main->Destroy();
  settle();
}

void resizePlainRow(benchmark::State& state) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1200, 700));
  wxPanel* row = plainPanels(frame, wxHORIZONTAL);
  frame->Show();
  settle();
  int round = 0;
  for (auto _ : state) {
    row->SetSize(wxSize(widths[round++ % 2], 40));
    row->Layout();
    settle();
    row->Update();
  }
  frame->Destroy();
  settle();
}

void fillList(benchmark::State& state) {
  Database db(nullptr);
  fillGroups(db, groups);
  auto* main = new BenchMain(&db);
  main->bar->rebuild();
  settle();
  for (auto _ : state) {
    main->bar->clearSelection();
    main->bar->rebuild();
    settle();
    main->bar->Update();
  }
  main->Destroy();
  settle();
}

void fillPlainList(benchmark::State& state) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1200, 700));
  frame->SetSizer(new wxBoxSizer(wxVERTICAL));
  frame->Show();
  settle();
  for (auto _ : state) {
    frame->DestroyChildren();
    auto* list = static_cast<wxScrolledWindow*>(plainPanels(frame, wxVERTICAL));
    frame->GetSizer()->Add(list, 1, wxEXPAND);
    frame->Layout();
    list->FitInside();
    settle();
    list->Update();
  }
  frame->Destroy();
  settle();
}

// Group g holds `n` children of one child each, and remembers them all
// expanded; switching to it from the root's group loads and re-expands them.
void switchToGroup(benchmark::State& state) {
  const int n = int(state.range(0));
  Database db(nullptr);
  db.initNew();
  Node* g = db.newNode(1);
  g->setAttr(Key::cap, "big");
  db.getNode(1)->setIntList(Key::ch, {g->id});
  std::vector<int32_t> children, expanded{g->id};
  for (int i = 0; i < n; ++i) {
    Node* child = db.newNode(g->id);
    child->setAttr(Key::cap, wxString::Format("Child %d", i));
    Node* leaf = db.newNode(child->id);
    leaf->setAttr(Key::cap, "leaf");
    child->setIntList(Key::ch, {leaf->id});
    children.push_back(child->id);
    expanded.push_back(child->id);
  }
  g->setIntList(Key::ch, children);
  db.setProjectIntList(Key::grps, {1, g->id});
  g->setInt(Key::grpsel, g->id);
  g->setIntList(Key::grpexp, expanded);
  auto* main = new BenchMain(&db);
  main->bar->rebuild();
  main->bar->showNodeInGroup(1, nullptr);
  settle();
  for (auto _ : state) {
    if (!main->bar->showNodeInGroup(g->id, nullptr)) std::abort();
    main->tree->Update();
    state.PauseTiming();
    if (main->tree->GetCount() != size_t(2 * n + 1)) std::abort();
    main->bar->showNodeInGroup(1, nullptr);
    // The root group's visit stored nothing of g: g's panel keeps its list.
    settle();
    state.ResumeTiming();
  }
  state.counters["expanded"] = double(expanded.size());
  main->Destroy();
  settle();
}

}  // namespace

int main(int argc, char** argv) {
  windowbench::Startup startup(argc, argv, "bench-groups");
  if (!startup.started()) return 1;
  benchmark::RegisterBenchmark("ResizeStrip/200groups", resizeStrip)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ResizePlainRow/200panels", resizePlainRow)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("FillList/200groups", fillList)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("FillPlainList/200panels", fillPlainList)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SwitchToGroup", switchToGroup)
      ->Arg(1000)
      ->Arg(2000)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
