// Saving an edited article of the page view back into its node
// (TabPage::saveArticle, one script in the page), for articles of about
// 100 KB, 1 MB and 4 MB. The peer is the engine's own serialisation of the
// same element, its innerHTML fetched through the control's script call; the
// two take turns at going first. Beside them, the serialiser over the tree
// read out of the page (the oracle the saved text must equal, and the way the
// article was taken before). Needs a display: run it under xvfb-run. A plain
// driver, not a Google Benchmark loop: every call waits for the engine inside
// the application's own main loop, so it prints a table.
//
//   xvfb-run -a ./bench_save_article [repetitions=7] [largest KB=4096] [comment]
//
// The repetitions are those of the 4 MB article (rounded up to an even
// count); the 1 MB one is saved twice as often and the 100 KB one five times
// as often. A side's median is the mean of its medians going first and going
// second.
//
// With "comment" every article begins with an HTML comment, which the
// engine's text would keep and the stored text leaves out: the save then
// cannot take the engine's text and serialises the article in the page.
//
// The machine's load is printed at the start and the end.
//
// Each repetition types one character into the article first, so that the
// page counts as modified and saveArticle really writes the node.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <wx/wx.h>

#include "benchsupport.h"
#include "tree/igetpanel.h"
#include "nodepagebench.h"
#include "page/model/pageserializer.h"
#include "page/tabpage.h"
#include "store/database.h"
#include "store/format.h"
#include "store/node.h"
#include "webcontrol/model/domwrappers.h"

namespace {

using pagebench::nowMs;
using pagebench::pumpFor;
using pagebench::pumpUntil;

int repetitions = 7;
size_t largestKb = 4096;
bool withComment = false;
const std::string comment = "<!-- draft -->";
int exitCode = 1;

// ---------------------------------------------------------------- the article

// An article of at least `bytes` bytes: paragraphs of sentences with bold and
// italic words and non-ASCII text, now and then a heading.
std::string article(size_t bytes) {
  static const char* words[] = {"project", "meeting", "notes", "draft",   "Grüße", "review", "café",
                                "server",  "outline", "naïve", "reading", "ideas", "€ 12",   "日本",
                                "plan",    "Ärger",   "quote", "garden",  "crème", "invoice"};
  std::mt19937 rng(20240611);
  auto word = [&] { return std::string(words[rng() % 20]); };
  std::string html = withComment ? comment : "";
  for (int p = 1; html.size() < bytes; ++p) {
    if (p % 12 == 1) html += "<h2>Section " + std::to_string(p / 12 + 1) + ": " + word() + "</h2>";
    html += "<p>Paragraph " + std::to_string(p) + ":";
    for (int s = 2 + rng() % 4; s > 0; --s) {
      for (int w = 6 + rng() % 10; w > 0; --w) {
        html += ' ';
        switch (rng() % 10) {
          case 0: html += "<b>" + word() + "</b>"; break;
          case 1: html += "<i>" + word() + "</i>"; break;
          default: html += word();
        }
      }
      html += '.';
    }
    html += "</p>";
  }
  return html;
}

// ---------------------------------------------------------------- the window

// The main window's part the page needs: one page view filling the frame.
class BenchFrame : public pagebench::PageFrame {
 public:
  explicit BenchFrame(Database* db) : PageFrame("save", wxSize(1000, 800)) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    page = new TabPage(this, this, db, 1);
    sizer->Add(page, 1, wxEXPAND);
    SetSizer(sizer);
    Show();
    Layout();
  }
};

// ---------------------------------------------------------------- the page

using pagebench::loadNodePage;
using pagebench::pageScript;

// One character typed at the end of the article, as after a click behind its
// last word.
void typeAtEnd(TabPage* page) {
  pageScript(page,
             "(() => { const t = document.getElementById('text'); t.focus();"
             " const r = document.createRange(); r.selectNodeContents(t); r.collapse(false);"
             " const s = getSelection(); s.removeAllRanges(); s.addRange(r);"
             " document.execCommand('insertText', false, '!'); return true; })()");
}

// ---------------------------------------------------------------- statistics

struct Stats {
  double median, max;
};

Stats stats(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v.back()};
}

// The figures of one side from its rounds in either order. The call that
// goes second meets what the first left behind in the engine, which beside
// other load can double it; each order's median counts alike.
Stats stats(const std::vector<double>& first, const std::vector<double>& second) {
  const Stats a = stats(first), b = stats(second);
  return {(a.median + b.median) / 2, std::max(a.max, b.max)};
}

struct SizeRow {
  size_t bytes = 0;
  Stats save{}, read{}, serialise{}, peer{};
  size_t ours = 0, theirs = 0;  // characters of our HTML and of innerHTML
  bool same = false;            // our inner HTML is innerHTML, character for character
  bool savedAsOracle = false;   // the stored body is the serialiser's text, byte for byte
};

// ---------------------------------------------------------------- the run

// The rounds for an article of `bytes`: the given repetitions for the
// largest, more for the smaller ones. A save of 100 KB takes a few
// milliseconds, about one time slice of the scheduler on a loaded machine,
// so a few rounds give a median of where the slices fell, not of the save.
// The count is even, so that each side goes first as often as second.
int roundsFor(size_t bytes) {
  const size_t kb = bytes / 1024;
  const int rounds = repetitions * (kb <= 128 ? 5 : kb <= 1024 ? 2 : 1);
  return (rounds + 1) / 2 * 2;
}

bool measure(TabPage* page, Node* node, size_t bytes, SizeRow& row) {
  const std::string html = article(bytes);
  row.bytes = html.size();
  node->setAttr(Key::m, "text/html");
  node->setBodyBytes(html);
  if (!loadNodePage(page, node)) {
    std::fprintf(stderr, "%zu bytes: the page did not load\n", html.size());
    return false;
  }
  page->switchToEdit();
  if (!page->isEditMode()) {
    std::fprintf(stderr, "%zu bytes: no edit mode\n", html.size());
    return false;
  }
  std::vector<double> read, serialise;
  std::vector<double> save[2], peer[2];                              // [0] the side went first, [1] second
  size_t stored = html.size() - (withComment ? comment.size() : 0);  // the comment is never stored
  // The first round warms up the engine and is not counted.
  const int rounds = roundsFor(bytes);
  for (int i = 0; i <= rounds; ++i) {
    typeAtEnd(page);
    pumpFor(20);
    if (!page->isTextModified()) {
      std::fprintf(stderr, "%zu bytes: typing did not modify the page\n", html.size());
      return false;
    }
    // The article's save and the peer take turns at going first.
    double saveMs = 0, peerMs = 0;
    ScriptResult theirs;
    auto runPeer = [&] {
      const double t = nowMs();
      theirs = page->browser()->RunScript("document.getElementById('text').innerHTML", 60000);
      peerMs = nowMs() - t;
    };
    if (i % 2) runPeer();
    double t = nowMs();
    if (!page->saveArticle()) {
      std::fprintf(stderr, "%zu bytes: saveArticle saved nothing\n", html.size());
      return false;
    }
    saveMs = nowMs() - t;
    if (i % 2 == 0) runPeer();
    const size_t now = node->body().size();
    if (now != stored + 1)
      std::fprintf(stderr, "%zu bytes: stored body went from %zu to %zu bytes, not one more\n", html.size(),
                   stored, now);
    stored = now;
    if (!theirs.ok) {
      std::fprintf(stderr, "%zu bytes: innerHTML failed: %s\n", html.size(),
                   (const char*)theirs.error.utf8_str());
      return false;
    }

    // The serialiser over the tree read from the page (the oracle, and the
    // way the article was taken before it was one script).
    t = nowMs();
    DomTree tree;
    if (!page->browser()->GetDOMDocument().GetElementById("text").GetTree(tree)) {
      std::fprintf(stderr, "%zu bytes: the tree could not be read\n", html.size());
      return false;
    }
    const double readMs = nowMs() - t;
    t = nowMs();
    const wxString ours = domToHtml(tree);
    const double serialiseMs = nowMs() - t;
    row.ours = innerPart(ours).length();
    row.theirs = theirs.value.length();
    row.same = innerPart(ours) == theirs.value;
    row.savedAsOracle = node->body() == innerPart(ours).utf8_string();
    if (i == 0) continue;
    save[i % 2].push_back(saveMs);
    read.push_back(readMs);
    serialise.push_back(serialiseMs);
    peer[1 - i % 2].push_back(peerMs);
  }
  row.save = stats(save[0], save[1]), row.peer = stats(peer[0], peer[1]);
  row.read = stats(read), row.serialise = stats(serialise);
  return true;
}

int run() {
  std::printf("load at start %s\n", bench::loadLine().c_str());
  pagebench::Environment env("bench-save");
  Database* document = env.newDocument("save.vesk");
  Node* node = document->newNode(1);
  node->setAttr(Key::cap, "Article");
  node->setAttr(Key::m, "text/html");
  document->getNode(1)->setIntList(Key::ch, {node->id});
  if (!document->saveAll()) {
    std::fprintf(stderr, "cannot save the document\n");
    return 1;
  }
  if (!env.serve()) return 1;

  auto* frame = new BenchFrame(document);
  pumpUntil([&] { return frame->page->browser()->IsContentLoaded(); }, 5000);
  pumpFor(300);

  std::vector<SizeRow> rows;
  int failures = 0;
  for (size_t kb : {size_t(100), size_t(1024), size_t(4096)}) {
    if (kb > largestKb) continue;
    SizeRow row;
    const double start = nowMs();
    if (measure(frame->page, node, kb * 1024, row))
      rows.push_back(row);
    else
      ++failures;
    std::fprintf(stderr, "%zu KB done in %.1f s\n", kb, (nowMs() - start) / 1000);
  }

  std::printf(
      "\nsaving an edited article, %d repetitions at 100 KB, %d at 1 MB, %d at 4 MB (one warm-up not "
      "counted), times in ms\n",
      roundsFor(100 * 1024), roundsFor(1024 * 1024), roundsFor(4096 * 1024));
  std::printf("%-10s %17s %17s %17s %17s %17s\n", "article", "saveArticle", "tree read", "domToHtml",
              "read+serialise", "innerHTML peer");
  std::printf("%-10s", "");
  for (int i = 0; i < 5; ++i) std::printf(" %8s %8s", "median", "max");
  std::printf("\n");
  for (const SizeRow& r : rows) {
    std::printf("%7.0f KB", r.bytes / 1024.0);
    const Stats both{r.read.median + r.serialise.median, r.read.max + r.serialise.max};
    for (const Stats& s : {r.save, r.read, r.serialise, both, r.peer})
      std::printf(" %8.1f %8.1f", s.median, s.max);
    std::printf("\n");
  }
  std::printf("\nratios ours / innerHTML peer (medians)\n");
  std::printf("%-10s %12s %15s %12s %22s %10s %12s\n", "article", "saveArticle", "read+serialise",
              "domToHtml", "characters ours/peer", "same text", "saved=oracle");
  for (const SizeRow& r : rows)
    std::printf("%7.0f KB %12.2f %15.2f %12.2f %14zu/%-7zu %10s %12s\n", r.bytes / 1024.0,
                r.save.median / r.peer.median, (r.read.median + r.serialise.median) / r.peer.median,
                r.serialise.median / r.peer.median, r.ours, r.theirs, r.same ? "yes" : "no",
                r.savedAsOracle ? "yes" : "no");
  exitCode = failures ? 2 : 0;
  std::printf("\nload at end %s\n", bench::loadLine().c_str());

  frame->Destroy();
  pumpFor(100);
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) repetitions = std::max(1, std::atoi(argv[1]));
  if (argc > 2) largestKb = std::max(1, std::atoi(argv[2]));
  if (argc > 3) withComment = std::string(argv[3]) == "comment";
  return pagebench::runInMainLoop(argc, argv, "bench-save-profile", run);
}
