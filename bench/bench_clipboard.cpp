// The clipboard paste of a link on large clipboard HTML: the header step
// (parseHtmlClipboardHeader: the "Name:value" lines and the fragment) and the
// link step (clipboardLinkFill on the fragment's bytes, the part of
// parseClipboardLink without a window), on 1, 4 and 16 MiB, against Python's
// re with the same patterns on the same bytes in the same run
// (bench/clipboard_re.py). Time must grow linearly with the size.
//
// Two inputs: "page", a copied page of many links with one tag left unclosed
// at the end (a copy cut short); "unclosed", the same page whose links all
// lack their closing tag, so the link pattern matches nowhere and every
// position is tried. A backtracking engine is far from linear on the second;
// Python runs it under a time limit, and on small sizes to show its growth.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/clipboarddata.h"
#include "testsupport/command.h"
#include "testsupport/scratchfolder.h"
#include "ui/model/linktarget.h"

namespace {

constexpr size_t kMiB = size_t(1) << 20;

// Windows clipboard HTML: the header with its offsets, then the document.
std::string clipboardHtml(size_t size, bool closed) {
  std::string fragment;
  for (size_t k = 0; fragment.size() < size; ++k) {
    const std::string n = std::to_string(k);
    fragment += "<p>Paragraph " + n + " with <a href=\"http://example.org/page/" + n +
                "?x=1&amp;y=2\" class=\"ext\">link " + n + " <b>bold</b>" + (closed ? "</a>" : "") +
                ", <i>italic</i> text and <span class=\"c\">more words</span>.</p>\n";
  }
  fragment += "<a href=\"http://example.org/cut";  // the unclosed tag
  const std::string head = "<html><body><!--StartFragment-->", tail = "<!--EndFragment--></body></html>";
  auto header = [&](size_t start) {
    char text[300];
    snprintf(
        text, sizeof text,
        "Version:0.9\r\nStartHTML:%010zu\r\nEndHTML:%010zu\r\nStartFragment:%010zu\r\nEndFragment:%010zu\r\n"
        "SourceURL:http://localhost:20001/doc/1/1/42\r\n",
        start, start + head.size() + fragment.size() + tail.size(), start + head.size(),
        start + head.size() + fragment.size());
    return std::string(text);
  };
  return header(header(0).size()) + head + fragment + tail;
}

const std::string& input(size_t size, bool closed) {
  static std::map<std::pair<size_t, bool>, std::string> inputs;
  auto& data = inputs[{size, closed}];
  if (data.empty()) data = clipboardHtml(size, closed);
  return data;
}

void BM_ParseHtmlClipboardHeader(benchmark::State& state) {
  const std::string& data = input(size_t(state.range(0)) * kMiB, state.range(1) != 0);
  std::string source, fragment;  // kept, so that rounds measure the parse, not the allocator
  for (auto _ : state) {
    source.clear(), fragment.clear();
    parseHtmlClipboardHeader(data, &source, nullptr, &fragment);
    benchmark::DoNotOptimize(fragment.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_ParseClipboardLink(benchmark::State& state) {
  const std::string& data = input(size_t(state.range(0)) * kMiB, state.range(1) != 0);
  std::string source, fragment;
  parseHtmlClipboardHeader(data, &source, nullptr, &fragment);
  for (auto _ : state) {
    ClipboardLinkInput in;
    in.hasHtml = true;
    in.fragment = fragment;
    in.sourceUrl = source;
    in.textBoxShown = in.fromButton = true;
    ClipboardLinkFill fill = clipboardLinkFill(in);
    benchmark::DoNotOptimize(fill.url);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int closed : {1, 0})
    for (int mb : {1, 4, 16}) b->Args({mb, closed});
  b->ArgNames({"MiB", "closed"})->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_ParseHtmlClipboardHeader)->Apply(sizes);
BENCHMARK(BM_ParseClipboardLink)->Apply(sizes);

// The console table, plus the median of each benchmark in milliseconds.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> medianMs;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.aggregate_name == "median") medianMs[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  // The median of the run whose name begins with NAME/MiB:MB/closed:C.
  double of(const std::string& name, int mb, bool closed) {
    const std::string prefix = name + "/MiB:" + std::to_string(mb) + "/closed:" + (closed ? "1" : "0") + "/";
    for (const auto& [run, ms] : medianMs)
      if (run.rfind(prefix, 0) == 0) return ms;
    return 0;
  }
};

struct PeerTime {
  bool done = false;
  double headerMs = 0, linkMs = 0;
};

// Python's medians on the bytes, or not done within `limitSeconds`.
PeerTime python(const std::string& data, int limitSeconds, int rounds) {
  ScratchFolder scratch("bench-clipboard");
  const std::string path = scratch.file("clipboard");
  PeerTime t;
  scratch.write("clipboard", data);
  if (scratch.read("clipboard") != data) return t;
  std::string out = runCommand({"timeout", std::to_string(limitSeconds), "python3",
                                BENCH_SOURCE_DIR "/clipboard_re.py", path, std::to_string(rounds)})
                        .out;
  t.done = std::sscanf(out.c_str(), "%lf %lf", &t.headerMs, &t.linkMs) == 2;
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const int kLimit = 60;
  std::printf("\nmedians in ms; ratio = Python / ours; growth = ms per MiB at 16 MiB / at 1 MiB\n");
  for (bool closed : {true, false}) {
    std::printf("\n%s\n%6s %12s %12s %12s %12s %10s %10s\n",
                closed ? "page (many links, one unclosed tag)" : "unclosed (no link element closes)", "MiB",
                "header", "py header", "link", "py link", "ratio hdr", "ratio link");
    double perMb[2][2] = {};
    for (int mb : {1, 4, 16}) {
      double header = reporter.of("BM_ParseHtmlClipboardHeader", mb, closed);
      double link = reporter.of("BM_ParseClipboardLink", mb, closed);
      if (mb == 1) perMb[0][0] = header, perMb[0][1] = link;
      if (mb == 16) perMb[1][0] = header / 16, perMb[1][1] = link / 16;
      PeerTime py = python(input(size_t(mb) * kMiB, closed), kLimit, closed ? 5 : 1);
      if (py.done)
        std::printf("%6d %12.3f %12.3f %12.3f %12.3f %9.1fx %9.1fx\n", mb, header, py.headerMs, link,
                    py.linkMs, py.headerMs / header, py.linkMs / link);
      else
        std::printf("%6d %12.3f %12s %12.3f %12s\n", mb, header, "-", link,
                    ("> " + std::to_string(kLimit) + " s").c_str());
    }
    std::printf("growth: header %.2f, link %.2f (1.00 is linear)\n", perMb[1][0] / perMb[0][0],
                perMb[1][1] / perMb[0][1]);
  }
  // Python on the unclosed input at sizes it can finish.
  std::printf("\nPython on the unclosed input, small sizes (link step):\n");
  for (size_t kb : {1, 2, 4, 8}) {
    PeerTime py = python(clipboardHtml(kb << 10, false), kLimit, 1);
    if (py.done)
      std::printf("%6zu KiB %12.1f ms\n", kb, py.linkMs);
    else
      std::printf("%6zu KiB %12s\n", kb, ("> " + std::to_string(kLimit) + " s").c_str());
  }
  benchmark::Shutdown();
  return 0;
}
