// The export of a 10,000-node subtree as one HTML page with its images in a
// folder (ExportWriter::exportTo), against `cp` copying the same files (the
// page and the image folder the export wrote) in the same run: alternating
// rounds, medians, their ratio, and the machine's load at the start and end.
// The subtree: a group of 100 sections of 99 pages each, pages of 2-4 KB of
// HTML, every tenth page showing a stored PNG of its own (900 images). The
// document is made once in a scratch folder and opened from its file, so the
// bodies come from SQLite as in the program.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <wx/filefn.h>
#include <wx/filename.h>

#include "benchsupport.h"
#include "core/folders.h"
#include "core/inipropsimple.h"
#include "store/database.h"
#include "store/exportwriter.h"
#include "store/format.h"
#include "testsupport/command.h"
#include "testsupport/scratchfolder.h"

namespace {

constexpr int kSections = 100;
constexpr int kPagesPerSection = 99;
constexpr int kRounds = 7;

std::string readLoad() {
  FILE* f = fopen("/proc/loadavg", "r");
  char text[128] = "";
  if (f) {
    if (!fgets(text, sizeof text, f)) text[0] = 0;
    fclose(f);
  }
  std::string load(text);
  while (!load.empty() && load.back() == '\n') load.pop_back();
  return load;
}

double secondsOf(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

using bench::median;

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

void BM_ExportSubtreeAgainstCp(benchmark::State& state) {
  Fixture& f = fixture();
  const std::string startLoad = readLoad();
  Database doc(nullptr);
  if (doc.open(f.document) != 0) return state.SkipWithError("open failed");
  const std::string out = f.scratch.file("out"), copy = f.scratch.file("copy");
  wxMkdir(wxString::FromUTF8(out));
  ExportOptions options;
  options.rangeChoice = ExportOptions::rangeClan;
  size_t nodes = 0, images = 0;
  for (auto _ : state) {
    std::vector<double> ours, peer;
    for (int round = 0; round < kRounds; ++round) {
      ExportWriter writer(&doc, options);
      ours.push_back(secondsOf([&] {
        if (!writer.exportTo(wxString::FromUTF8(out + "/page.html"), doc.getNode(f.groupId)))
          state.SkipWithError("export failed");
      }));
      images = writer.imageIds.size();
      runCommand({"rm", "-rf", copy});
      wxMkdir(wxString::FromUTF8(copy));
      peer.push_back(secondsOf([&] {
        if (runCommand({"cp", "-r", out + "/page.html", out + "/images", copy}).exitCode != 0)
          state.SkipWithError("cp failed");
      }));
    }
    nodes = 1 + kSections * (1 + kPagesPerSection);
    state.counters["export_ms"] = median(ours) * 1e3;
    state.counters["cp_ms"] = median(peer) * 1e3;
    state.counters["ratio"] = median(ours) / median(peer);
  }
  wxFileName page(wxString::FromUTF8(out + "/page.html"));
  state.counters["nodes"] = double(nodes);
  state.counters["images"] = double(images);
  state.counters["page_MB"] = double(page.GetSize().ToDouble()) / 1e6;
  fprintf(stderr, "load at the start: %s\nload at the end:   %s\n", startLoad.c_str(), readLoad().c_str());
}
BENCHMARK(BM_ExportSubtreeAgainstCp)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
