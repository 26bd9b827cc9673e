// rewriteLinksBetweenDocuments throughput on generated page bodies (links to
// nodes, stored images, relative and absolute file links, page-server
// addresses, web links) copied between two saved documents in different
// folders, against Python's html.parser tokenising the same pages in the same
// run. Both sides take the median of their rounds; the rates and their ratio
// are printed after the benchmark table.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <wx/filefn.h>
#include <wx/init.h>

#include "core/folders.h"
#include "core/inipropsimple.h"
#include "store/database.h"
#include "store/documentlinks.h"
#include "testsupport/scratchfolder.h"

namespace {

constexpr int kObjects = 50;
constexpr int kRounds = 7;

const char* const words[] = {"the",  "outline", "page", "note", "diary",  "browser", "document", "search",
                             "text", "stored",  "file", "plan", "review", "of",      "and",      "größe"};

class PageWriter {
 public:
  explicit PageWriter(unsigned seed) : random(seed) {}

  // A page body of some 2 KB with ten links and one stored image, as the
  // page editor writes them.
  std::string page(int firstObject) {
    std::string html = "<h1>" + sentence(4) + "</h1>\n";
    for (int link = 0; link < 10; ++link) {
      html += "<p class=\"note\" style=\"margin: 0\">" + sentence(20) + " ";
      switch (link % 5) {
        case 0: html += "<a href=\"" + std::to_string(2 + random() % 900) + "\">" + word() + "</a>"; break;
        case 1: html += "<a href=\"/file/~./shared/" + word() + ".pdf\">" + word() + "</a>"; break;
        case 2:
          html += "<a href=\"http://localhost:20001/file/notes/" + word() + ".txt?dbid=1\">n</a>";
          break;
        case 3:
          html += "<a href='https://example.org/" + word() + "?a=1&amp;b=2' title='" + word() + "'>w</a>";
          break;
        default: html += "<a href=\"file:////srv/archive/" + word() + ".zip\">" + word() + "</a>";
      }
      html += " " + sentence(12) + ".</p>\n";
    }
    html += "<p><img alt=\"" + word() + "\" src=\"" + std::to_string(firstObject + random() % kObjects) +
            ".png\"></p>\n<ul><li>" + sentence(6) + "</li><li>" + sentence(6) + "</li></ul>\n";
    return html;
  }

 private:
  std::mt19937 random;
  std::string word() { return words[random() % (sizeof words / sizeof *words)]; }
  std::string sentence(int n) {
    std::string s = word();
    for (int i = 1; i < n; ++i) s += random() % 9 ? " " + word() : " <b>" + word() + "</b>";
    return s;
  }
};

struct Fixture {
  ScratchFolder scratch{"bench-links"};
  std::string folder = scratch.path();
  IniPropSimple defaults{wxString()};
  std::unique_ptr<Database> source, destination;
  std::vector<std::string> pages;
  size_t bytes = 0;
  std::string corpusPath;
  IdMap nodeMap, objectMap;

  Fixture() {
    wxMkdir(folder + "/a");
    wxMkdir(folder + "/a/sub");
    wxMkdir(folder + "/data");
    wxMkdir(folder + "/data/html");
    dataFolder = folder + "/data/";
    source = makeDocument(folder + "/a/sub/source.vesk");
    destination = makeDocument(folder + "/a/dest.vesk");
    int firstObject = 0;
    for (int i = 0; i < kObjects; ++i) {
      Node* object = source->newObject("image/png");
      object->setObjectData(std::string(4096, char(i)), "image.png");
      if (!firstObject) firstObject = object->id;
    }
    source->saveAll();
    for (int id = 2; id < 1000; ++id) nodeMap.add(id, id + 5000);
    PageWriter writer(20240602);
    for (int i = 0; i < 1000; ++i) {
      pages.push_back(writer.page(firstObject));
      bytes += pages.back().size();
    }
    corpusPath = folder + "/pages.bin";  // each page preceded by its length line
    std::ofstream out(corpusPath, std::ios::binary);
    for (const std::string& p : pages) out << p.size() << "\n" << p;
  }
  ~Fixture() {
    source.reset();
    destination.reset();
  }
  std::unique_ptr<Database> makeDocument(const std::string& path) {
    auto doc = std::make_unique<Database>(&defaults);
    doc->initNew();
    doc->fileName = path;
    doc->saveAll();
    return doc;
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// One paste of the whole corpus: every page rewritten for the destination.
// The object map lives across rounds, so the stored images are copied in the
// first round only and the rounds time the rewriting itself.
void RewriteLinksBetweenDocuments(benchmark::State& state) {
  Fixture& f = fixture();
  std::string out;
  for (auto _ : state) {
    for (const std::string& p : f.pages) {
      rewriteLinksBetweenDocuments(p.data(), p.data() + p.size(), f.nodeMap, f.objectMap, f.source.get(),
                                   f.destination.get(), out);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

BENCHMARK(RewriteLinksBetweenDocuments)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRounds)
    ->ReportAggregatesOnly(true);

// Python's html.parser over the same pages, one parser per page, timed by
// Python itself; the median of its rounds in MB/s, or 0 when it fails.
double pythonRate(const Fixture& f) {
  const std::string script =
      "import sys, time, statistics\n"
      "from html.parser import HTMLParser\n"
      "data = open(sys.argv[1], 'rb').read()\n"
      "pages, at = [], 0\n"
      "while at < len(data):\n"
      "    nl = data.index(b'\\n', at); n = int(data[at:nl]); at = nl + 1\n"
      "    pages.append(data[at:at + n].decode('utf-8')); at += n\n"
      "size = sum(len(p.encode('utf-8')) for p in pages)\n"
      "times = []\n"
      "for _ in range(int(sys.argv[2])):\n"
      "    start = time.perf_counter()\n"
      "    for p in pages:\n"
      "        parser = HTMLParser(); parser.feed(p); parser.close()\n"
      "    times.append(time.perf_counter() - start)\n"
      "print(size / statistics.median(times) / 1e6)\n";
  const std::string scriptPath = f.folder + "/tokenise.py";
  std::ofstream(scriptPath) << script;
  const std::string command =
      "python3 '" + scriptPath + "' '" + f.corpusPath + "' " + std::to_string(kRounds);
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return 0;
  double rate = 0;
  if (std::fscanf(pipe, "%lf", &rate) != 1) rate = 0;
  return pclose(pipe) == 0 ? rate : 0;
}

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  double medianRate = 0;
  MedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      auto it = r.counters.find("bytes_per_second");
      if (r.aggregate_name == "median" && it != r.counters.end()) medianRate = it->second.value;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  wxInitializer toolkit;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Fixture& f = fixture();
  std::printf("corpus: %zu pages, %.2f MB, ten links and one stored image each\n", f.pages.size(),
              f.bytes / 1e6);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours = reporter.medianRate / 1e6;
  const double python = pythonRate(f);
  std::printf(
      "rewriteLinksBetweenDocuments %.1f MB/s, Python html.parser %.1f MB/s (medians of %d rounds, "
      "MB = 10^6 bytes)",
      ours, python, kRounds);
  if (python > 0) std::printf(", ratio %.1fx", ours / python);
  std::printf("\n");
  benchmark::Shutdown();
  return 0;
}
