// Optimising a document of about 100 MB: the File menu's optimise (a fresh
// copy written and swapped in for the file, the document reopened on it)
// against the sqlite3 command line running "VACUUM INTO" on the same file.
// The document holds 1,500 stored objects of 100 KB of random bytes (they do
// not compress), a third of them deleted and saved, so the file has pages to
// give back. Each round starts from a fresh copy of that file for both; the
// rounds alternate and the medians are compared. The load of /proc/loadavg is
// printed at the start and at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <wx/filefn.h>
#include <wx/filename.h>

#include "app/model/filecommands.h"
#include "benchsupport.h"
#include "core/inipropsimple.h"
#include "store/database.h"
#include "store/node.h"
#include "testsupport/command.h"
#include "testsupport/scratchfolder.h"

namespace {

constexpr int kRounds = 7;
constexpr int kObjects = 1500;
constexpr size_t kObjectBytes = 100 * 1024;

bool makeBase(const wxString& path, IniPropSimple& defaults) {
  Database doc(&defaults);
  doc.initNew();
  doc.fileName = path;
  std::mt19937_64 random(42);
  std::vector<int32_t> ids;
  std::string bytes(kObjectBytes, '\0');
  for (int i = 0; i < kObjects; ++i) {
    for (size_t at = 0; at + 8 <= bytes.size(); at += 8) {
      const uint64_t value = random();
      bytes.replace(at, 8, reinterpret_cast<const char*>(&value), 8);
    }
    Node* object = doc.newObject("application/octet-stream");
    object->setBodyBytes(bytes);
    ids.push_back(object->id);
  }
  if (!doc.saveAll()) return false;
  std::vector<int32_t> gone;
  for (size_t i = 0; i < ids.size(); i += 3) gone.push_back(ids[i]);
  doc.deleteNodes(gone);
  return doc.saveAll();
}

void BM_OptimizeAgainstVacuumInto(benchmark::State& state) {
  std::fprintf(stderr, "load at the start: %s\n", bench::loadLine().c_str());
  IniPropSimple defaults((wxString()));
  ScratchFolder scratch("bench-optimize");
  const wxString base = scratch.file(wxString("base.vesk")), work = scratch.file(wxString("work.vesk"));
  const std::string vacuumed = scratch.file("vacuumed.vesk");
  if (!makeBase(base, defaults)) return state.SkipWithError("cannot make the document");
  std::fprintf(stderr, "document: %.1f MB\n", double(wxFileName::GetSize(base).GetValue()) / 1e6);

  for (auto _ : state) {
    std::vector<double> ours, peer;
    double optimisedBytes = 0;
    for (int round = 0; round < kRounds; ++round) {
      wxCopyFile(base, work);
      {
        Database doc(&defaults);
        if (doc.open(work) != OpenCode::opened) return state.SkipWithError("the copy does not open");
        ours.push_back(bench::secondsOf([&] {
          if (FileCommands::optimize(doc, false) != FileCommands::Optimized::done)
            state.SkipWithError("the optimise failed");
        }));
      }
      optimisedBytes = double(wxFileName::GetSize(work).GetValue());
      wxCopyFile(base, work);
      if (wxFileExists(wxString::FromUTF8(vacuumed))) wxRemoveFile(wxString::FromUTF8(vacuumed));
      peer.push_back(bench::secondsOf([&] {
        CommandResult r =
            runCommand({"sqlite3", "-batch", work.utf8_string(), "VACUUM INTO '" + vacuumed + "'"});
        if (r.exitCode != 0 || !r.err.empty()) state.SkipWithError(("sqlite3 failed: " + r.err).c_str());
      }));
    }
    state.counters["document_MB"] = double(wxFileName::GetSize(base).GetValue()) / 1e6;
    state.counters["optimised_MB"] = optimisedBytes / 1e6;
    state.counters["optimise_ms"] = bench::median(ours) * 1e3;
    state.counters["vacuum_into_ms"] = bench::median(peer) * 1e3;
    state.counters["ratio"] = bench::median(ours) / bench::median(peer);
  }
  std::fprintf(stderr, "load at the end: %s\n", bench::loadLine().c_str());
}
BENCHMARK(BM_OptimizeAgainstVacuumInto)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
