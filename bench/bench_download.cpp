// Download throughput: a generated file (2 GiB and a bit by default; the
// first argument gives another size in bytes) from the loopback web server of
// tests/web_test_server.py, saved by a browser window through its download
// handler, listener and progress dialog, against curl from the same server
// in the same run: "curl -o /dev/null" (the issue's yardstick) and "curl -o
// FILE" (the same disk write as ours). Rounds (5 by default, the second
// argument gives another count) alternate; the table gives
// each side's median and the ratios of the medians, and the load of
// /proc/loadavg at the start and the end. Needs a display (run it
// under xvfb-run) and runs the engine in the application's own main loop.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchsupport.h"
#include "page/downloadprogress.h"
#include "testsupport/pythonwebserver.h"
#include "page/webwindow.h"
#include "pagebench.h"
#include "webcontrol/webcontrol.h"
#include "webcontrol/webevents.h"

namespace {

int64_t size = (int64_t(1) << 31) + 12345;
// Beside other load one download through the engine takes from 25 to 70 s
// on either side, round by round; three rounds left the ratio of the two
// medians anywhere from 0.8 to 1.4.
int rounds = 5;

using bench::median;

DownloadProgress* progressOf(wxWindow* window) {
  for (wxWindow* child : window->GetChildren())
    if (auto* dialog = dynamic_cast<DownloadProgress*>(child)) return dialog;
  return nullptr;
}

// One download through the browser window; seconds from the load to the
// dialog's finish, or -1.
double throughWindow(WebWindow* window, const PythonWebServer& web, const wxString& target, int round) {
  const double start = pagebench::nowMs();
  window->openUrl(web.url("/big.bin?name=ours" + std::to_string(round) + "&size=" + std::to_string(size)));
  DownloadProgress* dialog = nullptr;
  const bool done = pagebench::pumpUntil(
      [&] {
        dialog = progressOf(window);
        return dialog && dialog->isFinished();
      },
      600000);
  const double seconds = (pagebench::nowMs() - start) / 1000;
  if (dialog) dialog->Destroy();
  wxRemoveFile(target);
  pagebench::pumpFor(50);
  return done ? seconds : -1;
}

// The engine alone: the same download into a bare browser control whose
// listener only waits for the end (what WebKitGTK costs without our window).
double throughEngine(wxFrame* frame, WebControl* control, const PythonWebServer& web, const wxString& target,
                     int round) {
  struct EndListener : WebProgressListener {
    bool ended = false;
    void onFinished() override { ended = true; }
    void onFailed(const wxString&) override { ended = true; }
  } listener;
  auto onDownload = [&](WebEvent& event) {
    event.SetDownloadTarget(target);
    event.SetDownloadListener(&listener);
    event.SetDownloadAction(WEB_DOWNLOAD_SAVE_TO_PATH);
  };
  frame->Bind(WEB_EVT_INIT_DOWNLOAD, onDownload);
  const double start = pagebench::nowMs();
  control->OpenURI(web.url("/big.bin?name=engine" + std::to_string(round) + "&size=" + std::to_string(size)));
  const bool done = pagebench::pumpUntil([&] { return listener.ended; }, 600000);
  const double seconds = (pagebench::nowMs() - start) / 1000;
  frame->Unbind(WEB_EVT_INIT_DOWNLOAD, onDownload);
  wxRemoveFile(target);
  return done ? seconds : -1;
}

double throughCurl(const PythonWebServer& web, const std::string& output, int round) {
  const double start = pagebench::nowMs();
  runCommand({"curl", "-s", "-o", output,
              web.url("/big.bin?name=curl" + std::to_string(round) + "&size=" + std::to_string(size))});
  const double seconds = (pagebench::nowMs() - start) / 1000;
  if (output != "/dev/null") std::remove(output.c_str());
  return seconds;
}

int run() {
  std::printf("load at start: %s\n", bench::loadLine().c_str());
  std::fflush(stdout);
  pagebench::Environment environment("bench-download");
  PythonWebServer web;
  if (!web.running()) {
    std::fprintf(stderr, "the web server did not start\n");
    return 1;
  }
  const wxString target = environment.file("big.bin");
  WebWindow::savePathAsker() = [&](wxWindow*, const wxString&) { return target; };
  auto* window = new WebWindow(nullptr, 0, nullptr, wxPoint(0, 0), wxSize(600, 400));
  window->Show();
  auto* bare = new wxFrame(nullptr, wxID_ANY, "engine", wxPoint(620, 0), wxSize(400, 300));
  auto* control = new WebControl(bare, wxID_ANY);
  bare->Show();
  std::vector<double> ours, engine, curlNull, curlFile;
  for (int round = 0; round < rounds; ++round) {
    // The window and the bare control take turns at going first.
    if (round % 2) {
      engine.push_back(throughEngine(bare, control, web, target, round));
      ours.push_back(throughWindow(window, web, target, round));
    } else {
      ours.push_back(throughWindow(window, web, target, round));
      engine.push_back(throughEngine(bare, control, web, target, round));
    }
    curlNull.push_back(throughCurl(web, "/dev/null", round));
    curlFile.push_back(throughCurl(web, environment.folder + "/curl.bin", round));
    std::fprintf(stderr,
                 "round %d: window %.2f s, engine %.2f s, curl -o /dev/null %.2f s, curl -o file %.2f s\n",
                 round + 1, ours.back(), engine.back(), curlNull.back(), curlFile.back());
  }
  window->Destroy();
  bare->Destroy();
  const double mib = double(size) / (1 << 20);
  const auto row = [&](const char* name, double seconds) {
    std::printf("%-34s %8.2f s %9.1f MiB/s\n", name, seconds, mib / seconds);
  };
  std::printf("Download of %lld bytes from loopback, medians of %d alternating rounds\n", (long long)size,
              rounds);
  row("browser window, listener, dialog", median(ours));
  row("bare browser control", median(engine));
  row("curl -o /dev/null", median(curlNull));
  row("curl -o FILE", median(curlFile));
  std::printf("ratio window / curl -o /dev/null: %.2f\n", median(ours) / median(curlNull));
  std::printf("ratio window / curl -o FILE:      %.2f\n", median(ours) / median(curlFile));
  std::printf("ratio window / bare control:      %.2f\n", median(ours) / median(engine));
  std::printf("load at end: %s\n", bench::loadLine().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) size = std::atoll(argv[1]);
  if (argc > 2) rounds = std::max(1, std::atoi(argv[2]));
  return pagebench::runInMainLoop(argc, argv, "bench-download-profile", run);
}
