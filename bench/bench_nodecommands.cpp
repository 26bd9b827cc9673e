// Node commands of the outline tree: creating 10,000, 20,000 and then 40,000
// children under one node with the tree's "new child" command (as its tool
// sends it), then deleting that node with its subtree through the delete
// command, against the sqlite3 command line inserting and deleting the same
// rows in one transaction each, in the same run. The time per node must not
// grow with the count, and creating must take at most twice the peer's
// transaction. The page faults per created node are printed beside (the
// median of the rounds; the first round at a count touches fresh memory),
// and the toolkit's own tree alone: a bare wxTreeCtrl given the same count of
// items, each put first under one expanded parent as the command puts a new
// child, so that a growth of the toolkit's insertion shows as its own.
// Needs a display: run it under xvfb-run. A plain driver that
// prints a table (median of the rounds), the ratios and the machine's load
// at start and end.
//
//   xvfb-run -a ./bench_nodecommands [rounds=3]
#include <sys/resource.h>
#include <wx/treectrl.h>
#include <wx/wx.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "benchsupport.h"
#include "store/database.h"
#include "store/format.h"
#include "store/node.h"
#include "testsupport/command.h"
#include "tree/treepanel.h"
#include "windowbench.h"

namespace {

double nowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

using bench::median;

// CPU time (ms) of this process, and of its waited-for children (the peer):
// on a loaded machine the wall clock mostly measures the wait for a CPU, so
// the CPU ratio is printed beside the wall-clock one.
double ownCpuMs() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double childrenCpuMs() {
  rusage usage;
  getrusage(RUSAGE_CHILDREN, &usage);
  auto ms = [](const timeval& v) { return v.tv_sec * 1e3 + v.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Minor page faults of this process so far: a first touch of fresh memory
// (or of a page shared copy-on-write) costs more than the work on it.
long ownFaults() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

struct Sample {
  double create, remove;
  double createCpu;
  double createFaults = 0;
};

// The tree's commands on a new document: the root, one node "P" under it
// selected, `count` new children made under P, then P deleted.
Sample throughCommands(wxFrame* frame, int count) {
  Database db(nullptr);
  db.initNew();
  Node* root = db.getNode(1);
  auto* tree = new TreePanel(frame, nullptr, nullptr, &db);
  tree->SetSize(frame->GetClientSize());
  tree->message = [](const wxString&, long) { return int(wxYES); };
  tree->applyDocumentLook();  // as the main window does when a document opens
  tree->loadTree(root);
  wxTreeItemIdValue cookie;
  wxTreeItemId parent = tree->GetFirstChild(tree->GetRootItem(), cookie);
  tree->SelectItem(parent);
  wxCommandEvent newChild(wxEVT_MENU, treecmd::newChild);
  long startFaults = ownFaults();
  double start = nowMs(), startCpu = ownCpuMs();
  for (int i = 0; i < count; ++i) tree->GetEventHandler()->ProcessEvent(newChild);
  double created = nowMs(), createdCpu = ownCpuMs();
  long createdFaults = ownFaults();
  if (int(tree->GetChildrenCount(parent, false)) != count) std::abort();
  wxCommandEvent remove(wxEVT_MENU, treecmd::deleteNode);
  tree->GetEventHandler()->ProcessEvent(remove);
  double removed = nowMs();
  if (tree->GetCount() != 1) std::abort();
  tree->Destroy();
  wxTheApp->ProcessIdle();
  return {created - start, removed - created, createdCpu - startCpu, double(createdFaults - startFaults)};
}

// The toolkit's tree by itself: `count` items put first under one expanded
// parent, as the new-child command puts each new node (ms).
double throughToolkitTree(wxFrame* frame, int count) {
  auto* tree = new wxTreeCtrl(frame, wxID_ANY, wxDefaultPosition, frame->GetClientSize());
  wxTreeItemId parent = tree->AppendItem(tree->AddRoot("root"), "P");
  tree->AppendItem(parent, "first");
  tree->Expand(parent);
  double start = nowMs();
  for (int i = 0; i < count; ++i) tree->InsertItem(parent, 0, "New page", 0);
  double took = nowMs() - start;
  if (int(tree->GetChildrenCount(parent, false)) != count + 1) std::abort();
  tree->Destroy();
  wxTheApp->ProcessIdle();
  return took;
}

// The same rows by the sqlite3 command line: one transaction inserting the
// children (a header of the size the commands write), one deleting them.
Sample throughSqlite(const std::string& folder, int count) {
  std::string file = folder + "/peer.vesk";
  std::remove(file.c_str());
  std::string schema = folder + "/schema.sql", insert = folder + "/insert.sql", drop = folder + "/delete.sql";
  FILE* out = std::fopen(schema.c_str(), "w");
  std::fprintf(
      out,
      "create table block (id INTEGER PRIMARY KEY, type SMALLINT, attr INTEGER, hdr BLOB, body BLOB);\n");
  std::fclose(out);
  out = std::fopen(insert.c_str(), "w");
  std::fprintf(out, "begin;\n");
  for (int i = 0; i < count; ++i)
    std::fprintf(out, "insert into block values(%d, 1, 0, 'm=text/html\ncap=New page\np=2\nch=\n', x'');\n",
                 10 + i);
  std::fprintf(out, "commit;\n");
  std::fclose(out);
  out = std::fopen(drop.c_str(), "w");
  std::fprintf(out, "begin;\ndelete from block where id >= 10;\ncommit;\n");
  std::fclose(out);
  auto run = [&](const std::string& script) {
    double start = nowMs();
    if (runCommand({"sh", "-c", "sqlite3 -batch \"$1\" < \"$2\"", "sh", file, script}).exitCode != 0)
      std::abort();
    return nowMs() - start;
  };
  run(schema);
  double cpu = childrenCpuMs();
  double created = run(insert);
  cpu = childrenCpuMs() - cpu;
  double removed = run(drop);
  return {created, removed, cpu};
}

// The machine's load over the last minute: the figures of a shared machine
// mean little without it.
double loadAverage() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  int wxArgc = 1;  // the rounds are ours
  windowbench::Startup startup(wxArgc, argv, "bench-nodecommands");
  if (!startup.started()) return 1;
  const std::string& folder = startup.scratch.path();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(400, 800));
  frame->Show();

  std::printf("load at start %.2f\n", loadAverage());
  std::printf("%8s %16s %16s %8s %10s %12s %16s %16s %16s\n", "children", "create us/node", "sqlite3 us/node",
              "ratio", "cpu ratio", "faults/node", "delete us/node", "sqlite3 us/node", "toolkit us/node");
  constexpr int kCounts = 3;
  double perNode[kCounts][3] = {};
  const bool small = std::getenv("BENCH_SMALL") != nullptr;
  const int counts[kCounts] = {small ? 1000 : 10000, small ? 2000 : 20000, small ? 4000 : 40000};
  double worstRatio = 0, worstCpuRatio = 0;
  for (int c = 0; c < kCounts; ++c) {
    std::vector<double> create, remove, peerCreate, peerRemove, cpu, peerCpu, faults, toolkit;
    // Alternating rounds: the commands, then the peer, on the same machine state.
    for (int r = 0; r < rounds; ++r) {
      Sample ours = throughCommands(frame, counts[c]);
      Sample peer = throughSqlite(folder, counts[c]);
      create.push_back(ours.create), remove.push_back(ours.remove);
      peerCreate.push_back(peer.create), peerRemove.push_back(peer.remove);
      cpu.push_back(ours.createCpu), peerCpu.push_back(peer.createCpu);
      faults.push_back(ours.createFaults / counts[c]);
      toolkit.push_back(throughToolkitTree(frame, counts[c]));
    }
    double n = counts[c] / 1000.0;  // ms per 1000 nodes = us per node
    perNode[c][0] = median(create) / n;
    perNode[c][1] = median(remove) / n;
    perNode[c][2] = median(toolkit) / n;
    double ratio = median(create) / median(peerCreate);
    worstRatio = std::max(worstRatio, ratio);
    double cpuRatio = median(cpu) / median(peerCpu);
    worstCpuRatio = std::max(worstCpuRatio, cpuRatio);
    std::printf("%8d %16.2f %16.2f %8.2f %10.2f %12.3f %16.2f %16.2f %16.2f\n", counts[c], perNode[c][0],
                median(peerCreate) / n, ratio, cpuRatio, median(faults), perNode[c][1],
                median(peerRemove) / n, perNode[c][2]);
  }
  std::printf("per-node growth from %d to %d: create x%.2f, delete x%.2f, the toolkit's tree alone x%.2f\n",
              counts[0], counts[kCounts - 1], perNode[kCounts - 1][0] / perNode[0][0],
              perNode[kCounts - 1][1] / perNode[0][1], perNode[kCounts - 1][2] / perNode[0][2]);
  // What the program adds to the toolkit's insertion, per node: constant when
  // only the toolkit's part grows.
  std::printf("create less the toolkit's tree: %.2f / %.2f / %.2f us per node (growth x%.2f)\n",
              perNode[0][0] - perNode[0][2], perNode[1][0] - perNode[1][2], perNode[2][0] - perNode[2][2],
              (perNode[2][0] - perNode[2][2]) / (perNode[0][0] - perNode[0][2]));
  std::printf("create against sqlite3: worst ratio %.2f, in CPU time %.2f (goal 2)\n", worstRatio,
              worstCpuRatio);
  std::printf("load at end %.2f\n", loadAverage());
  frame->Destroy();
  return 0;
}
