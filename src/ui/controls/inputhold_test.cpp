#include "ui/controls/inputhold.h"

#include <atomic>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include "testsupport/window/guitest.h"

namespace {

// Key presses that reach the program, and whether the work had ended by then.
struct KeysSeen : wxEventFilter {
  const std::atomic<bool>& workDone;
  int early = 0, late = 0;
  explicit KeysSeen(const std::atomic<bool>& done) : workDone(done) { wxEvtHandler::AddFilter(this); }
  ~KeysSeen() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_KEY_DOWN) ++(workDone ? late : early);
    return Event_Skip;
  }
};

gboolean countRound(gpointer rounds) {
  ++*static_cast<std::atomic<int>*>(rounds);
  return G_SOURCE_CONTINUE;
}

// A key typed while the work runs waits for it, while the main loop's other
// sources (the browser engine's messages are such) keep being handled: the
// work waits for rounds of a timer that only the main loop runs.
TEST(InputHoldTest, TheWorkRunsAsideWhileTheLoopRunsAndKeysWait) {
  wxFrame frame(nullptr, wxID_ANY, "hold");
  auto* text = new wxTextCtrl(&frame, wxID_ANY);
  frame.Show();
  ASSERT_TRUE(pumpUntil([&] { return frame.IsShownOnScreen(); }));
  wxUIActionSimulator sim;
  sim.MouseMove(text->GetScreenRect().GetLeftTop() + wxPoint(4, 4));
  text->SetFocus();
  guitest::pump();

  std::atomic<bool> workDone{false};
  KeysSeen keys(workDone);
  std::atomic<int> rounds{0};
  const guint timer = g_timeout_add(1, countRound, &rounds);
  // The press is in the program's queue before the wait starts.
  sim.Char('q');
  gdk_display_sync(gdk_display_get_default());
  const std::thread::id gui = std::this_thread::get_id();
  std::thread::id worker;
  bool loopRan = false;
  runHoldingInput([&] {
    worker = std::this_thread::get_id();
    const int start = rounds;
    const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    while (rounds < start + 20 && g_get_monotonic_time() < deadline) g_usleep(1000);
    loopRan = rounds >= start + 20;
    workDone = true;
  });
  g_source_remove(timer);
  EXPECT_NE(worker, gui);
  EXPECT_TRUE(loopRan) << "the main loop stood still during the work";
  EXPECT_EQ(keys.early, 0) << "a key was handled during the work";
  EXPECT_TRUE(pumpUntil([&] { return keys.late > 0; })) << "the key held back never arrived";
  EXPECT_TRUE(pumpUntil([&] { return text->GetValue() == "q"; })) << text->GetValue();

  // What the work throws reaches the caller.
  EXPECT_THROW(runHoldingInput([] { throw std::runtime_error("bad file"); }), std::runtime_error);
}

}  // namespace
