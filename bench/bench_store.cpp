// The document store on a generated document of 100,000 pages (bodies of
// 2-10 KB of HTML; half the pages stored compressed), each figure beside a
// peer doing the same work in the same run:
//   open            Database::open        vs  sqlite3 CLI selecting the block list
//   save 10,000     Database::saveAll     vs  one C API transaction of the same updates
//   search 10,000   Database::search      vs  grep -ic over the pages' plain texts in files
//                   (the first search after opening, and the same search repeated)
//   headers 100,000 reading every header after open, against the limit of 5 us a node
// The two walks also run as alternating rounds with medians (BM_SearchAgainstGrep,
// BM_EveryHeaderAgainstLimit), which print the ratio the goals are set in.
// The document is made once in the working folder ("bench-store.vesk") and reused.
#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <wx/filefn.h>

#include "benchsupport.h"
#include "core/inipropsimple.h"
#include "store/database.h"
#include "store/format.h"

namespace {

constexpr int kGroups = 10;
constexpr int kPagesPerGroup = 10000;
constexpr const char* kDocument = "bench-store.vesk";
constexpr const char* kTextFolder = "bench-store-text";
constexpr const char* kWord = "quenvelmark";
constexpr int kSearchGroup = 5;  // a group stored compressed
constexpr int kSaveGroup = 6;

const char* const vocabulary[] = {"outline", "page", "note",    "diary",  "browser", "document", "search",
                                  "export",  "text", "stored",  "file",   "meeting", "summary",  "draft",
                                  "review",  "plan", "the",     "and",    "with",    "from",     "café",
                                  "größe",   "list", "project", "agenda", "idea",    "answer",   "question"};

// A page body of 2-10 KB of HTML; every 50th page mentions the search word.
std::string pageHtml(std::mt19937& random, int index, int variant) {
  size_t target = 2048 + random() % 8192;
  std::string html = "<h1>Page " + std::to_string(index) + " v" + std::to_string(variant) + "</h1>\n";
  while (html.size() < target) {
    html += "<p>";
    for (int w = 0; w < 40; ++w) {
      html += vocabulary[random() % (sizeof vocabulary / sizeof *vocabulary)];
      html += w % 9 == 8 ? ". " : " ";
    }
    if (index % 50 == 0 && html.size() < 600) html += std::string(" <b>") + kWord + "</b>";
    html += "</p>\n";
  }
  return html;
}

int32_t groupId(int g) { return 4 + g; }  // after root, first page and style sheet

// Makes the document: ten group pages under the root, 10,000 pages in each;
// groups 0-4 saved with "comp" off, 5-9 with it on.
void makeDocument() {
  if (wxFileExists(kDocument)) return;
  fprintf(stderr, "making %s ...\n", kDocument);
  IniPropSimple defaults{wxString()};
  Database doc(&defaults);
  doc.initNew();
  doc.fileName = kDocument;
  std::vector<Node*> groups;
  for (int g = 0; g < kGroups; ++g) {
    Node* group = doc.newNode(1);
    doc.getNode(1)->editChildren(group->id, 1, 0);
    group->setAttr(Key::cap, wxString::Format("Group %d", g));
    groups.push_back(group);
  }
  if (!doc.saveAll()) abort();
  std::mt19937 random(1234);
  for (int g = 0; g < kGroups; ++g) {
    doc.setProjectInt(Key::comp, g >= kGroups / 2 ? 1 : 0);
    std::vector<int32_t> children;
    for (int i = 0; i < kPagesPerGroup; ++i) {
      Node* page = doc.newNode(groups[g]->id);
      page->setAttr(Key::cap, wxString::Format("Page %d.%d", g, i));
      page->setBodyBytes(pageHtml(random, i, 0));
      children.push_back(page->id);
    }
    groups[g]->setIntList(Key::ch, children);
    if (!doc.saveAll()) abort();
  }
}

struct Setup {
  Setup() {
    makeDocument();
    settingsIni = new IniPropSimple(wxString());
    settingsIni->set("maxSearchCount", "1000000");
  }
};
const Setup& setup() {
  static Setup s;
  return s;
}

std::vector<int32_t> pagesOf(Database& doc, int g) { return doc.getNode(groupId(g))->getIntList(Key::ch); }

// ---------------------------------------------------------------- open

void BM_DatabaseOpen(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    Database doc(nullptr);
    if (doc.open(kDocument) != 0) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(doc.nodes.size());
  }
}
BENCHMARK(BM_DatabaseOpen)->Unit(benchmark::kMillisecond);

void BM_Sqlite3CliBlockList(benchmark::State& state) {
  setup();
  std::string command =
      std::string("sqlite3 ") + kDocument + " 'select id, type, attr from block' > /dev/null";
  for (auto _ : state)
    if (system(command.c_str()) != 0) state.SkipWithError("sqlite3 failed");
}
BENCHMARK(BM_Sqlite3CliBlockList)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- save

void BM_DatabaseSave10000(benchmark::State& state) {
  setup();
  Database doc(nullptr);
  if (doc.open(kDocument) != 0) return state.SkipWithError("open failed");
  std::vector<int32_t> pages = pagesOf(doc, kSaveGroup);
  std::mt19937 random(99);
  int variant = 1;
  for (auto _ : state) {
    state.PauseTiming();
    for (size_t i = 0; i < pages.size(); ++i)
      doc.getNode(pages[i])->setBodyBytes(pageHtml(random, int(i), variant));
    ++variant;
    state.ResumeTiming();
    if (!doc.saveAll()) state.SkipWithError("save failed");
  }
  state.SetItemsProcessed(state.iterations() * int64_t(pages.size()));
}
BENCHMARK(BM_DatabaseSave10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same updates through the C API in one transaction of prepared
// updates; with `packInside` the packing (zlib) is timed too, as it is in
// saveAll, otherwise the rows are packed beforehand.
void sqliteTransaction(benchmark::State& state, bool packInside) {
  setup();
  Database doc(nullptr);
  if (doc.open(kDocument) != 0) return state.SkipWithError("open failed");
  std::vector<int32_t> pages = pagesOf(doc, kSaveGroup);
  doc.close();
  sqlite3* db = nullptr;
  sqlite3_open(kDocument, &db);
  std::mt19937 random(77);
  int variant = 100;
  struct Row {
    int32_t id, attr;
    std::string hdr, body;
  };
  auto pack = [](Row& r, const std::string& html) {
    bool compressed = false;
    NodeHeader header{{Key::cap, "Page"}, {Key::p, "1"}, {Key::sz, std::to_string(html.size())}};
    r.attr = blockAttr(true, false, false);
    r.hdr = packHeaderBytes(header, nullptr);
    r.body = packBodyBytes(html, true, nullptr, compressed);
  };
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Row> rows;
    std::vector<std::string> html;
    for (size_t i = 0; i < pages.size(); ++i) {
      rows.push_back({pages[i], 0, {}, {}});
      html.push_back(pageHtml(random, int(i), variant));
      if (!packInside) pack(rows.back(), html.back());
    }
    ++variant;
    state.ResumeTiming();
    sqlite3_exec(db, "begin transaction", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "update block set attr=?, hdr=?, body=? where id=?", -1, &stmt, nullptr);
    for (size_t i = 0; i < rows.size(); ++i) {
      Row& r = rows[i];
      if (packInside) pack(r, html[i]);
      sqlite3_reset(stmt);
      sqlite3_bind_int(stmt, 1, r.attr);
      sqlite3_bind_blob(stmt, 2, r.hdr.data(), int(r.hdr.size()), SQLITE_STATIC);
      sqlite3_bind_blob(stmt, 3, r.body.data(), int(r.body.size()), SQLITE_STATIC);
      sqlite3_bind_int(stmt, 4, r.id);
      if (sqlite3_step(stmt) != SQLITE_DONE) state.SkipWithError("update failed");
    }
    sqlite3_finalize(stmt);
    if (sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) != SQLITE_OK)
      state.SkipWithError("commit failed");
  }
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * int64_t(pages.size()));
}

void BM_SqliteTransaction10000(benchmark::State& state) { sqliteTransaction(state, false); }
BENCHMARK(BM_SqliteTransaction10000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SqliteTransactionPacking10000(benchmark::State& state) { sqliteTransaction(state, true); }
BENCHMARK(BM_SqliteTransactionPacking10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---------------------------------------------------------------- search

void BM_DatabaseSearch10000(benchmark::State& state) {
  setup();
  Database doc(nullptr);
  if (doc.open(kDocument) != 0) return state.SkipWithError("open failed");
  size_t hits = 0;
  for (auto _ : state) hits = doc.search(doc.getNode(groupId(kSearchGroup)), kWord, false).size();
  state.counters["hits"] = double(hits);
  state.SetItemsProcessed(state.iterations() * kPagesPerGroup);
}
BENCHMARK(BM_DatabaseSearch10000)->Unit(benchmark::kMillisecond);

// The plain texts of the same pages, one file each, for grep.
void writePlainTexts() {
  if (wxDirExists(kTextFolder)) return;
  wxMkdir(kTextFolder);
  Database doc(nullptr);
  doc.open(kDocument);
  for (int32_t id : pagesOf(doc, kSearchGroup)) {
    std::string text = doc.getNode(id)->plainText().utf8_string();
    FILE* f = fopen((std::string(kTextFolder) + "/" + std::to_string(id) + ".txt").c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
}

void BM_GrepCount10000(benchmark::State& state) {
  setup();
  writePlainTexts();
  std::string command = std::string("grep -ic -r ") + kWord + " " + kTextFolder + " > /dev/null";
  for (auto _ : state)
    if (system(command.c_str()) > 256) state.SkipWithError("grep failed");
  state.SetItemsProcessed(state.iterations() * kPagesPerGroup);
}
BENCHMARK(BM_GrepCount10000)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- alternating rounds

double secondsOf(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

using bench::median;

constexpr int kRounds = 9;

// The machine's load over the last minute, printed beside each ratio: the
// figures of a shared machine mean little without it.
double loadAverage() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// Search and grep in turn, each round on the same warm files: the first
// search after a fresh open (the open itself not timed), the same search
// again on that open document, then grep. Both searches must give the same
// hits.
void BM_SearchAgainstGrep(benchmark::State& state) {
  setup();
  writePlainTexts();
  std::string grep = std::string("grep -ic -r ") + kWord + " " + kTextFolder + " > /dev/null";
  for (auto _ : state) {
    double loadStart = loadAverage();
    std::vector<double> first, again, peer;
    size_t hits = 0;
    for (int round = 0; round < kRounds; ++round) {
      Database doc(nullptr);
      if (doc.open(kDocument) != 0) return state.SkipWithError("open failed");
      size_t firstHits = 0;
      first.push_back(secondsOf(
          [&] { firstHits = doc.search(doc.getNode(groupId(kSearchGroup)), kWord, false).size(); }));
      again.push_back(
          secondsOf([&] { hits = doc.search(doc.getNode(groupId(kSearchGroup)), kWord, false).size(); }));
      if (hits != firstHits) return state.SkipWithError("a repeated search found other hits");
      peer.push_back(secondsOf([&] {
        if (system(grep.c_str()) > 256) state.SkipWithError("grep failed");
      }));
    }
    state.counters["first_ms"] = median(first) * 1e3;
    state.counters["repeat_ms"] = median(again) * 1e3;
    state.counters["grep_ms"] = median(peer) * 1e3;
    state.counters["ratio_first"] = median(first) / median(peer);
    state.counters["goal_first"] = 2.5;
    state.counters["ratio_repeat"] = median(again) / median(peer);
    state.counters["goal_repeat"] = 1;
    state.counters["hits"] = double(hits);
    state.counters["load_start"] = loadStart;
    state.counters["load_end"] = loadAverage();
  }
}
BENCHMARK(BM_SearchAgainstGrep)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every header of the whole document (100,013 nodes) read after a fresh open,
// the open itself not timed; rounds alternate with reading the bare rows
// through the C API (one prepared select of the header blobs), the floor
// that SQLite itself sets, each side going first in every other round.
void BM_EveryHeaderAgainstLimit(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    const double loadStart = loadAverage();
    std::vector<double> ours, rows;
    size_t count = 0;
    for (int round = 0; round < kRounds; ++round) {
      auto runOurs = [&] {
        Database doc(nullptr);
        if (doc.open(kDocument) != 0) return false;
        std::vector<int32_t> ids;
        for (const auto& [id, node] : doc.nodes) ids.push_back(id);
        count = ids.size();
        ours.push_back(secondsOf([&] {
          Database::ReadWalk walk(doc);
          for (int32_t id : ids) benchmark::DoNotOptimize(doc.getNode(id));
        }));
        return true;
      };
      auto runRows = [&] {
        rows.push_back(secondsOf([&] {
          sqlite3* db = nullptr;
          sqlite3_open(kDocument, &db);
          sqlite3_stmt* stmt = nullptr;
          sqlite3_prepare_v2(db, "select hdr from block", -1, &stmt, nullptr);
          size_t bytes = 0;
          while (sqlite3_step(stmt) == SQLITE_ROW) bytes += size_t(sqlite3_column_bytes(stmt, 0));
          benchmark::DoNotOptimize(bytes);
          sqlite3_finalize(stmt);
          sqlite3_close(db);
        }));
      };
      // The sides take turns at going first.
      if (round % 2) runRows();
      if (!runOurs()) return state.SkipWithError("open failed");
      if (round % 2 == 0) runRows();
    }
    state.counters["nodes"] = double(count);
    state.counters["us_per_node"] = median(ours) * 1e6 / double(count);
    state.counters["limit_us"] = 5;
    state.counters["bare_rows_us_per_node"] = median(rows) * 1e6 / double(count);
    state.counters["ratio_to_bare_rows"] = median(ours) / median(rows);
    state.counters["load_start"] = loadStart;
    state.counters["load"] = loadAverage();
  }
}
BENCHMARK(BM_EveryHeaderAgainstLimit)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
