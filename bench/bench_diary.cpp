// The diary generator: an annual diary for 2016 (the year page, 12 month
// pages and 366 day pages, 378 new pages) generated into a saved document
// and saved, against the sqlite3 command line inserting the same 378 rows
// into the same document in one transaction. Both start from a fresh copy of
// one saved document each round, and both are timed from opening the file to
// the data being committed; the rounds alternate, the medians are compared.
// The load of /proc/loadavg is printed at the start and at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <wx/filefn.h>

#include "benchsupport.h"
#include "core/folders.h"
#include "core/inipropsimple.h"
#include "store/database.h"
#include "testsupport/command.h"
#include "testsupport/scratchfolder.h"
#include "tree/model/diary.h"

namespace {

constexpr int kRounds = 11;
constexpr int kYear = 2016;
constexpr int kNewPages = 378;

using bench::loadLine;
using bench::median;

double secondsOf(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The installation's stores: the text table's date formats and names, the
// icon settings and the document defaults.
struct Stores {
  IniPropSimple constants{BENCH_BINARY_DIR "/Data/constants.ini"};
  IniPropSimple settings{BENCH_BINARY_DIR "/Data/settings.ini"};
  IniPropSimple defaults{BENCH_BINARY_DIR "/Data/project.ini"};
  Stores() {
    constantsIni = &constants;
    settingsIni = &settings;
    projectIni = &defaults;
    dataFolder = BENCH_BINARY_DIR "/Data/";
  }
  ~Stores() { constantsIni = settingsIni = projectIni = nullptr; }
};

// Opens the copy, makes the diary in its first page and saves it.
bool generateAndSave(const wxString& path, const Stores& stores) {
  Database doc(&stores.defaults);
  if (doc.open(path) != OpenCode::opened) return false;
  Node* node = doc.getNode(2);
  return node && makeDiaryYear(doc, node, kYear, {}) == kNewPages && doc.saveAll();
}

void BM_AnnualDiaryAgainstSqliteCli(benchmark::State& state) {
  std::fprintf(stderr, "load at the start: %s\n", loadLine().c_str());
  Stores stores;
  ScratchFolder scratch("bench-diary");
  const wxString base = scratch.file(wxString("base.vesk")), work = scratch.file(wxString("work.vesk"));
  {
    Database doc(&stores.defaults);
    doc.initNew();
    doc.fileName = base;
    if (!doc.saveAll()) return state.SkipWithError("cannot save the base document");
  }
  // The peer's script: the rows our generator wrote, as the command line's
  // own insert statements, in one transaction.
  wxCopyFile(base, work);
  if (!generateAndSave(work, stores)) return state.SkipWithError("the diary failed");
  CommandResult dump = runCommand({"sqlite3", "-batch", work.utf8_string(), ".mode insert block",
                                   "select * from block where id > 3 order by id"});
  const std::string script = "begin;\n" + dump.out + "commit;\n";
  if (std::count(dump.out.begin(), dump.out.end(), '\n') != kNewPages)
    return state.SkipWithError("the dump does not hold the 378 rows");

  for (auto _ : state) {
    std::vector<double> ours, peer;
    for (int round = 0; round < kRounds; ++round) {
      wxCopyFile(base, work);
      ours.push_back(secondsOf([&] {
        if (!generateAndSave(work, stores)) state.SkipWithError("the diary failed");
      }));
      wxCopyFile(base, work);
      peer.push_back(secondsOf([&] {
        CommandResult r = runCommand({"sqlite3", "-batch", work.utf8_string()}, script);
        if (r.exitCode != 0 || !r.err.empty()) state.SkipWithError(("sqlite3 failed: " + r.err).c_str());
      }));
    }
    state.counters["pages"] = kNewPages;
    state.counters["diary_ms"] = median(ours) * 1e3;
    state.counters["sqlite3_cli_ms"] = median(peer) * 1e3;
    state.counters["ratio"] = median(ours) / median(peer);
  }
  std::fprintf(stderr, "load at the end: %s\n", loadLine().c_str());
}
BENCHMARK(BM_AnnualDiaryAgainstSqliteCli)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
