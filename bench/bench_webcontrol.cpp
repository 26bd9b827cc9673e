// Costs of the browser control's synchronous calls into the page, with the
// real WebKit (run under a display, e.g. xvfb-run): a bare script returning a
// constant, one editor-protocol call (write, click, read), and reading a 1 MB
// article out of the page as HTML text and as a node tree.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <glib.h>
#include <webkit2/webkit2.h>
#include <wx/wx.h>
#include "webcontrol/webcontrol.h"

namespace {

// The benchmark functions take only their State, so they reach the control through this pointer.
// main sets it before it runs them.
WebControl* control = nullptr;

// Whole paragraphs are added until the size is reached, so the result can exceed `bytes` by less
// than one paragraph. The running number makes each paragraph and link different.
std::string article(size_t bytes) {
  std::string html;
  int n = 0;
  while (html.size() < bytes) {
    ++n;
    html += "<p class=\"para\">Paragraph " + std::to_string(n) +
            " with <b>bold</b>, <i>italic</i> and <a href=\"/doc/1/1/" + std::to_string(n) +
            "\">a link</a>; some plain words follow to make it longer &amp; real.</p>\n";
  }
  return html;
}

// No wx main loop runs in this program, so the load's events are dispatched here by hand until the
// page's DOM is ready.
void loadPage(const std::string& html) {
  bool loaded = false;
  auto onLoaded = [&](WebEvent&) { loaded = true; };
  control->Bind(WEB_EVT_DOM_CONTENT_LOADED, onLoaded);
  webkit_web_view_load_html(control->nativeView(), html.c_str(), "http://localhost/");
  gint64 deadline = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
  while (!loaded && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, TRUE);
  // The handler writes to a local of this call, so it must be unbound before returning. Unbind
  // needs the same functor object that was bound, hence the named lambda.
  control->Unbind(WEB_EVT_DOM_CONTENT_LOADED, onLoaded);
}

void BM_BareScriptConstant(benchmark::State& state) {
  for (auto _ : state) {
    ScriptResult r = control->RunScript("1");
    benchmark::DoNotOptimize(r);
  }
}

// One call covers the whole round trip: param2 is written, the command clicked and param1 read
// back. The quotes and the line break in the text make the call carry characters that need
// escaping in a script.
void BM_ProtocolCall(benchmark::State& state) {
  PageCall call;
  call.writes = {{"param2", "some \"quoted\" text\nwith a line break"}};
  call.command = "echo";
  call.query = true;
  call.reads = {"param1"};
  for (auto _ : state) {
    PageCallResult r = control->CallPage(call);
    if (r.values.empty() || r.values[0].empty()) state.SkipWithError("no answer");
  }
}

// The element is looked up once, outside the timed loop, so the figure is for reading the HTML
// alone.
void BM_ArticleInnerHtml(benchmark::State& state) {
  DomElement text = control->GetDOMDocument().GetElementById("text");
  size_t length = 0;
  for (auto _ : state) length = text.GetInnerHTML().length();
  state.counters["chars"] = double(length);
}

void BM_ArticleTree(benchmark::State& state) {
  DomElement text = control->GetDOMDocument().GetElementById("text");
  size_t children = 0;
  for (auto _ : state) {
    // A new tree for each pass keeps nodes from piling up, and puts its construction and
    // destruction into the measured time.
    DomTree tree;
    text.GetTree(tree);
    children = tree.children.size();
  }
  state.counters["children"] = double(children);
}

}  // namespace

BENCHMARK(BM_BareScriptConstant)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProtocolCall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArticleInnerHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArticleTree)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // Set before the control exists, so that WebKit finds them when it starts. The final 0 keeps a
  // value the caller has already set.
  setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 0);
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
  // This takes the benchmark's own flags out of argv before wx parses what remains.
  benchmark::Initialize(&argc, argv);
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 1;
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(900, 700));
  control = new WebControl(frame, 67);
  frame->Show();
  std::string script =
      "document.getElementById('btnCmd').addEventListener('click', function () {"
      " if (document.getElementById('cmd').getAttribute('value') === 'echo')"
      "  document.getElementById('param1').setAttribute('value',"
      "   'echo:' + document.getElementById('param2').getAttribute('value')); });";
  // The script stands last in the body because it looks up btnCmd as it runs, and that element
  // must already exist.
  loadPage(
      "<html><body><input id=\"cmd\"><input type=\"button\" id=\"btnCmd\">"
      "<input id=\"param1\"><input id=\"param2\"><div id=\"text\">" +
      article(1 << 20) + "</div><script>" + script + "</script></body></html>");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  frame->Destroy();
  wxEntryCleanup();
  return 0;
}
