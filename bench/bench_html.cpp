// HtmlToPlain throughput on a generated corpus of page HTML, against
// `w3m -dump` on the same file in the same run. Prints both rates and their
// ratio after the benchmark table.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "html/htmltoplain.h"
#include "testsupport/scratchfolder.h"

// Builds one generated corpus on first use and shares it among three timed loops: the converter
// over the whole document, the converter over the page bodies one at a time, and a child process
// reading the saved copy. Each loop reports the input bytes it consumed, from which the benchmark
// library derives a rate. The reporter keeps those rates by run name while the table prints, and
// main looks two of them up afterwards, so the closing line depends on the benchmarks having run
// through that reporter.
extern char** environ;

namespace {

const char* const words[] = {
    "the",    "outline", "page",   "note",  "diary",    "browser", "document", "search",
    "export", "text",    "stored", "file",  "bookmark", "project", "meeting",  "summary",
    "draft",  "review",  "plan",   "list",  "of",       "and",     "with",     "for",
    "from",   "into",    "over",   "after", "before",   "under",   "größe",    "café",
};

class CorpusWriter {
 public:
  explicit CorpusWriter(unsigned seed) : random(seed) {}

  // One page body: headings, paragraphs with inline markup and links,
  // lists, a table; tags separated by line feeds as editors write them.
  std::string page() {
    std::string html;
    html += "<h1>" + sentence(4) + "</h1>\n";
    for (int block = 0; block < 12; ++block) {
      // Half the blocks are paragraphs; a list, a table and a subheading with a quotation take a
      // sixth each.
      switch (random() % 6) {
        case 0:
        case 1:
        case 2: html += paragraph(); break;
        case 3: html += list(random() % 2 ? "ul" : "ol"); break;
        case 4: html += table(); break;
        default: html += "<h2>" + sentence(3) + "</h2>\n<blockquote>" + sentence(15) + "</blockquote>\n";
      }
    }
    return html;
  }

 private:
  std::mt19937 random;

  std::string word() { return words[random() % (sizeof words / sizeof *words)]; }

  // Here n counts items, not words: the first is a plain word, and a quarter of the rest carry
  // markup or an entity. The two entity cases put two words into one item, so sentence(4) can show
  // up to seven words.
  std::string sentence(int n) {
    std::string s = word();
    for (int i = 1; i < n; ++i) {
      s += ' ';
      switch (random() % 24) {
        case 0:
          s += "<a href=\"https://example.org/" + word() + "/" + std::to_string(random() % 1000) +
               ".html\" title=\"" + word() + "\">" + word() + "</a>";
          break;
        case 1: s += "<b>" + word() + "</b>"; break;
        case 2: s += "<i>" + word() + "</i>"; break;
        case 3: s += word() + " &amp; " + word(); break;
        case 4: s += word() + "&nbsp;" + word(); break;
        case 5: s += "<span style=\"color: #336699\">" + word() + "</span>"; break;
        default: s += word();
      }
    }
    return s;
  }

  std::string paragraph() { return "<p>" + sentence(40 + random() % 60) + ".</p>\n"; }

  std::string list(const std::string& tag) {
    std::string html = "<" + tag + ">\n";
    // The count is drawn once, in the initialiser, giving 3 to 10 items; drawing it in the
    // condition would change the limit on each pass.
    for (int i = 0, n = 3 + random() % 8; i < n; ++i)
      html += "<li>" + sentence(6 + random() % 10) + "</li>\n";
    return html + "</" + tag + ">\n";
  }

  std::string table() {
    std::string html = "<table border=\"1\">\n";
    for (int r = 0, rows = 3 + random() % 6; r < rows; ++r) {
      html += "<tr>";
      for (int c = 0; c < 4; ++c) html += "<td>" + sentence(1 + random() % 4) + "</td>";
      html += "</tr>\n";
    }
    return html + "</table>\n";
  }
};

struct Corpus {
  std::vector<std::string> pages;
  std::string file;  // every page in one HTML document
  std::string path;  // where `file` was written for w3m
};

const Corpus& corpus() {
  static Corpus c = [] {
    Corpus c;
    CorpusWriter writer(20240601);
    c.file = "<html><head><title>Corpus</title></head><body>\n";
    // Whole pages are added until the file reaches 4,194,304 bytes, so it ends past that by less
    // than one page.
    while (c.file.size() < (4u << 20)) {
      c.pages.push_back(writer.page());
      c.file += c.pages.back();
    }
    c.file += "</body></html>\n";
    // Static, so the folder object outlives this lambda: the path taken from it below is still
    // needed when w3m runs.
    static ScratchFolder scratch("bench-html");
    scratch.write("corpus.html", c.file);
    // Reading the file back catches a failed or short write, which would otherwise have w3m timed
    // on different input from the converter.
    if (scratch.read("corpus.html") != c.file) {
      std::fprintf(stderr, "bench_html: the corpus could not be written\n");
      std::exit(1);
    }
    c.path = scratch.file("corpus.html");
    return c;
  }();
  return c;
}

void HtmlToPlain_WholeFile(benchmark::State& state) {
  const Corpus& c = corpus();
  size_t out = 0;
  for (auto _ : state) {
    // A fresh converter each time keeps one iteration's result out of the next; its construction
    // is part of the measured time.
    HtmlToPlain converter(false);
    converter.parse(c.file);
    out = converter.result.size();
    benchmark::DoNotOptimize(converter.result.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.file.size()));
  state.counters["out_bytes"] = static_cast<double>(out);
}

// As Node::plainText does it: one converter per page body.
void HtmlToPlain_PerPage(benchmark::State& state) {
  const Corpus& c = corpus();
  size_t bytes = 0;
  // Counts the page bodies alone, without the head and closing tags that only the joined file has.
  for (const std::string& p : c.pages) bytes += p.size();
  for (auto _ : state) {
    for (const std::string& p : c.pages) {
      HtmlToPlain converter(false);
      converter.parse(p);
      benchmark::DoNotOptimize(converter.result.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Runs `w3m -dump -T text/html <corpus file>` with its output discarded.
bool runW3m(const std::string& path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // posix_spawnp takes pointers to mutable characters, so the arguments live in local strings,
  // which stay alive until the child has been waited for.
  std::string prog = "w3m", dump = "-dump", type = "-T", mime = "text/html", file = path;
  char* argv[] = {prog.data(), dump.data(), type.data(), mime.data(), file.data(), nullptr};
  pid_t pid;
  int rc = posix_spawnp(&pid, "w3m", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The spawn call returns its error number directly, and on failure there is no child to wait
  // for. A program that fails to start only after the spawn succeeded shows up as a nonzero exit
  // status below.
  if (rc != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void W3m_Dump_WholeFile(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    if (!runW3m(c.path)) {
      // The error mark makes the reporter drop this run's rate, so the closing line prints no
      // ratio.
      state.SkipWithError("w3m failed or is missing");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.file.size()));
}

BENCHMARK(HtmlToPlain_WholeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(HtmlToPlain_PerPage)->Unit(benchmark::kMillisecond);
// The work happens in a child process, whose CPU time is not charged to this one, so the rate has
// to come from wall-clock time. The two converter runs keep the default, CPU time.
BENCHMARK(W3m_Dump_WholeFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The console table, plus each run's rate kept for the closing ratio.
class RateReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> rates;

  RateReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      auto it = r.counters.find("bytes_per_second");
      if (it != r.counters.end() && !r.error_occurred) rates[r.benchmark_name()] = it->second.value;
    }
  }
};

// Matches by prefix because the library appends settings to the name, as in
// "W3m_Dump_WholeFile/iterations:5/real_time". Returns 0 when no such run was recorded, for
// example when a filter left it out.
double rateOf(const RateReporter& reporter, const std::string& prefix) {
  for (const auto& [name, rate] : reporter.rates)
    if (name.rfind(prefix, 0) == 0) return rate;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Building the corpus here keeps its generation and the disk write out of the first benchmark's
  // time.
  const Corpus& c = corpus();
  std::printf("corpus: %zu pages, %.2f MB in %s\n", c.pages.size(), c.file.size() / 1e6, c.path.c_str());
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double ours = rateOf(reporter, "HtmlToPlain_WholeFile") / 1e6;
  double w3m = rateOf(reporter, "W3m_Dump_WholeFile") / 1e6;
  std::printf("HtmlToPlain %.1f MB/s, w3m -dump %.1f MB/s (MB = 10^6 bytes)", ours, w3m);
  if (w3m > 0) std::printf(", ratio %.1fx", ours / w3m);
  std::printf("\n");
  benchmark::Shutdown();
  return 0;
}
