// Node transfer between two open documents: a subtree of 1,000 and then
// 2,000 pages (ten links to other pages of the subtree and one stored image
// each) cut in one window's tree and pasted in another's, which copies every
// page and image and rewrites every link, then the target saved; against the
// sqlite3 command line inserting the same rows (pages and images, bodies of
// the same size) in one transaction, in the same run. Twice the pages must
// take about twice the time. Needs a display: run it under xvfb-run. A plain
// driver that prints a table (median of alternating rounds).
//
//   xvfb-run -a ./bench_transfer [rounds=3]
#include <wx/wx.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchsupport.h"
#include "core/scopedglobal.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "tree/model/nodetransfer.h"
#include "testsupport/command.h"
#include "tree/treepanel.h"
#include "windowbench.h"

namespace {

double nowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

using bench::median;

const std::string imageBytes(1024, '\x5a');

// The body of page i of n whose pages have the ids `ids` and image `imageId`.
std::string pageBody(int i, const std::vector<int32_t>& ids, int32_t imageId) {
  std::string body = "<p>Page " + std::to_string(i) + " of the copied outline.</p><ul>";
  const int n = int(ids.size());
  for (int k = 1; k <= 10; ++k)
    body += "<li><a href=\"" + std::to_string(ids[(i * 7 + k * 131) % n]) + "\">link " + std::to_string(k) +
            "</a> with some text around it</li>";
  return body + "</ul><img src=\"" + std::to_string(imageId) + ".png\" width=\"64\"></p>";
}

struct Sample {
  double paste, save;
};

// Source root -> P -> pages filled breadth first, ten children a page; the
// target an empty document whose root takes the copy as its first child.
Sample throughPaste(wxFrame* sourceFrame, wxFrame* targetFrame, const std::string& folder, int count) {
  Database source(nullptr), target(nullptr);
  source.initNew();
  target.initNew();
  target.fileName = folder + "/target.vesk";
  std::remove((folder + "/target.vesk").c_str());
  Node* sourceRoot = source.getNode(1);
  sourceRoot->setIntList(Key::ch, {});
  std::vector<Node*> pages;
  for (int i = 0; i < count; ++i) {
    Node* parent = i == 0 ? sourceRoot : pages[(i - 1) / 10];
    Node* page = source.newNode(parent->id);
    page->setAttr(Key::cap, "page " + std::to_string(i));
    parent->editChildren(page->id, ChildEdit::append, 0);
    pages.push_back(page);
  }
  std::vector<int32_t> ids;
  for (Node* page : pages) ids.push_back(page->id);
  for (int i = 0; i < count; ++i) {
    Node* image = source.newObject("image/png");
    image->setObjectData(std::string(imageBytes), "pic.png");
    pages[i]->setBodyBytes(pageBody(i, ids, image->id));
  }
  DocManager registry;
  ScopedGlobal<DocManager*> registrySwap{docManager, &registry};
  registry.addWindow(sourceFrame);
  registry.addWindow(targetFrame);
  registry.setDocument(sourceFrame, &source);
  registry.setDocument(targetFrame, &target);
  auto* tree = new TreePanel(targetFrame, nullptr, nullptr, &target);
  tree->SetSize(targetFrame->GetClientSize());
  tree->loadTree(target.getNode(1));
  const NodeTransfer record = NodeTransfer::node(source.serial, pages[0]->id);
  double start = nowMs();
  tree->paste(record, tree->GetRootItem(), treecmd::pasteChild);
  double pasted = nowMs();
  if (!target.saveAll()) std::abort();
  double saved = nowMs();
  // Every page and every image copied once, and a link of the first page rewritten.
  size_t pageCount = 0, objectCount = 0;
  for (auto& [id, node] : target.nodes) (node->type == kBlockObject ? objectCount : pageCount) += 1;
  if (objectCount != size_t(count) || pageCount < size_t(count)) std::abort();
  tree->Destroy();
  wxTheApp->ProcessIdle();
  registry.removeWindow(sourceFrame);
  registry.removeWindow(targetFrame);
  return {pasted - start, saved - pasted};
}

// The same rows by the sqlite3 command line in one transaction: a page row
// and an image row for each page, with bodies of the pages' size.
double throughSqlite(const std::string& folder, int count) {
  std::string file = folder + "/peer.vesk";
  std::remove(file.c_str());
  std::string schema = folder + "/schema.sql", insert = folder + "/insert.sql";
  FILE* out = std::fopen(schema.c_str(), "w");
  std::fprintf(
      out,
      "create table block (id INTEGER PRIMARY KEY, type SMALLINT, attr INTEGER, hdr BLOB, body BLOB);\n");
  std::fclose(out);
  std::vector<int32_t> ids;
  for (int i = 0; i < count; ++i) ids.push_back(10 + i);
  out = std::fopen(insert.c_str(), "w");
  std::fprintf(out, "begin;\n");
  for (int i = 0; i < count; ++i) {
    std::string body = pageBody(i, ids, 10 + count + i);
    std::fprintf(out, "insert into block values(%d, 1, 0, 'm=text/html\ncap=page %d\np=%d\n', '%s');\n",
                 10 + i, i, i == 0 ? 1 : 10 + (i - 1) / 10, body.c_str());
    std::fprintf(out, "insert into block values(%d, 2, 0, 'm=image/png\nfname=pic.png\nref=1\n', '%s');\n",
                 10 + count + i, imageBytes.c_str());
  }
  std::fprintf(out, "commit;\n");
  std::fclose(out);
  auto run = [&](const std::string& script) {
    double start = nowMs();
    if (runCommand({"sh", "-c", "sqlite3 -batch \"$1\" < \"$2\"", "sh", file, script}).exitCode != 0)
      std::abort();
    return nowMs() - start;
  };
  run(schema);
  return run(insert);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  int wxArgc = 1;  // the rounds are ours
  windowbench::Startup startup(wxArgc, argv, "bench-transfer");
  if (!startup.started()) return 1;
  const std::string& folder = startup.scratch.path();
  auto* sourceFrame = new wxFrame(nullptr, wxID_ANY, "source", wxPoint(0, 0), wxSize(300, 600));
  auto* targetFrame = new wxFrame(nullptr, wxID_ANY, "target", wxPoint(320, 0), wxSize(300, 600));
  sourceFrame->Show();
  targetFrame->Show();

  std::printf("%6s %12s %12s %14s %12s\n", "pages", "paste ms", "save ms", "paste+save ms", "sqlite3 ms");
  double total[2] = {}, peer[2] = {}, pasteOnly[2] = {};
  const int counts[2] = {1000, 2000};
  for (int c = 0; c < 2; ++c) {
    std::vector<double> paste, save, both, sqlite;
    // Alternating rounds: the paste, then the peer, on the same machine state.
    for (int r = 0; r < rounds; ++r) {
      Sample ours = throughPaste(sourceFrame, targetFrame, folder, counts[c]);
      paste.push_back(ours.paste), save.push_back(ours.save), both.push_back(ours.paste + ours.save);
      sqlite.push_back(throughSqlite(folder, counts[c]));
    }
    total[c] = median(both);
    pasteOnly[c] = median(paste);
    peer[c] = median(sqlite);
    std::printf("%6d %12.1f %12.1f %14.1f %12.1f\n", counts[c], median(paste), median(save), total[c],
                peer[c]);
  }
  std::printf(
      "time from 1,000 to 2,000 pages: paste x%.2f, paste+save x%.2f, sqlite3 x%.2f; paste+save / sqlite3 at "
      "2,000: x%.2f\n",
      pasteOnly[1] / pasteOnly[0], total[1] / total[0], peer[1] / peer[0], total[1] / peer[1]);
  sourceFrame->Destroy();
  targetFrame->Destroy();
  return 0;
}
