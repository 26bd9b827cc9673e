// Selecting a node in the outline tree until its page has loaded in the page
// view's browser control, against a bare wxWebView (WebKit) loading the same
// node addresses from the same page server. Needs a display: run it under
// xvfb-run. A plain driver, not a Google Benchmark loop: every sample waits for
// the engine inside the application's own main loop, so it prints a table.
//
//   xvfb-run -a ./bench_select [selections=80]
//
// Both controls sit side by side in one frame with the tree; each node is
// loaded first by the tree and page view, then by the bare view, so that both
// see the same server and machine state. The server answers "no-store", so no
// sample is a cache hit.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <glib.h>
#include <webkit2/webkit2.h>
#include <wx/webview.h>
#include <wx/wx.h>

#include "tree/igetpanel.h"
#include "pagebench.h"
#include "page/tabpage.h"
#include "store/database.h"
#include "store/format.h"
#include "store/node.h"
#include "tree/treehost.h"
#include "tree/treepanel.h"
#include "ui/controls/treeiconlist.h"
#include "webcontrol/webevents.h"

namespace {

using pagebench::nowMs;
using pagebench::pumpFor;
using pagebench::pumpUntil;

int selections = 80;
int exitCode = 1;

// ---------------------------------------------------------------- the document

// A page body of about `bytes` bytes: headings, paragraphs with inline markup
// and links to other nodes, a list and now and then a small table.
std::string pageBody(std::mt19937& rng, size_t bytes, int nodeCount) {
  static const char* words[] = {"project", "meeting", "notes",  "draft",   "budget", "review",  "client",
                                "server",  "outline", "travel", "reading", "ideas",  "summary", "week",
                                "plan",    "list",    "quote",  "garden",  "recipe", "invoice"};
  auto word = [&] { return std::string(words[rng() % 20]); };
  auto sentence = [&] {
    std::string s = word();
    s[0] = char(std::toupper(s[0]));
    int n = 6 + rng() % 12;
    for (int i = 0; i < n; ++i) {
      s += ' ';
      switch (rng() % 14) {
        case 0: s += "<b>" + word() + "</b>"; break;
        case 1: s += "<i>" + word() + "</i>"; break;
        case 2:
          s += "<a href=\"/doc/1/1/" + std::to_string(2 + rng() % nodeCount) + "\">" + word() + "</a>";
          break;
        default: s += word();
      }
    }
    return s + ". ";
  };
  std::string html;
  int section = 0;
  while (html.size() < bytes) {
    html += "<h2>Section " + std::to_string(++section) + ": " + word() + "</h2>\n";
    for (int p = 1 + rng() % 3; p > 0; --p) {
      html += "<p>";
      for (int s = 2 + rng() % 4; s > 0; --s) html += sentence();
      html += "</p>\n";
    }
    if (rng() % 2) {
      html += "<ul>";
      for (int i = 2 + rng() % 4; i > 0; --i) html += "<li>" + sentence() + "</li>";
      html += "</ul>\n";
    }
    if (rng() % 5 == 0) {
      html += "<table border=\"1\"><tr><th>Item</th><th>Amount</th><th>Note</th></tr>";
      for (int r = 3 + rng() % 5; r > 0; --r)
        html += "<tr><td>" + word() + "</td><td>" + std::to_string(rng() % 1000) + "</td><td>" + word() +
                "</td></tr>";
      html += "</table>\n";
    }
  }
  return html;
}

struct Outline {
  std::vector<int32_t> pages;  // every node below the root, in creation order
  size_t bodyBytes = 0;
  size_t minBody = ~size_t(0), maxBody = 0;
};

// Root -> 8 topics -> 6 subtopics each -> 5 pages each (296 pages in 3 levels).
Outline buildOutline(Database& db) {
  std::mt19937 rng(20240611);
  const int top = 8, mid = 6, leaf = 5, total = top * (1 + mid * (1 + leaf));
  Outline out;
  std::uniform_int_distribution<size_t> size(2 * 1024, 20 * 1024);
  auto fill = [&](Node* n, const wxString& caption) {
    n->setAttr(Key::cap, caption);
    n->setAttr(Key::m, "text/html");
    std::string body = pageBody(rng, size(rng), total);
    out.bodyBytes += body.size();
    out.minBody = std::min(out.minBody, body.size());
    out.maxBody = std::max(out.maxBody, body.size());
    n->setBodyBytes(body);
    out.pages.push_back(n->id);
  };
  std::vector<int32_t> topIds;
  for (int t = 0; t < top; ++t) {
    Node* a = db.newNode(1);
    fill(a, wxString::Format("Topic %d", t + 1));
    topIds.push_back(a->id);
    std::vector<int32_t> midIds;
    for (int m = 0; m < mid; ++m) {
      Node* b = db.newNode(a->id);
      fill(b, wxString::Format("Subtopic %d.%d", t + 1, m + 1));
      midIds.push_back(b->id);
      std::vector<int32_t> leafIds;
      for (int l = 0; l < leaf; ++l) {
        Node* c = db.newNode(b->id);
        fill(c, wxString::Format("Page %d.%d.%d", t + 1, m + 1, l + 1));
        leafIds.push_back(c->id);
      }
      b->setIntList(Key::ch, leafIds);
    }
    a->setIntList(Key::ch, midIds);
  }
  db.getNode(1)->setIntList(Key::ch, topIds);
  return out;
}

// ---------------------------------------------------------------- the window

// The main window's part the tree and the page need: the tree on the left, the
// page view in the middle, the bare browser view on the right.
class BenchFrame : public pagebench::PageFrame, public TreeHost {
 public:
  explicit BenchFrame(Database* db) : PageFrame("select", wxSize(1500, 800)) {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    tree = new TreePanel(this, this, this, db);
    page = new TabPage(this, this, db, 1);
    bare = wxWebView::New(this, wxID_ANY, "about:blank", wxDefaultPosition, wxDefaultSize,
                          wxWebViewBackendWebKit);
    sizer->Add(tree, 0, wxEXPAND);
    tree->SetMinSize(wxSize(260, -1));
    sizer->Add(page, 1, wxEXPAND);
    sizer->Add(bare, 1, wxEXPAND);
    SetSizer(sizer);
    Show();
    Layout();
    group = db->getNode(1);
  }
  // TreeHost: as the main window, with each step timed.
  Node* currentPageNode() override { return page->node(); }
  void saveCurrentArticle() override {
    const double t = nowMs();
    page->saveArticle();
    saveMs = nowMs() - t;
  }
  bool saveCurrentArticleIfModified() override {
    if (!page->isTextModified()) return false;
    page->saveArticle();
    return true;
  }
  void showNodeInCurrentPage(Node* node, int32_t groupNodeId) override {
    const double t = nowMs();
    page->showNode(node, groupNodeId);
    showMs = nowMs() - t;
  }
  void reloadCurrentPage() override { page->reload(); }
  void enableCurrentPageNavigation(bool) override {}
  void focusCurrentPage() override {}
  void forEachPage(const std::vector<int32_t>&) override {}
  Node* currentGroupNode() override { return group; }
  int32_t currentGroupSelection() override { return 0; }
  std::vector<int32_t> currentGroupExpanded() override { return {}; }

  wxWebView* bare;
  Node* group;
  double saveMs = 0, showMs = 0;
};

// ---------------------------------------------------------------- the two sides

struct Sample {
  double total = 0;  // start of the selection / load to DOM content loaded
  double sync = 0;   // the synchronous call (selectNode / LoadURL)
  double save = 0;   // saveCurrentArticle inside selectNode
  double show = 0;   // showNodeInCurrentPage inside selectNode
  double probe = 0;  // the same check as saveCurrentArticle's on the settled page
  size_t text = 0;   // characters of the loaded article ("text")
};

// Ours: the tree selects the node; done when the page view's control reports
// DOM content loaded on the node's own address (the event travels to the frame
// after the page view has handled it).
class OursSide {
 public:
  explicit OursSide(BenchFrame* frame) : frame(frame) {
    frame->Bind(WEB_EVT_DOM_CONTENT_LOADED, &OursSide::onLoaded, this, pagecmd::browser);
  }
  ~OursSide() { frame->Unbind(WEB_EVT_DOM_CONTENT_LOADED, &OursSide::onLoaded, this, pagecmd::browser); }

  bool select(Node* node, Sample& s) {
    expected = frame->page->nodeUrl(node);
    loadedAt = 0;
    frame->saveMs = frame->showMs = 0;
    const double start = nowMs();
    frame->tree->selectNode(node, false);
    s.sync = nowMs() - start;
    s.save = frame->saveMs, s.show = frame->showMs;
    if (!pumpUntil([&] { return loadedAt > 0; }, 20000)) return false;
    s.total = loadedAt - start;
    return frame->page->node() == node;
  }

 private:
  void onLoaded(WebEvent& event) {
    if (frame->page->getCurrentUrl() == expected) loadedAt = nowMs();
    event.Skip();
  }
  BenchFrame* frame;
  wxString expected;
  double loadedAt = 0;
};

// The peer: wxWebView alone, DOMContentLoaded reported by a document-start
// script through a script message handler, as the page view's control does.
class BareSide {
 public:
  explicit BareSide(wxWebView* view) : view(view) {
    web = static_cast<WebKitWebView*>(view->GetNativeBackend());
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(web);
    WebKitUserScript* script = webkit_user_script_new(
        "document.addEventListener('DOMContentLoaded', function () {"
        " window.webkit.messageHandlers.benchDomLoaded.postMessage(String(location.href)); });",
        WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    webkit_user_content_manager_register_script_message_handler(content, "benchDomLoaded");
    g_signal_connect(content, "script-message-received::benchDomLoaded", G_CALLBACK(&BareSide::onMessage),
                     this);
  }
  ~BareSide() { g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(web), this); }

  bool load(const wxString& url, Sample& s) {
    expected = url.utf8_string();
    loadedAt = 0;
    const double start = nowMs();
    view->LoadURL(url);
    s.sync = nowMs() - start;
    if (!pumpUntil([&] { return loadedAt > 0; }, 20000)) return false;
    s.total = loadedAt - start;
    return true;
  }

 private:
  static void onMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
    auto* side = static_cast<BareSide*>(self);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    char* href = jsc_value_to_string(value);
    if (href && side->expected == href) side->loadedAt = nowMs();
    g_free(href);
  }
  wxWebView* view;
  WebKitWebView* web;
  std::string expected;
  double loadedAt = 0;
};

// ---------------------------------------------------------------- statistics

double quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, size_t(q * (v.size() - 1) + 0.5));
  return v[i];
}

struct Stats {
  double median, p90, max, mean;
};

Stats stats(const std::vector<Sample>& samples, double Sample::*field) {
  std::vector<double> v;
  for (const Sample& s : samples) v.push_back(s.*field);
  double sum = 0;
  for (double x : v) sum += x;
  return {quantile(v, 0.5), quantile(v, 0.9), *std::max_element(v.begin(), v.end()), sum / v.size()};
}

void printRow(const char* name, const Stats& s) {
  std::printf("%-44s %9.2f %9.2f %9.2f %9.2f\n", name, s.median, s.p90, s.max, s.mean);
}

// ---------------------------------------------------------------- the run

int run() {
  pagebench::Environment env("bench-select");
  Database* document = env.newDocument("select.vesk");
  const double built = nowMs();
  Outline outline = buildOutline(*document);
  if (!document->saveAll()) {
    std::fprintf(stderr, "cannot save the document\n");
    return 1;
  }
  std::printf("document: %zu pages, bodies %zu..%zu bytes (%.1f KB mean), built and saved in %.0f ms\n",
              outline.pages.size(), outline.minBody, outline.maxBody,
              outline.bodyBytes / 1024.0 / outline.pages.size(), nowMs() - built);
  if (!env.serve()) return 1;

  auto* frame = new BenchFrame(document);
  frame->tree->applyDocumentLook();
  frame->tree->loadTree(document->getNode(1));
  pumpUntil([&] { return frame->page->browser()->IsContentLoaded() && !frame->bare->IsBusy(); }, 5000);
  pumpFor(300);

  // Different nodes from all three levels, in a fixed random order; the first
  // few warm up the engines and the server and are not counted.
  const int warmUp = 6;
  std::vector<int32_t> order = outline.pages;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  const int count = std::min<int>(selections + warmUp, order.size());
  {
    OursSide ours(frame);
    BareSide bare(frame->bare);
    std::vector<Sample> oursSamples, bareSamples;
    int failures = 0;
    for (int i = 0; i < count; ++i) {
      Node* node = document->getNode(order[i]);
      Sample a, b;
      if (!ours.select(node, a)) {
        ++failures;
        std::fprintf(stderr, "node %d: the page view did not load %s\n", node->id,
                     (const char*)frame->page->nodeUrl(node).utf8_str());
        continue;
      }
      pumpFor(30);  // let the page view settle (cursor, late events)
      const double probed = nowMs();
      frame->page->isTextModified();
      a.probe = nowMs() - probed;
      ScriptResult length =
          frame->page->browser()->RunScript("document.getElementById('text').innerHTML.length");
      a.text = length.ok ? std::atol(length.value.utf8_str()) : 0;
      if (!bare.load(frame->page->nodeUrl(node), b)) {
        ++failures;
        std::fprintf(stderr, "node %d: the bare view did not load\n", node->id);
        continue;
      }
      pumpFor(30);
      if (i < warmUp) continue;
      oursSamples.push_back(a);
      bareSamples.push_back(b);
    }
    if (oursSamples.empty()) {
      std::fprintf(stderr, "no samples\n");
      return 1;
    }
    size_t shortest = ~size_t(0);
    for (const Sample& s : oursSamples) shortest = std::min(shortest, s.text);
    std::printf("shortest article seen in the page view: %zu characters\n", shortest);
    std::printf("\n%zu selections of different nodes (%d warm-up not counted, %d failed), times in ms\n",
                oursSamples.size(), warmUp, failures);
    std::printf("%-44s %9s %9s %9s %9s\n", "", "median", "p90", "max", "mean");
    const Stats o = stats(oursSamples, &Sample::total), b = stats(bareSamples, &Sample::total);
    printRow("tree select -> DOM loaded (ours)", o);
    printRow("  selectNode call (synchronous)", stats(oursSamples, &Sample::sync));
    printRow("    saveCurrentArticle", stats(oursSamples, &Sample::save));
    printRow("    showNodeInCurrentPage (TabPage::showNode)", stats(oursSamples, &Sample::show));
    printRow("  page check on a settled page (idle)", stats(oursSamples, &Sample::probe));
    printRow("bare wxWebView LoadURL -> DOM loaded", b);
    printRow("  LoadURL call (synchronous)", stats(bareSamples, &Sample::sync));
    std::printf("ratio ours / bare: median %.2f, p90 %.2f, max %.2f\n", o.median / b.median, o.p90 / b.p90,
                o.max / b.max);
    exitCode = failures ? 2 : 0;
  }

  frame->Destroy();
  pumpFor(100);
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) selections = std::max(1, std::atoi(argv[1]));
  return pagebench::runInMainLoop(argc, argv, "bench-select-profile", run);
}
