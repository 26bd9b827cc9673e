#include "ui/controls/inputhold.h"

#include <atomic>
#include <exception>
#include <memory>
#include <thread>

#include <glib.h>
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>

namespace {

// The running loop, or one made for the wait when none runs (a test).
wxEventLoopBase* loopForWait(std::unique_ptr<wxEventLoopBase>& own) {
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  if (!loop && wxTheApp) {
    own.reset(wxTheApp->GetTraits()->CreateEventLoop());
    loop = own.get();
  }
  return loop;
}

// waitHoldingInput on `loop` (null: only the main context is run).
void waitOn(wxEventLoopBase* loop, const std::function<bool()>& done) {
  while (!done()) {
    if (!loop || loop->IsYielding()) {
      g_main_context_iteration(nullptr, TRUE);
      continue;
    }
    // Only the clipboard's own events are let through of the toolkit's; the
    // engine's messages are no toolkit events and are always handled.
    loop->YieldFor(wxEVT_CATEGORY_CLIPBOARD);
    if (!done()) g_usleep(500);
  }
}

}  // namespace

void waitHoldingInput(const std::function<bool()>& done) {
  std::unique_ptr<wxEventLoopBase> own;
  waitOn(loopForWait(own), done);
}

void runHoldingInput(const std::function<void()>& work) {
  std::unique_ptr<wxEventLoopBase> own;
  wxEventLoopBase* loop = loopForWait(own);
  // A nested wait that does not hold input back would let the user act on
  // what the work is changing: the work then runs here, blocking as before.
  if (!loop || loop->IsYielding()) {
    work();
    return;
  }
  std::atomic<bool> finished{false};
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    finished = true;
    g_main_context_wakeup(nullptr);
  });
  waitOn(loop, [&] { return finished.load(); });
  worker.join();
  if (failure) std::rethrow_exception(failure);
}
