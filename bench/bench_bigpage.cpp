// Working in a page of 1 MB, each against its peer in the same run:
//  - typing: real key input (XTest) into the page view in edit mode, one
//    key at a time, each timed until the page has taken it (its "input"
//    event counted), against a bare wxWebView whose body is editable and
//    holds the same HTML, typed into the same way;
//  - find: the page view's find (the first hit from the top, then the next
//    hits, each a call of the Find command), against the engine's own find
//    (WebKit's find controller) of the same text in the same page.
// Rounds alternate which side goes first; medians; the load of
// /proc/loadavg is printed at the start and the end. Needs a display wide
// enough for two windows side by side:
//
//   xvfb-run -a -s "-screen 0 2200x900x24" ./bench_bigpage [rounds=5] [keys=40]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <webkit2/webkit2.h>
#include <wx/uiaction.h>
#include <wx/webview.h>
#include <wx/wx.h>

#include "benchsupport.h"
#include "page/tabpage.h"
#include "nodepagebench.h"
#include "store/database.h"
#include "store/format.h"
#include "store/node.h"
#include "webcontrol/webcontrol.h"

namespace {

using pagebench::nowMs;
using pagebench::pumpFor;
using pagebench::pumpUntil;

int rounds = 5;
int keys = 40;
constexpr int findHits = 20;
const wxSize windowSize(1000, 800);

// About 1 MB of paragraphs; the word "marker" in `findHits` of them, spread
// evenly over the page.
std::string article() {
  static const char* words[] = {"project", "meeting", "notes", "draft", "budget", "review", "client", "plan"};
  std::string html;
  const int paragraphs = 2500;
  for (int p = 0; p < paragraphs; ++p) {
    html += "<p>";
    for (int w = 0; html.size() < size_t(p + 1) * 420; ++w) {
      html += words[(p + w) % 8];
      html += ' ';
    }
    if (p % (paragraphs / findHits) == paragraphs / findHits / 2) html += "marker ";
    html += "</p>\n";
  }
  return html;
}

// ---------------------------------------------------------------- scripts

struct Reply {
  bool done = false;
  std::string value;
};
void onScript(GObject* view, GAsyncResult* result, gpointer data) {
  auto* reply = static_cast<Reply*>(data);
  GError* error = nullptr;
  WebKitJavascriptResult* js = webkit_web_view_run_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (js) {
    char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(js));
    reply->value = text ? text : "";
    g_free(text);
    webkit_javascript_result_unref(js);
  } else {
    reply->value = std::string("error: ") + (error ? error->message : "");
    g_clear_error(&error);
  }
  reply->done = true;
}

// The same road on both sides: WebKit's own script call, waited for in the main loop.
std::string script(WebKitWebView* view, const std::string& code) {
  Reply reply;
  webkit_web_view_run_javascript(view, code.c_str(), nullptr, onScript, &reply);
  pumpUntil([&] { return reply.done; }, 60000);
  return reply.value;
}

// ---------------------------------------------------------------- typing

// Counts the page's input events; true when the counter is in place.
bool countInput(WebKitWebView* view) {
  return script(
             view,
             "window.typedKeys = 0; document.addEventListener('input', function () { ++window.typedKeys; }, "
             "true); 'ok'") == "ok";
}

int typed(WebKitWebView* view) { return std::atoi(script(view, "String(window.typedKeys)").c_str()); }

// Clicks into the view (the upper left text of the page), then types `keys`
// letters, each timed until the page counted it; the milliseconds of each, or
// empty on failure. The view is scrolled to the top first: the engine's cost
// of a key grows with how far down a page of this size the caret is (about
// twice as much near the end, on either side), and our find, which runs
// before, leaves our page scrolled to its last hit near the end.
std::vector<double> typeInto(wxWindow* window, WebKitWebView* view) {
  wxUIActionSimulator input;
  if (script(view, "window.scrollTo(0, 0); String(document.scrollingElement.scrollTop)") != "0") return {};
  input.MouseMove(window->ClientToScreen(wxPoint(60, 30)));
  pumpFor(50);
  input.MouseClick();
  pumpFor(200);
  if (!countInput(view)) return {};
  std::vector<double> ms;
  for (int k = 1; k <= keys; ++k) {
    const double start = nowMs();
    input.Char('a' + k % 26);
    if (!pumpUntil([&] { return typed(view) >= k; }, 20000)) return {};
    ms.push_back(nowMs() - start);
  }
  return ms;
}

// ---------------------------------------------------------------- find

struct Found {
  bool done = false, found = false;
};
void onFound(WebKitFindController*, guint, gpointer data) {
  auto* f = static_cast<Found*>(data);
  f->found = f->done = true;
}
void onNotFound(WebKitFindController*, gpointer data) { static_cast<Found*>(data)->done = true; }

// The engine's own find: the first hit, then the next ones; milliseconds of
// the first and the median of the next, or -1 when one was not found.
std::pair<double, double> engineFind(WebKitWebView* view) {
  WebKitFindController* finder = webkit_web_view_get_find_controller(view);
  Found found;
  const gulong a = g_signal_connect(finder, "found-text", G_CALLBACK(onFound), &found);
  const gulong b = g_signal_connect(finder, "failed-to-find-text", G_CALLBACK(onNotFound), &found);
  auto wait = [&] {
    pumpUntil([&] { return found.done; }, 60000);
    const bool ok = found.found;
    found = Found{};
    return ok;
  };
  double start = nowMs();
  webkit_find_controller_search(finder, "marker",
                                WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND, 1);
  bool ok = wait();
  const double first = nowMs() - start;
  std::vector<double> next;
  for (int i = 1; i < findHits && ok; ++i) {
    start = nowMs();
    webkit_find_controller_search_next(finder);
    ok = wait();
    next.push_back(nowMs() - start);
  }
  webkit_find_controller_search_finish(finder);
  g_signal_handler_disconnect(finder, a);
  g_signal_handler_disconnect(finder, b);
  return ok ? std::make_pair(first, bench::median(next)) : std::make_pair(-1.0, -1.0);
}

std::pair<double, double> ourFind(TabPage* page) {
  double start = nowMs();
  bool ok = page->findText("marker", false);
  const double first = nowMs() - start;
  std::vector<double> next;
  for (int i = 1; i < findHits && ok; ++i) {
    start = nowMs();
    ok = page->findNext();
    next.push_back(nowMs() - start);
  }
  return ok ? std::make_pair(first, bench::median(next)) : std::make_pair(-1.0, -1.0);
}

// ---------------------------------------------------------------- windows

class OurFrame : public pagebench::PageFrame {
 public:
  explicit OurFrame(Database* db) : PageFrame("ours", windowSize) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    page = new TabPage(this, this, db, 1);
    sizer->Add(page, 1, wxEXPAND);
    SetSizer(sizer);
    Show();
    Layout();
  }
};

WebKitWebView* nativeOf(TabPage* page) { return dynamic_cast<WebControl*>(page->browser())->nativeView(); }

bool loadPeer(wxWebView* view, const std::string& html) {
  view->SetPage(wxString::FromUTF8("<html><body contenteditable=\"true\">" + html + "</body></html>"),
                "http://localhost/");
  auto* native = static_cast<WebKitWebView*>(view->GetNativeBackend());
  return pumpUntil(
      [&] {
        return !view->IsBusy() && script(native,
                                         "String(document.readyState === 'complete' && "
                                         "document.body.isContentEditable)") == "true";
      },
      60000);
}

void row(const char* what, const std::vector<double>& ours, const std::vector<double>& peer) {
  std::printf("  %-34s %9.2f %9.2f   ratio %.2f\n", what, bench::median(ours), bench::median(peer),
              bench::median(ours) / bench::median(peer));
}

int run() {
  std::printf("load at start: %s\n", bench::loadLine().c_str());
  pagebench::Environment env("bench-bigpage");
  Database* document = env.newDocument("bigpage.vesk");
  const std::string html = article();
  Node* node = document->getNode(2);
  node->setAttr(Key::cap, "Article");
  node->setBodyBytes(html);
  if (!document->saveAll() || !env.serve()) return 1;

  auto* ours = new OurFrame(document);
  auto* bare = new wxFrame(nullptr, wxID_ANY, "peer", wxPoint(windowSize.x + 40, 0), windowSize);
  wxWebView* peer =
      wxWebView::New(bare, wxID_ANY, "about:blank", wxDefaultPosition, wxDefaultSize, wxWebViewBackendWebKit);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(peer, 1, wxEXPAND);
  bare->SetSizer(sizer);
  bare->Show();
  bare->Layout();
  pumpUntil([&] { return ours->page->browser()->IsContentLoaded() && !peer->IsBusy(); }, 10000);
  std::printf("page of %zu bytes, %d keys a round, %d hits of the find\n", html.size(), keys, findHits);

  std::vector<double> typeOurs, typePeer, firstOurs, firstPeer, nextOurs, nextPeer;
  int failures = 0;
  for (int round = 0; round <= rounds; ++round) {  // round 0 warms up and is not counted
    std::vector<double> a, b;
    std::pair<double, double> fa, fb;
    auto runOurs = [&] {
      node->setBodyBytes(html);
      if (!pagebench::loadNodePage(ours->page, node)) return;
      fa = ourFind(ours->page);
      ours->page->switchToEdit();
      pumpFor(200);
      a = typeInto(ours->page->browser()->GetWindow(), nativeOf(ours->page));
      ours->page->switchToView();
    };
    auto runPeer = [&] {
      if (!loadPeer(peer, html)) return;
      fb = engineFind(nativeOf(ours->page));  // the engine's own find in the same page of ours
      b = typeInto(peer, static_cast<WebKitWebView*>(peer->GetNativeBackend()));
    };
    if (round % 2) {
      runPeer();
      runOurs();
    } else {
      runOurs();
      runPeer();
    }
    std::fprintf(stderr, "round %d: typing %.1f / %.1f ms a key, find %.1f / %.1f ms, next %.1f / %.1f ms\n",
                 round, bench::median(a), bench::median(b), fa.first, fb.first, fa.second, fb.second);
    if (a.empty() || b.empty() || fa.first < 0 || fb.first < 0) {
      ++failures;
      continue;
    }
    if (round == 0) continue;
    typeOurs.insert(typeOurs.end(), a.begin(), a.end());
    typePeer.insert(typePeer.end(), b.begin(), b.end());
    firstOurs.push_back(fa.first);
    firstPeer.push_back(fb.first);
    nextOurs.push_back(fa.second);
    nextPeer.push_back(fb.second);
  }
  if (typeOurs.empty() || firstOurs.empty()) {
    std::fprintf(stderr, "no complete round\n");
    return 1;
  }
  std::printf("\n1 MB page, medians of %d rounds (ms)        Quenvel      peer\n", rounds);
  row("a key typed, until the page has it", typeOurs, typePeer);
  row("find, the first hit", firstOurs, firstPeer);
  row("find, each next hit", nextOurs, nextPeer);
  std::printf("%d rounds failed\n", failures);
  std::printf("load at end: %s\n", bench::loadLine().c_str());
  ours->Destroy();
  bare->Destroy();
  pumpFor(200);
  return failures ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) rounds = std::max(1, std::atoi(argv[1]));
  if (argc > 2) keys = std::max(2, std::atoi(argv[2]));
  return pagebench::runInMainLoop(argc, argv, "bench-bigpage-profile", run);
}
