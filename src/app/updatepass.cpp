#include "app/updatepass.h"

#include <atomic>

#include <wx/event.h>
#include <wx/eventfilter.h>

namespace UpdatePass {
namespace {

// Atomic: a handler may process an event on another thread than the GUI's.
std::atomic<uint64_t> passNumber{1};

class PassFilter : public wxEventFilter {
 public:
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() != wxEVT_UPDATE_UI) end();
    return Event_Skip;
  }
};

// The GUI thread alone makes and ends windows.
PassFilter* filter = nullptr;
int watches = 0;

}  // namespace

uint64_t current() { return passNumber.load(std::memory_order_relaxed); }

void end() { passNumber.fetch_add(1, std::memory_order_relaxed); }

Watch::Watch() {
  if (watches++ == 0) {
    filter = new PassFilter;
    wxEvtHandler::AddFilter(filter);
  }
}

Watch::~Watch() {
  if (--watches == 0) {
    wxEvtHandler::RemoveFilter(filter);
    delete filter;
    filter = nullptr;
    end();
  }
}

}  // namespace UpdatePass
