#include "app/updatepasswatch.h"

#include <wx/event.h>
#include <wx/eventfilter.h>

#include "app/model/updatepass.h"

namespace UpdatePass {
namespace {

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
