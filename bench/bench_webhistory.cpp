// Recording a page in the web history while its title changes: a web page on
// a loopback server sets its title 100 times a second for ten seconds in a
// page view on the real engine; the figure is the time the page view spends
// on each title change (its title handler: the web history's row in a
// transaction of its own, and the posted tab title), against the sqlite3
// command line writing the same rows, one transaction each, into a history
// file of its own at the same time and pace (so that both meet the engine
// and the machine at work; the shell's own timer gives its statements' real
// time), and both writers again with the engine idle. Rounds alternate;
// the table gives each side's median and the ratios of the medians (also of
// the recording alone, the handler's time less its time without a history),
// and the machine's load at start and end.
// Needs a display (run it under xvfb-run).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "benchsupport.h"
#include "page/tabpage.h"
#include "pagebench.h"
#include "store/webhistory.h"
#include "testsupport/command.h"
#include "testsupport/testserver.h"
#include "webcontrol/iwebcontrol.h"
#include "webcontrol/webevents.h"

namespace {

constexpr int rounds = 3;
constexpr int changesPerSecond = 100;
constexpr int seconds = 10;

// The page: a new title every 10 ms until 1,000 are set, then "done".
const char* const titlePage =
    "<html><head><title>start</title></head><body><script>"
    "let n = 0; const t = setInterval(() => {"
    " document.title = 'Title ' + (++n); if (n >= 1000) { clearInterval(t); document.title = 'done'; } }, "
    "10);"
    "</script></body></html>";

double load() {
  double value[1];
  return getloadavg(value, 1) == 1 ? value[0] : -1;
}

using bench::median;

struct PageRound {
  int changes = 0;
  double handlerMs = 0;  // in the page view's title handler, summed
  bool done = false;
};

// One round of the page in the view: the time from each title notification
// reaching the control to its leaving the page view (a handler bound after
// the page's on the control runs first; one on the page runs after it).
PageRound throughPage(TabPage* page, const TestHttpServer& web, int round) {
  PageRound result;
  wxWindow* control = page->browser()->GetWindow();
  double started = 0;
  auto before = [&](WebEvent& e) {
    started = pagebench::nowMs();
    e.Skip();
  };
  auto after = [&](WebEvent& e) {
    result.handlerMs += pagebench::nowMs() - started;
    ++result.changes;
    if (e.GetString() == "done") result.done = true;
    e.Skip();
  };
  control->Bind(WEB_EVT_TITLE_CHANGE, before);
  page->Bind(WEB_EVT_TITLE_CHANGE, after);
  page->openUrl(web.url("/titles?round=" + std::to_string(round)));
  pagebench::pumpUntil([&] { return result.done; }, (seconds + 60) * 1000);
  control->Unbind(WEB_EVT_TITLE_CHANGE, before);
  page->Unbind(WEB_EVT_TITLE_CHANGE, after);
  page->openUrl("about:blank");
  pagebench::pumpUntil([&] { return page->browser()->IsContentLoaded(); }, 30000);
  return result;
}

// The same rows through the sqlite3 command line: the page's first visit,
// then one transaction per title change that sets its time.
double throughCli(const wxString& file, const std::string& url, int changes) {
  std::string script = "begin transaction;\ninsert or ignore into history values ('" + url +
                       "', datetime('now'), 'start', NULL);\ncommit;\n";
  for (int i = 0; i < changes; ++i)
    script += "begin transaction;\nselect count(*) from history where url='" + url +
              "';\nupdate history set datetime=datetime('now') where url='" + url + "';\ncommit;\n";
  const double start = pagebench::nowMs();
  const CommandResult r = runCommand({"sqlite3", "-batch", file.utf8_string()}, script);
  const double elapsed = pagebench::nowMs() - start;
  if (!r.err.empty()) std::fprintf(stderr, "sqlite3: %s\n", r.err.c_str());
  return elapsed;
}

// The same rows through the command line at the page's pace, one
// transaction every 10 ms for as long as the page changes its title: the
// shell's own timer (".timer on") gives the real time of each statement, and
// their sum is its cost, whatever the waits between them.
double pacedCli(const wxString& file, const std::string& url, int changes) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return -1;
  const std::string path = file.utf8_string();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
    execlp("sqlite3", "sqlite3", "-batch", path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  std::string answer;
  std::thread reader([&] {
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, size_t(n));
  });
  auto send = [&](const std::string& text) {
    return write(in[1], text.data(), text.size()) == ssize_t(text.size());
  };
  send(".timer on\nbegin transaction;\ninsert or ignore into history values ('" + url +
       "', datetime('now'), 'start', NULL);\ncommit;\n");
  const double start = pagebench::nowMs();
  for (int i = 0; i < changes; ++i) {
    while (pagebench::nowMs() < start + i * (1000.0 / changesPerSecond)) usleep(500);
    send("begin transaction;\nselect count(*) from history where url='" + url +
         "';\nupdate history set datetime=datetime('now') where url='" + url + "';\ncommit;\n");
  }
  close(in[1]);
  reader.join();
  close(out[0]);
  waitpid(pid, nullptr, 0);
  double total = 0;
  for (size_t at = answer.find("Run Time: real "); at != std::string::npos;
       at = answer.find("Run Time: real ", at + 1))
    total += std::atof(answer.c_str() + at + 15);
  return total * 1000;
}

int run() {
  const double loadAtStart = load();
  pagebench::Environment environment("bench-webhistory");
  TestHttpServer web;
  web.route("/titles", titlePage);
  const wxString historyFile = environment.file("WebHistory.sql");
  const wxString cliFile = environment.file("WebHistoryCli.sql");
  auto* history = new WebHistory(historyFile);
  webHistoryStore = history;
  { WebHistory makesTheTable(cliFile); }

  auto* frame = new pagebench::PageFrame("web history", wxSize(700, 500));
  auto* page = new TabPage(frame, frame, nullptr, 1);
  frame->page = page;
  frame->SetSizer(new wxBoxSizer(wxVERTICAL));
  frame->GetSizer()->Add(page, 1, wxEXPAND);
  frame->Show();
  pagebench::pumpFor(200);

  // Each round: the page with the sqlite3 command line writing its rows at
  // the same time (so that both meet the same engine at work), the page
  // recording them itself, and both writers with the engine idle.
  std::vector<double> ours, unrecorded, cliBeside, direct, cliIdle;
  const int changes = changesPerSecond * seconds + 1;  // and "done"
  for (int round = 0; round < rounds; ++round) {
    webHistoryStore = nullptr;
    const std::string cliUrl = web.url("/titles?cli=" + std::to_string(round));
    double cliMs = 0;
    std::thread beside([&] { cliMs = pacedCli(cliFile, cliUrl, changes - 1); });
    const PageRound bare = throughPage(page, web, 100 + round);
    beside.join();
    webHistoryStore = history;
    const PageRound recorded = throughPage(page, web, round);
    if (!bare.done || !recorded.done || recorded.changes == 0 || bare.changes == 0) {
      std::fprintf(stderr, "round %d: the page's titles did not all arrive\n", round + 1);
      return 1;
    }
    unrecorded.push_back(bare.handlerMs / bare.changes);
    ours.push_back(recorded.handlerMs / recorded.changes);
    cliBeside.push_back(cliMs / changes);  // the first visit and changes - 1 updates
    // The store alone, called as the handler calls it, and the peer, both with the engine idle.
    const std::string url = web.url("/titles?direct=" + std::to_string(round));
    const double start = pagebench::nowMs();
    for (int i = 0; i < changes + 1; ++i) history->insert(url, "Title");
    direct.push_back((pagebench::nowMs() - start) / (changes + 1));
    cliIdle.push_back(throughCli(cliFile, web.url("/titles?idle=" + std::to_string(round)), changes) /
                      (changes + 1));
    std::fprintf(
        stderr,
        "round %d: %d title changes; page view %.3f ms each (%.3f without a history), sqlite3 beside it "
        "%.3f ms a transaction; idle engine: WebHistory::insert %.3f ms, sqlite3 %.3f ms\n",
        round + 1, recorded.changes, ours.back(), unrecorded.back(), cliBeside.back(), direct.back(),
        cliIdle.back());
  }
  frame->Destroy();
  pagebench::pumpFor(50);
  webHistoryStore = nullptr;
  delete history;

  std::printf("A title changing %d times a second for %d s, medians of %d alternating rounds\n",
              changesPerSecond, seconds, rounds);
  std::printf("load at start %.2f\n", loadAtStart);
  const auto row = [](const char* name, double ms) { std::printf("%-58s %8.3f ms\n", name, ms); };
  row("page view, per title change (history row + tab title)", median(ours));
  row("page view without a web history", median(unrecorded));
  row("sqlite3 command line beside the page, per transaction", median(cliBeside));
  row("WebHistory::insert, engine idle", median(direct));
  row("sqlite3 command line, engine idle, per transaction", median(cliIdle));
  std::printf("ratio page view / sqlite3 beside it: %.2f\n", median(ours) / median(cliBeside));
  std::printf("ratio recording alone (less the bare handler) / sqlite3 beside it: %.2f\n",
              (median(ours) - median(unrecorded)) / median(cliBeside));
  std::printf("ratio WebHistory::insert / sqlite3, engine idle: %.2f\n", median(direct) / median(cliIdle));
  std::printf("load at end %.2f\n", load());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return pagebench::runInMainLoop(argc, argv, "bench-webhistory-profile", run);
}
