// Find and replace in the page and the document search into the results
// window, each against a peer in the same run:
//  - an article holding 5,000 hits: replace-all (the replace question
//    answered "Go" at the first hit) and TabPage::findNth to the last hit,
//    against WebKit's own count of the same matches (its find controller);
//  - a document whose pages hold 10,000 hits: Database::search from their
//    parent node (not the root: the article above holds hits of its own)
//    handed to the results window (SearchList::setResults, the first rows
//    drawn), against grep -c over the same plain texts written out as files
//    (one hit a line, so grep's line count is the hit count).
// Rounds alternate which side goes first; medians; the machine's load is
// printed at the start and the end. Needs a display: run it under xvfb-run.
// A plain driver, not a Google Benchmark loop: every call waits for the
// engine inside the application's own main loop.
//
//   xvfb-run -a ./bench_find [rounds=5] [search: the document search alone]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <webkit2/webkit2.h>
#include <wx/testing.h>
#include <wx/wx.h>

#include "benchsupport.h"
#include "app/searchlist.h"
#include "nodepagebench.h"
#include "page/tabpage.h"
#include "store/database.h"
#include "store/documentlock.h"
#include "store/format.h"
#include "store/node.h"
#include "testsupport/command.h"
#include "testsupport/window/replacequestion.h"
#include "ui/dialogs/finddialogs.h"
#include "webcontrol/webcontrol.h"

namespace {

using pagebench::nowMs;
using pagebench::pumpFor;
using pagebench::pumpUntil;

int rounds = 5;
bool searchOnly = false;  // the document search alone (the page rounds take minutes)
constexpr int articleHits = 5000;
constexpr int documentHits = 10000;
constexpr int documentPages = 1000;

double loadAverage() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

using bench::median;

// 500 paragraphs of filler words, ten hits of "needle" in each (one of them
// capitalised).
std::string article() {
  std::string html;
  for (int p = 0; p < articleHits / 10; ++p) {
    html += "<p>";
    for (int i = 0; i < 10; ++i) html += i == 3 ? "Needle in the hay, " : "straw and needle, ";
    html += "</p>";
  }
  return html;
}

class BenchFrame : public pagebench::PageFrame {
 public:
  explicit BenchFrame(Database* db) : PageFrame("find", wxSize(1000, 800)) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    page = new TabPage(this, this, db, 1);
    sizer->Add(page, 1, wxEXPAND);
    SetSizer(sizer);
    Show();
    Layout();
  }
};

using pagebench::loadNodePage;
using pagebench::pageScript;

int occurrences(TabPage* page, const char* word) {
  long n = -1;
  pageScript(page, wxString("document.getElementById('text').textContent.toLowerCase().split('") + word +
                       "').length - 1")
      .ToLong(&n);
  return int(n);
}

// WebKit's own count of the matches: its find controller, case-insensitive.
struct Count {
  bool done = false;
  unsigned matches = 0;
};
void onCounted(WebKitFindController*, guint matches, gpointer data) {
  auto* count = static_cast<Count*>(data);
  count->matches = matches;
  count->done = true;
}
void onFailed(WebKitFindController*, gpointer data) { static_cast<Count*>(data)->done = true; }

unsigned webkitCount(TabPage* page, const char* text) {
  auto* control = dynamic_cast<WebControl*>(page->browser());
  WebKitFindController* finder = webkit_web_view_get_find_controller(control->nativeView());
  Count count;
  const gulong counted = g_signal_connect(finder, "counted-matches", G_CALLBACK(onCounted), &count);
  const gulong failed = g_signal_connect(finder, "failed-to-find-text", G_CALLBACK(onFailed), &count);
  webkit_find_controller_count_matches(finder, text, WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE, G_MAXUINT);
  pumpUntil([&] { return count.done; }, 120000);
  g_signal_handler_disconnect(finder, counted);
  g_signal_handler_disconnect(finder, failed);
  return count.matches;
}

// ---------------------------------------------------------------- the page

int pageRounds(TabPage* page, Node* node) {
  std::vector<double> replaceMs, nthMs, peerMs;
  unsigned peerMatches = 0;
  int replaced = 0, left = 0;
  bool nthFound = true;
  for (int round = 0; round <= rounds; ++round) {  // round 0 warms up and is not counted
    node->setBodyBytes(article());
    if (!loadNodePage(page, node)) {
      std::fprintf(stderr, "the article did not load\n");
      return 1;
    }
    double peer = 0, nth = 0;
    auto runPeer = [&] {
      const double t = nowMs();
      peerMatches = webkitCount(page, "needle");
      peer = nowMs() - t;
    };
    auto runNth = [&] {
      const double t = nowMs();
      nthFound = page->findNth("needle", false, articleHits) && nthFound;
      nth = nowMs() - t;
    };
    if (round % 2) {
      runPeer();
      runNth();
    } else {
      runNth();
      runPeer();
    }
    page->switchToEdit();
    page->sendCommand("positionToTop");
    double t = nowMs();
    {
      wxTestingModalHook hook(__FILE__, __LINE__);
      wxExpectModal<ReplaceActionDialog> go(kReplaceRest);
      hook.AddExpectation(go);
      page->replaceText("needle", "thread", false);
    }
    const double replace = nowMs() - t;
    replaced = occurrences(page, "thread");
    left = occurrences(page, "needle");
    page->switchToView();
    std::fprintf(stderr, "page round %d: replace %.0f ms, findNth %.0f ms, WebKit count %.0f ms\n", round,
                 replace, nth, peer);
    if (round == 0) continue;
    replaceMs.push_back(replace);
    nthMs.push_back(nth);
    peerMs.push_back(peer);
  }
  std::printf("\narticle with %d hits, %d rounds (medians, ms)\n", articleHits, rounds);
  std::printf("  WebKit's count of the matches     %9.1f   (%u matches)\n", median(peerMs), peerMatches);
  std::printf("  replace-all                       %9.1f   ratio %.1f   (%d replaced, %d left)\n",
              median(replaceMs), median(replaceMs) / median(peerMs), replaced, left);
  std::printf("  findNth to hit %d               %9.1f   ratio %.1f   (%s)\n", articleHits, median(nthMs),
              median(nthMs) / median(peerMs), nthFound ? "found" : "NOT FOUND");
  return peerMatches == unsigned(articleHits) && replaced == articleHits && left == 0 && nthFound ? 0 : 2;
}

// ---------------------------------------------------------------- the document search

int documentRounds(BenchFrame* frame, Database* document, int32_t pagesId, const std::string& textFolder) {
  SearchList* results = nullptr;
  results = new SearchList(frame, wxID_ANY, wxPoint(100, 100), wxSize(500, 400), frame, &results);
  results->Show();
  std::vector<double> oursMs, grepMs;
  size_t hits = 0, grepHits = 0;
  for (int round = 0; round <= rounds; ++round) {
    double ours = 0, peer = 0;
    auto runOurs = [&] {
      const double t = nowMs();
      std::vector<SearchHit> found;
      {
        DocumentStoreGuard lock;
        found = document->search(document->getNode(pagesId), "needle", false);
      }
      hits = found.size();
      results->setResults(std::move(found), "needle", 0);
      results->list()->Update();  // the first rows drawn
      ours = nowMs() - t;
    };
    auto runGrep = [&] {
      const double t = nowMs();
      CommandResult r = runCommand({"grep", "-c", "-i", "-F", "-r", "needle", textFolder});
      peer = nowMs() - t;
      grepHits = 0;
      for (size_t at = 0; (at = r.out.find(':', at)) != std::string::npos; ++at)
        grepHits += std::strtoul(r.out.c_str() + at + 1, nullptr, 10);
    };
    if (round % 2) {
      runGrep();
      runOurs();
    } else {
      runOurs();
      runGrep();
    }
    std::fprintf(stderr, "search round %d: search and list %.0f ms, grep -c %.0f ms\n", round, ours, peer);
    if (round == 0) continue;
    oursMs.push_back(ours);
    grepMs.push_back(peer);
  }
  const long rows = results->list()->GetItemCount();
  std::printf("\ndocument of %d pages with %d hits, %d rounds (medians, ms)\n", documentPages, documentHits,
              rounds);
  std::printf("  grep -c over the plain texts      %9.1f   (%zu hits)\n", median(grepMs), grepHits);
  std::printf("  search into the results window    %9.1f   ratio %.1f   (%zu hits, %ld rows)\n",
              median(oursMs), median(oursMs) / median(grepMs), hits, rows);
  results->Destroy();
  return hits == size_t(documentHits) && grepHits == hits && rows == long(hits) ? 0 : 2;
}

int run() {
  std::printf("load at start %.2f\n", loadAverage());
  pagebench::Environment env("bench-find");
  settingsIni->set("maxSearchCount", "1000000");
  Database* document = env.newDocument("find.vesk");
  Node* articleNode = document->getNode(2);
  articleNode->setAttr(Key::cap, "Article");
  articleNode->setAttr(Key::m, "text/html");
  // The pages of the document search, under a page of their own: ten hits
  // each, one a line; their plain texts written out for grep.
  Node* pages = document->newNode(1);
  pages->setAttr(Key::cap, "Pages");
  document->getNode(1)->setIntList(Key::ch, {articleNode->id, pages->id});
  const std::string textFolder = env.folder + "/texts";
  wxMkdir(wxString::FromUTF8(textFolder));
  std::vector<int32_t> children;
  for (int p = 0; p < documentPages; ++p) {
    Node* n = document->newNode(pages->id);
    n->setAttr(Key::cap, wxString::Format("Page %d", p));
    std::string body;
    for (int i = 0; i < documentHits / documentPages; ++i)
      body += "<p>line " + std::to_string(i) + " with a Needle and hay</p>";
    n->setBodyBytes(body);
    children.push_back(n->id);
  }
  pages->setIntList(Key::ch, children);
  if (!document->saveAll()) {
    std::fprintf(stderr, "cannot save the document\n");
    return 1;
  }
  for (int32_t id : children) {
    const std::string text = document->getNode(id)->plainText().utf8_string();
    FILE* f = std::fopen((textFolder + "/" + std::to_string(id) + ".txt").c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  if (!env.serve()) return 1;

  auto* frame = new BenchFrame(document);
  pumpUntil([&] { return frame->page->browser()->IsContentLoaded(); }, 5000);
  pumpFor(300);
  const int pageResult = searchOnly ? 0 : pageRounds(frame->page, articleNode);
  const int searchResult = documentRounds(frame, document, pages->id, textFolder);
  std::printf("\nload at end %.2f\n", loadAverage());
  frame->Destroy();
  pumpFor(100);
  return pageResult ? pageResult : searchResult;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) rounds = std::max(1, std::atoi(argv[1]));
  if (argc > 2) searchOnly = std::string(argv[2]) == "search";
  return pagebench::runInMainLoop(argc, argv, "bench-find-profile", run);
}
