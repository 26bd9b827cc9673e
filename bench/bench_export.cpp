// The export of a 10,000-node subtree (ExportWriter::exportTo) as a frameset
// and as one page, with its images in a folder, against a plain loop that
// writes the same files from memory (fopen, fwrite, fclose each) into a fresh
// folder, in the same run: alternating rounds, medians and their ratios, the
// export both into a fresh folder and over the export of the round before,
// and the machine's load at the start and the end.
// The subtree: a group of 100 sections of 99 pages each, pages of 2-4 KB of
// HTML, every tenth page showing a stored PNG of its own (900 images). The
// document is made once in a scratch folder and opened from its file, so the
// bodies come from SQLite as in the program.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <wx/filename.h>

#include "benchsupport.h"
#include "core/folders.h"
#include "core/inifile.h"
#include "core/inipropsimple.h"
#include "store/database.h"
#include "store/exportwriter.h"
#include "store/format.h"
#include "testsupport/scratchfolder.h"

namespace {

constexpr int kSections = 100;
constexpr int kPagesPerSection = 99;
constexpr int kRounds = 7;

using bench::median;
using bench::secondsOf;

// A PNG-typed object body of about 2 KB, different for each image.
std::string imageBytes(std::mt19937& random) {
  std::string bytes = "\x89PNG\r\n\x1a\n";
  while (bytes.size() < 2048) bytes += char(random());
  return bytes;
}

std::string pageHtml(std::mt19937& random, int index, int32_t imageId) {
  static const char* const words[] = {"outline", "page",   "note",  "export", "draft", "review",
                                      "plan",    "answer", "größe", "café",   "list",  "idea"};
  size_t target = 2048 + random() % 2048;
  std::string html = "<h1>Page " + std::to_string(index) + "</h1>\n";
  if (imageId) html += "<p><img src=\"" + std::to_string(imageId) + ".png\"></p>\n";
  while (html.size() < target) {
    html += "<p>";
    for (int w = 0; w < 30; ++w) html += std::string(words[random() % 12]) + " ";
    html += "<a href=\"" + std::to_string(4 + random() % 1000) + "\">link</a></p>\n";
  }
  return html;
}

struct Fixture {
  ScratchFolder scratch{"bench-export"};
  IniPropSimple defaults{wxString()};
  wxString document;
  int32_t groupId = 0;

  Fixture() {
    dataFolder = BENCH_BINARY_DIR "/Data/";
    document = scratch.file(wxString("bench.vesk"));
    Database doc(&defaults);
    doc.initNew();
    doc.fileName = document;
    Node* group = doc.newNode(rootNodeId);
    doc.getNode(rootNodeId)->editChildren(group->id, ChildEdit::append, 0);
    group->setAttr(Key::cap, "Group");
    groupId = group->id;
    std::mt19937 random(42);
    int index = 0;
    for (int s = 0; s < kSections; ++s) {
      Node* section = doc.newNode(group->id);
      section->setAttr(Key::cap, wxString::Format("Section %d", s));
      section->setBodyBytes(pageHtml(random, index++, 0));
      group->editChildren(section->id, ChildEdit::append, 0);
      for (int p = 0; p < kPagesPerSection; ++p) {
        int32_t imageId = 0;
        if (index % 10 == 0) {
          Node* object = doc.newObject("image/png");
          object->setObjectData(imageBytes(random), "image.png");
          imageId = object->id;
        }
        Node* page = doc.newNode(section->id);
        page->setAttr(Key::cap, wxString::Format("Page %d.%d", s, p));
        page->setBodyBytes(pageHtml(random, index++, imageId));
        section->editChildren(page->id, ChildEdit::append, 0);
      }
    }
    if (!doc.saveAll()) abort();
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// Every file below `folder` with its bytes, by its path relative to the folder.
using Files = std::vector<std::pair<std::string, std::string>>;
Files filesBelow(const std::string& folder) {
  Files files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::string bytes;
    readWholeFile(wxString::FromUTF8(entry.path().string()), bytes);
    files.emplace_back(std::filesystem::relative(entry.path(), folder).string(), std::move(bytes));
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The peer: the files from memory into the new folder `to`, its folders
// made as they come, each file by fopen, fwrite and fclose.
bool writePlainly(const Files& files, const std::string& to) {
  if (mkdir(to.c_str(), 0777) != 0) return false;
  for (const auto& [name, bytes] : files) {
    const std::string path = to + "/" + name;
    const size_t slash = path.rfind('/');
    struct stat st;
    if (stat(path.substr(0, slash).c_str(), &st) != 0 && mkdir(path.substr(0, slash).c_str(), 0777) != 0)
      return false;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (fclose(f) != 0 || !written) return false;
  }
  return true;
}

void removeAll(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

// navigator 1: the frameset, its navigator and article; 0: one page.
void BM_ExportAgainstPlainWrites(benchmark::State& state) {
  const int navigator = int(state.range(0));
  Fixture& f = fixture();
  const std::string startLoad = bench::loadLine();
  Database doc(nullptr);
  if (doc.open(f.document) != 0) return state.SkipWithError("open failed");
  ExportOptions options;
  options.rangeChoice = ExportOptions::rangeClan;
  options.navigatorChoice = ExportOptions::Navigator(navigator);
  const std::string fresh = f.scratch.file("fresh"), over = f.scratch.file("over"),
                    plain = f.scratch.file("plain");
  auto exportInto = [&](const std::string& folder) {
    ExportWriter writer(&doc, options);
    if (!writer.exportTo(wxString::FromUTF8(folder + "/book.html"), doc.getNode(f.groupId)))
      state.SkipWithError("export failed");
  };
  removeAll(over);
  std::filesystem::create_directory(over);
  exportInto(over);  // the earlier export the rounds write over
  const Files files = filesBelow(over);
  size_t bytes = 0;
  for (const auto& file : files) bytes += file.second.size();
  for (auto _ : state) {
    std::vector<double> intoFresh, overEarlier, peer;
    for (int round = 0; round < kRounds; ++round) {
      removeAll(fresh);
      std::filesystem::create_directory(fresh);
      intoFresh.push_back(secondsOf([&] { exportInto(fresh); }));
      overEarlier.push_back(secondsOf([&] { exportInto(over); }));
      removeAll(plain);
      peer.push_back(secondsOf([&] {
        if (!writePlainly(files, plain)) state.SkipWithError("plain writes failed");
      }));
    }
    state.counters["fresh_ms"] = median(intoFresh) * 1e3;
    state.counters["over_ms"] = median(overEarlier) * 1e3;
    state.counters["plain_ms"] = median(peer) * 1e3;
    state.counters["ratio_fresh"] = median(intoFresh) / median(peer);
    state.counters["ratio_over"] = median(overEarlier) / median(peer);
  }
  if (filesBelow(fresh) != files || filesBelow(over) != files)
    state.SkipWithError("an export wrote other files than the first one");
  state.counters["files"] = double(files.size());
  state.counters["MB"] = double(bytes) / 1e6;
  fprintf(stderr, "%s: load at the start: %s\n%s: load at the end:   %s\n",
          navigator ? "frameset" : "one page", startLoad.c_str(), navigator ? "frameset" : "one page",
          bench::loadLine().c_str());
}
BENCHMARK(BM_ExportAgainstPlainWrites)
    ->ArgName("frameset")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
