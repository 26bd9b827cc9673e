// Opening a large document, the store's part: Database::open (the block
// list) and the first level of the outline as the tree shows it (the
// captions, icons and looks of the root's children), against SQLite reading
// the same rows through its C API (every row's id, type and attr, then the
// header of each first-level node) and against the sqlite3 command line
// selecting the block list. Documents of 100,000 and 1,000,000 pages (1,000
// top-level pages of 99 or 999 children each; bodies of 3 KB and 400 bytes)
// are made once in the working folder ("bench-open-100000.vesk",
// "bench-open-1000000.vesk") and reused.
// Rounds alternate which side goes first; medians of the wall time and of the
// thread's CPU time; the load of /proc/loadavg is printed at the start and
// the end. A plain driver.
//
//   ./bench_open [rounds=7] [nodes=100000,1000000]
//   ./bench_open make PATH TOP EACH   (writes a document of that shape; the
//                                      start-up of bench/open_bench.py uses it)
#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/filefn.h>
#include <wx/init.h>

#include "benchsupport.h"
#include "core/folders.h"
#include "core/inipropsimple.h"
#include "store/database.h"
#include "store/documentlock.h"
#include "store/format.h"
#include "store/node.h"
#include "testsupport/command.h"
#include "tree/model/outline.h"

namespace {

constexpr int topLevel = 1000;

// A page body of about `bytes`, different for every page.
std::string bodyOf(int top, int child, size_t bytes) {
  std::string html = "<h1>Page " + std::to_string(top) + "." + std::to_string(child) + "</h1>\n";
  while (html.size() < bytes)
    html += "<p>Notes of the meeting about the outline, the draft and the budget; item " +
            std::to_string(html.size()) + ".</p>\n";
  return html;
}

// Writes the document: the root lists `top` pages, each with `each`
// children; bodies of about 3 KB, of 400 bytes in a document of more than
// 100,000 pages (which would otherwise take many minutes to write).
bool makeDocument(const wxString& path, int top, int each) {
  const size_t bodyBytes = size_t(top) * size_t(each + 1) > 100000 ? 400 : 3000;
  if (wxFileExists(path)) wxRemoveFile(path);
  IniPropSimple defaults{wxString()};
  Database db(&defaults);
  db.initNew();
  db.fileName = path;
  db.setProjectInt(Key::comp, 1);
  Node* root = db.getNode(1);
  std::vector<int32_t> rootList;
  for (int t = 0; t < top; ++t) {
    Node* n = db.newNode(1);
    n->setAttr(Key::cap, wxString::Format("Chapter %d", t + 1));
    n->setBodyBytes(bodyOf(t, -1, bodyBytes));
    rootList.push_back(n->id);
    std::vector<int32_t> list;
    for (int c = 0; c < each; ++c) {
      Node* k = db.newNode(n->id);
      k->setAttr(Key::cap, wxString::Format("Page %d.%d", t + 1, c + 1));
      k->setBodyBytes(bodyOf(t, c, bodyBytes));
      list.push_back(k->id);
    }
    n->setIntList(Key::ch, list);
    // A save every hundred chapters keeps the memory of unsaved bodies small.
    if (t % 100 == 99 && !db.saveAll()) return false;
  }
  root->setIntList(Key::ch, rootList);
  return db.saveAll();
}

// Ours: the open and the first level the tree shows, into `doc` (closed
// by the caller outside the clock, as the program keeps it open).
size_t openOurs(const wxString& path, Database& doc) {
  if (doc.open(path) != OpenCode::opened) return 0;
  DocumentStoreGuard guard;
  return outlineLevel(&doc, doc.getNode(1)).size();
}

// The floor: the same rows through SQLite's C API, the block list and the
// headers of the root's children (read from the root's header).
size_t openBare(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return 0;
  sqlite3_stmt* stmt = nullptr;
  std::vector<int> ids;
  sqlite3_prepare_v2(db, "select id, type, attr from block", -1, &stmt, nullptr);
  long sum = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    ids.push_back(sqlite3_column_int(stmt, 0));
    sum += sqlite3_column_int(stmt, 1) + sqlite3_column_int(stmt, 2);
  }
  sqlite3_finalize(stmt);
  // The root's "ch" list, then each child's header by id.
  std::vector<int> children;
  sqlite3_prepare_v2(db, "select hdr from block where id=?", -1, &stmt, nullptr);
  sqlite3_bind_int(stmt, 1, 1);
  if (sqlite3_step(stmt) == SQLITE_ROW) {
    const std::string hdr = "\n" + std::string(static_cast<const char*>(sqlite3_column_blob(stmt, 0)),
                                               size_t(sqlite3_column_bytes(stmt, 0)));
    const size_t at = hdr.find("\nch=");
    for (size_t p = at == std::string::npos ? hdr.size() : at + 4; p < hdr.size() && hdr[p] != '\n';) {
      children.push_back(std::atoi(hdr.c_str() + p));
      p = hdr.find_first_of(",\n", p);
      if (p == std::string::npos) break;
      if (hdr[p] == ',') ++p;
    }
  }
  size_t captions = 0;
  for (int id : children) {
    sqlite3_reset(stmt);
    sqlite3_bind_int(stmt, 1, id);
    if (sqlite3_step(stmt) == SQLITE_ROW) {
      std::string hdr(static_cast<const char*>(sqlite3_column_blob(stmt, 0)),
                      size_t(sqlite3_column_bytes(stmt, 0)));
      captions += hdr.find("cap=") != std::string::npos;
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return sum > 0 ? captions : 0;
}

bool openCli(const std::string& path) {
  return runCommand({"sh", "-c", "sqlite3 \"$1\" 'select id, type, attr from block' > /dev/null", "sh", path})
             .exitCode == 0;
}

int rounds = 7;

// The CPU time of this thread: on a busy machine the wall time of a side
// also holds the time it waited for a processor.
double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

int compare(int nodes) {
  const int each = nodes / topLevel - 1;
  const wxString path = wxString::Format("bench-open-%d.vesk", nodes);
  if (!wxFileExists(path)) {
    std::fprintf(stderr, "making %s ...\n", static_cast<const char*>(path.utf8_str()));
    if (!makeDocument(path, topLevel, each)) {
      std::fprintf(stderr, "cannot write %s\n", static_cast<const char*>(path.utf8_str()));
      return 1;
    }
  }
  const std::string file = path.utf8_string();
  std::vector<double> ours, bare, cli, oursCpu, bareCpu;
  size_t oursItems = 0, bareItems = 0;
  for (int round = 0; round <= rounds; ++round) {  // round 0 warms the file cache and is not counted
    double o = 0, b = 0, c = 0, oc = 0, bc = 0;
    auto runOurs = [&] {
      Database doc(nullptr);
      const double cpu = threadCpuSeconds();
      o = bench::secondsOf([&] { oursItems = openOurs(path, doc); });
      oc = threadCpuSeconds() - cpu;
    };
    auto runBare = [&] {
      const double cpu = threadCpuSeconds();
      b = bench::secondsOf([&] { bareItems = openBare(file); });
      bc = threadCpuSeconds() - cpu;
    };
    auto runCli = [&] { c = bench::secondsOf([&] { openCli(file); }); };
    if (round % 2) {
      runBare();
      runCli();
      runOurs();
    } else {
      runOurs();
      runBare();
      runCli();
    }
    std::fprintf(stderr, "%d nodes, round %d: ours %.0f ms, SQLite rows %.0f ms, sqlite3 %.0f ms\n", nodes,
                 round, o * 1e3, b * 1e3, c * 1e3);
    if (round == 0) continue;
    ours.push_back(o);
    bare.push_back(b);
    oursCpu.push_back(oc);
    bareCpu.push_back(bc);
    cli.push_back(c);
  }
  const double mo = bench::median(ours), mb = bench::median(bare), mc = bench::median(cli);
  std::printf("\nopen %d nodes to the first level (%zu items; SQLite read %zu), medians of %d rounds\n",
              nodes, oursItems, bareItems, rounds);
  const double oc = bench::median(oursCpu), bc = bench::median(bareCpu);
  std::printf("  Database::open + first level       %8.1f ms   (CPU %6.1f ms)\n", mo * 1e3, oc * 1e3);
  std::printf(
      "  SQLite C API, the same rows        %8.1f ms   (CPU %6.1f ms)   ratio %.2f, of the CPU %.2f\n",
      mb * 1e3, bc * 1e3, mo / mb, oc / bc);
  std::printf("  sqlite3 selecting the block list   %8.1f ms   ratio %.2f\n", mc * 1e3, mo / mc);
  return oursItems == size_t(topLevel) && bareItems == oursItems ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  wxInitializer toolkit;
  if (argc == 5 && std::string(argv[1]) == "make")
    return makeDocument(wxString::FromUTF8(argv[2]), std::atoi(argv[3]), std::atoi(argv[4])) ? 0 : 1;
  if (argc > 1) rounds = std::max(1, std::atoi(argv[1]));
  std::vector<int> sizes{100000, 1000000};
  if (argc > 2) sizes = {std::atoi(argv[2])};
  std::printf("load at start: %s\n", bench::loadLine().c_str());
  int result = 0;
  for (int nodes : sizes) result = std::max(result, compare(nodes));
  std::printf("\nload at end: %s\n", bench::loadLine().c_str());
  return result;
}
