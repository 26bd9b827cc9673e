/*
 * Reads the monitor's work area and the window's screen rectangle, lets placeInsideArea work out
 * the fitting rectangle, and applies only what differs, size before position.
 */
#include "ui/controls/workarea.h"

#include <wx/display.h>
#include <wx/window.h>

#include "ui/model/dialoglayout.h"

void keepInsideWorkArea(wxWindow* window) {
  if (!window) return;
  int monitor = wxDisplay::GetFromWindow(window);
  if (monitor == wxNOT_FOUND && window->GetParent()) monitor = wxDisplay::GetFromWindow(window->GetParent());
  // With neither the window nor its parent on a monitor, display 0 serves.
  const wxRect area = wxDisplay(monitor == wxNOT_FOUND ? 0u : unsigned(monitor)).GetClientArea();
  const wxRect now = window->GetScreenRect();
  const ScreenRect placed =
      placeInsideArea({now.x, now.y, now.width, now.height}, {area.x, area.y, area.width, area.height});
  if (placed.width != now.width || placed.height != now.height) window->SetSize(placed.width, placed.height);
  if (placed.x != now.x || placed.y != now.y) window->Move(placed.x, placed.y);
}
