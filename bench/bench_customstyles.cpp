// Custom style sheets and the font toolbar, each against a peer in the same
// run (under a display, e.g. xvfb-run):
//   - reading a 1 MB sheet of 10,000 rules into the style map and writing it
//     back, against WebKit parsing the same text into its rule list (the text
//     handed to the page once, beforehand; only the parse is timed);
//   - building a page's font toolbar with every installed face (the face
//     list made afresh each round), against `fc-list : family` listing them.
// Rounds alternate; the figures are medians, with the ratio and the load.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

#include <glib.h>

#include "benchsupport.h"
#include "page/model/customstyles.h"
#include "page/tabpage.h"
#include "testsupport/command.h"
#include "ui/controls/fontchoice.h"
#include "testsupport/window/fakewebcontrol.h"
#include "webcontrol/model/jsonstring.h"
#include "webcontrol/webcontrol.h"
#include "windowbench.h"

namespace {

constexpr int kRounds = 9;
WebControl* control = nullptr;
wxFrame* frame = nullptr;

double secondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

using bench::loadLine;
using bench::median;

double loadAverage() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// 10,000 rules of about 100 bytes: classes, elements, an occasional comment,
// url() value and media query, as a user's sheet has them.
wxString sheetText() {
  wxString text;
  for (int i = 0; i < 10000; ++i) {
    if (i % 100 == 0) text << "/* section " << i / 100 << "; of the sheet */\n";
    if (i % 500 == 0) text << "@media print { .p" << i << " { display: none } }\n";
    text << ".rule" << i << (i % 3 ? " p" : "") << " { color: #"
         << wxString::Format("%06X", i * 37 % 0xFFFFFF) << "; margin: " << i % 7 << "px 0; font-weight: bold";
    if (i % 50 == 0) text << "; background: url(data:image/png;base64,iVBORw0KGgo=) no-repeat";
    text << "; padding: 2px 4px 2px 4px; }\n";
  }
  return text;
}

void BM_SheetAgainstWebKit(benchmark::State& state) {
  const wxString text = sheetText();
  ScriptResult handed =
      control->RunScript("window.sheetText = " + wxString::FromUTF8(jsonString(text)) + "; 1");
  if (!handed.ok) return state.SkipWithError("the page did not take the sheet");
  // The engine parses a rule's declarations when they are first asked for:
  // the full parse asks every rule for its declarations' count.
  const wxString lazyParse =
      "(() => { const s = new CSSStyleSheet(); s.replaceSync(window.sheetText); return s.cssRules.length; "
      "})()";
  const wxString fullParse =
      "(() => { const s = new CSSStyleSheet(); s.replaceSync(window.sheetText); let n = 0;"
      " for (const r of s.cssRules) n += r.style ? r.style.length : r.cssRules.length;"
      " return s.cssRules.length; })()";
  for (auto _ : state) {
    std::vector<double> reads, writes, webkit, lazy;
    size_t rules = 0, written = 0;
    wxString webkitRules;
    for (int round = 0; round < kRounds; ++round) {
      CustomStyleMap sheet;
      reads.push_back(secondsOf([&] { parseCustomStyles(sheet, text); }));
      writes.push_back(secondsOf([&] { written = writeCustomStyles(sheet).length(); }));
      rules = sheet.size();
      webkit.push_back(secondsOf([&] { webkitRules = control->RunScript(fullParse, 60000).value; }));
      lazy.push_back(secondsOf([&] { control->RunScript(lazyParse, 60000); }));
    }
    state.counters["webkit_lazy_parse_ms"] = median(lazy) * 1e3;
    state.counters["bytes"] = double(text.utf8_string().size());
    state.counters["rules"] = double(rules);
    state.counters["webkit_rules"] = wxAtof(webkitRules);
    state.counters["written_chars"] = double(written);
    state.counters["read_ms"] = median(reads) * 1e3;
    state.counters["write_ms"] = median(writes) * 1e3;
    state.counters["webkit_parse_ms"] = median(webkit) * 1e3;
    state.counters["read_ratio"] = median(reads) / median(webkit);
    state.counters["read_write_ratio"] = (median(reads) + median(writes)) / median(webkit);
    state.counters["load"] = loadAverage();
  }
}
BENCHMARK(BM_SheetAgainstWebKit)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FontToolbarAgainstFcList(benchmark::State& state) {
  TabPage* page = new TabPage(frame, nullptr, nullptr, 1,
                              [](wxWindow* parent, wxWindowID id) { return new FakeWebControl(parent, id); });
  for (auto _ : state) {
    std::vector<double> ours, peer;
    size_t faces = 0, lines = 0;
    for (int round = 0; round < kRounds; ++round) {
      fontFaceList.clear();  // enumerated again, as at the first toolbar of a run
      ours.push_back(secondsOf([&] {
        wxAuiToolBar* bar = page->createFontToolbar();
        faces = page->fontFaceBox()->GetCount();
        bar->Destroy();
      }));
      peer.push_back(secondsOf([&] {
        const CommandResult r = runCommand({"fc-list", ":", "family"});
        lines = size_t(std::count(r.out.begin(), r.out.end(), '\n'));
      }));
    }
    state.counters["faces"] = double(faces);
    state.counters["fc_list_lines"] = double(lines);
    state.counters["toolbar_ms"] = median(ours) * 1e3;
    state.counters["fc_list_ms"] = median(peer) * 1e3;
    state.counters["ratio"] = median(ours) / median(peer);
    state.counters["load"] = loadAverage();
  }
  page->Destroy();
}
BENCHMARK(BM_FontToolbarAgainstFcList)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 0);
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
  benchmark::Initialize(&argc, argv);
  windowbench::Startup startup(argc, argv, "customstyles");
  if (!startup.started()) return 1;
  std::printf("load at start: %s\n", loadLine().c_str());
  frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(900, 700));
  control = new WebControl(frame, 67);
  frame->Show();
  control->OpenURI("about:blank");
  const gint64 deadline = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
  while (!control->IsContentLoaded() && g_get_monotonic_time() < deadline)
    g_main_context_iteration(nullptr, TRUE);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("load at end: %s\n", loadLine().c_str());
  frame->Destroy();
  return 0;
}
