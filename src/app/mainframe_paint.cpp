// What the main window's paints cost: its default look kept, and the pane
// manager's drawing left out where the panes cover the paint.
#include <wx/dcclient.h>
#include <wx/region.h>

#include "app/mainframe.h"

wxVisualAttributes MainFrame::GetDefaultAttributes() const {
  if (!defaultLook) defaultLook = wxFrame::GetDefaultAttributes();
  return *defaultLook;
}

void MainFrame::onSysColourChanged(wxSysColourChangedEvent& event) {
  defaultLook.reset();
  event.Skip();
}

// The window is painted under a pane whenever the pane is drawn again (a
// page's every frame, a tool row, the tree's selection), and each paint of
// the window has the manager draw all its captions, borders and sashes. A
// paint whose region lies within the shown panes has nothing of them to
// show; any other drawing (a paint that reaches a caption or a sash, the
// manager's own updates) goes on to the manager.
void MainFrame::onRender(wxAuiManagerEvent& event) {
  wxRegion rest = GetUpdateRegion();
  if (!dynamic_cast<wxPaintDC*>(event.GetDC()) || rest.IsEmpty()) {
    event.Skip();
    return;
  }
  for (wxWindow* child : GetChildren())
    if (child->IsShown() && !child->IsTopLevel()) rest.Subtract(child->GetRect());
  if (!rest.IsEmpty()) event.Skip();
}
