// The main window's command routing, against the toolkit's own costs in the
// same run. Needs a display: run it under xvfb-run. A plain driver: it
// prints a table of medians over alternating rounds.
//
//   xvfb-run -a ./bench_menus [rounds=21]
//
// 1. One update-UI pass over the menu bar and the main toolbar (the menus'
//    update requests and the toolbar's idle requests) of a main window with
//    a document and 20 tabs, against the same pass over a frame with the same
//    menus and tools whose update-UI handlers are empty.
// 2. 10,000 commands posted from another thread (as the page server's
//    connection threads post them) and handled in order by the main window,
//    against the toolkit's queue carrying 10,000 empty events from a thread
//    to an empty handler.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/wx.h>

#include "benchsupport.h"
#include "app/menucommandposter.h"
#include "app/mainframe.h"
#include "app/model/commandtable.h"
#include "pagebench.h"
#include "store/windowcommand.h"
#include "ui/controls/imagearchive.h"
#include "ui/controls/toolbarbuilder.h"

namespace {

using pagebench::nowMs;
using pagebench::pumpUntil;

int rounds = 21;
constexpr int passesPerRound = 50;
constexpr int commandCount = 10000;

using bench::median;

// The menus and tools of the main window with update-UI handlers that do nothing.
class PeerFrame : public wxFrame {
 public:
  PeerFrame() : wxFrame(nullptr, wxID_ANY, "peer", wxPoint(0, 0), wxSize(1000, 700)) {
    wxMenu* menus[8];
    for (wxMenu*& menu : menus) menu = new wxMenu;
    for (const Menus::Entry& entry : Menus::menuEntries()) {
      wxMenu* menu = menus[entry.menu];
      switch (entry.kind) {
        case Menus::Kind::separator: menu->AppendSeparator(); break;
        case Menus::Kind::check: menu->AppendCheckItem(entry.id, entry.key); break;
        case Menus::Kind::radio: menu->AppendRadioItem(entry.id, entry.key); break;
        case Menus::Kind::submenu: menu->Append(entry.id, entry.key, new wxMenu); break;
        case Menus::Kind::normal: menu->Append(entry.id, entry.key); break;
      }
    }
    auto* bar = new wxMenuBar;
    for (size_t i = 0; i < 8; ++i) bar->Append(menus[i], Menus::menuTitles()[i]);
    SetMenuBar(bar);
    std::vector<ToolbarItem> items;
    for (const Menus::Tool& tool : Menus::mainTools())
      items.push_back(ToolbarItem{tool.id, tool.image, tool.toggle, tool.tipKey});
    ImageArchive images(dataFolder + "toolbar.zip");
    const auto layout = Menus::defaultToolbarLayout();
    const int margins[4] = {5, 5, 2, 2};
    // Its own name: the main window's stored layout stays as it is.
    tools =
        ToolbarBuilder(this, images, items, "peertoolbar", layout.data(), int(layout.size()), 0, margins, 2)
            .toolbar;
    for (int id : Menus::updateUiIds())
      Bind(
          wxEVT_UPDATE_UI, [](wxUpdateUIEvent&) {}, id);
    for (const Menus::Tool& tool : Menus::mainTools())
      Bind(
          wxEVT_UPDATE_UI, [](wxUpdateUIEvent&) {}, tool.id);
  }
  wxAuiToolBar* tools = nullptr;
};

// One pass as the toolkit makes it: every menu's update requests (sent as a
// menu opens), then an idle round's: the window's idle event, the toolbar's
// requests (sent from its internal idle handling) and its idle event.
void updatePass(wxFrame* frame, wxAuiToolBar* tools) {
  frame->DoMenuUpdates();
  wxIdleEvent idle;
  frame->ProcessWindowEvent(idle);
  tools->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
  tools->ProcessWindowEvent(idle);
}

double timePasses(wxFrame* frame, wxAuiToolBar* tools) {
  const double start = nowMs();
  for (int i = 0; i < passesPerRound; ++i) updatePass(frame, tools);
  return (nowMs() - start) * 1000.0 / passesPerRound;  // microseconds per pass
}

int run() {
  pagebench::Environment env("bench-menus");
  env.newDocument("menus.vesk");
  if (!env.serve()) return 1;
  setWindowCommandPoster(postMenuCommand);

  auto* window = new MainFrame("bench", wxPoint(0, 0), wxSize(1000, 700));
  window->Show();
  window->openDocument(wxString());
  while (window->notebook()->GetPageCount() < 20) window->newTab(false);
  auto* peer = new PeerFrame;
  peer->Show();
  pagebench::pumpFor(1000);

  std::vector<double> ours, theirs;
  for (int r = 0; r < rounds; ++r) {
    // Alternating which goes first, so that neither always meets a warm cache.
    if (r % 2) {
      ours.push_back(timePasses(window, window->mainTools()));
      theirs.push_back(timePasses(peer, peer->tools));
    } else {
      theirs.push_back(timePasses(peer, peer->tools));
      ours.push_back(timePasses(window, window->mainTools()));
    }
  }

  // Posted commands: "go to node" for nodes the document does not hold (the
  // handler looks each up and stops), recorded in arrival order.
  std::vector<int> seen;
  seen.reserve(commandCount);
  window->Bind(
      wxEVT_MENU,
      [&](wxCommandEvent& event) {
        seen.push_back(std::atoi(event.GetString().AfterFirst('/').mb_str()));
        event.Skip();
      },
      cmd::gotoLink);
  wxEvtHandler empty;
  int emptySeen = 0;
  empty.Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++emptySeen; });

  std::vector<double> postedOurs, postedTheirs;
  bool inOrder = true;
  for (int r = 0; r < std::max(3, rounds / 3); ++r) {
    seen.clear();
    double start = nowMs();
    std::thread poster([&] {
      for (int i = 0; i < commandCount; ++i) {
        WindowCommand command;
        command.id = cmd::gotoLink;
        command.text = wxString::Format("1/%d", 1000000 + i);
        postWindowCommand(window, command);
      }
    });
    pumpUntil(
        [&] {
          wxTheApp->ProcessPendingEvents();
          return seen.size() == size_t(commandCount);
        },
        120000);
    poster.join();
    postedOurs.push_back(nowMs() - start);
    for (int i = 0; i < commandCount && inOrder; ++i)
      inOrder = size_t(i) < seen.size() && seen[i] == 1000000 + i;

    emptySeen = 0;
    start = nowMs();
    std::thread emptyPoster([&] {
      for (int i = 0; i < commandCount; ++i) wxQueueEvent(&empty, new wxCommandEvent(wxEVT_MENU, 1));
    });
    pumpUntil(
        [&] {
          wxTheApp->ProcessPendingEvents();
          return emptySeen == commandCount;
        },
        120000);
    emptyPoster.join();
    postedTheirs.push_back(nowMs() - start);
  }

  const double a = median(ours), b = median(theirs);
  const double c = median(postedOurs), d = median(postedTheirs);
  std::printf("%-58s %12s %12s %8s\n", "", "Quenvel", "peer", "ratio");
  std::printf("%-58s %10.1f us %10.1f us %8.2f\n", "update-UI pass, menu bar + toolbar, 20 tabs (median)", a,
              b, a / b);
  std::printf("%-58s %10.1f ms %10.1f ms %8.2f\n", "10,000 posted commands, thread to handled (median)", c, d,
              c / d);
  std::printf("posted commands handled in order: %s\n", inOrder ? "yes" : "NO");
  peer->Destroy();
  window->Destroy();
  pagebench::pumpFor(200);
  return inOrder ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) rounds = std::max(3, std::atoi(argv[1]));
  return pagebench::runInMainLoop(argc, argv, "bench-menus-profile", run);
}
