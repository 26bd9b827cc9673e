#include "ui/controls/colourpopup.h"

#include <wx/colordlg.h>
#include <wx/dcclient.h>
#include <wx/weakref.h>

#include "core/inipropsimple.h"
#include "ui/controls/workarea.h"
#include "ui/model/colourgrid.h"

namespace {

wxColour toolkitColour(const RgbColour& c) { return wxColour(c.red, c.green, c.blue); }

void drawRect(wxDC& dc, const GridRect& r) { dc.DrawRectangle(r.x, r.y, r.width, r.height); }

// Hands `colour` to `target` at once; the handler takes the colour over.
void sendColour(wxWindow* target, int commandId, const wxColour& colour) {
  wxCommandEvent event(wxEVT_MENU, commandId);
  auto* payload = new wxColour(colour);
  event.SetClientData(payload);
  event.SetEventObject(target);
  if (!target->GetEventHandler()->ProcessEvent(event)) delete payload;  // nobody took it
}

}  // namespace

// ---- ColourPanel

// clang-format off
wxBEGIN_EVENT_TABLE(ColourPanel, wxPanel)
  EVT_PAINT(ColourPanel::onPaint)
  EVT_MOTION(ColourPanel::onMotion)
  EVT_LEAVE_WINDOW(ColourPanel::onLeave)
  EVT_LEFT_DOWN(ColourPanel::onLeftDown)
wxEND_EVENT_TABLE()
// clang-format on

ColourPanel::ColourPanel(ColourPopupMenu* popup, const wxColour& colour)
    : wxPanel(popup, wxID_ANY, wxDefaultPosition, wxSize(kColourPanelWidth, kColourPanelHeight),
              wxBORDER_NONE | wxTAB_TRAVERSAL, "panel"),
      colour(colour),
      popup(popup) {
  // An explicit colour, so that the hover frame can be its exact inverse.
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU));
}

ColourPanel::~ColourPanel() {}

int ColourPanel::hitTest(int x, int y) const { return colourGridHitTest(x, y); }

void ColourPanel::onPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const wxPen outline(wxColour(200, 200, 200), 1, wxPENSTYLE_SOLID);
  const wxBrush rowFill(wxColour(204, 255, 255));
  wxFont small = dc.GetFont();
  small.SetPointSize(8);
  dc.SetFont(small);
  dc.SetPen(outline);

  dc.SetBrush(rowFill);
  drawRect(dc, kDefaultRowRect);
  dc.SetBrush(colour.IsOk() ? wxBrush(colour) : *wxTRANSPARENT_BRUSH);
  drawRect(dc, kDefaultSwatchRect);
  dc.DrawText(constantText("col.Default"), kColourDefaultLabelX, kColourDefaultLabelY);
  for (int i = 0; i < 40; ++i) {
    dc.SetBrush(wxBrush(toolkitColour(colourPalette[i])));
    drawRect(dc, colourSwatchRect(i));
  }
  dc.SetBrush(rowFill);
  drawRect(dc, kMoreRowRect);
  dc.DrawText(constantText("col.MoreColours"), kColourMoreLabelX, kColourMoreLabelY);

  // The hover frame is the inverse of the panel's background it lies on.
  // (It is drawn here rather than with an inverting raster operation on a
  // client drawing context, which GTK 3 does not offer.)
  if (hoverIndex >= 0) {
    wxColour back = GetBackgroundColour();
    dc.SetPen(wxPen(wxColour(255 - back.Red(), 255 - back.Green(), 255 - back.Blue()), 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    drawRect(dc, colourHoverFrame(hoverIndex));
  }
}

void ColourPanel::setHover(int index) {
  if (index < 0) index = -1;
  if (index == hoverIndex) return;
  for (int i : {hoverIndex, index})
    if (i >= 0) {
      GridRect r = colourHoverFrame(i);
      RefreshRect(wxRect(r.x, r.y, r.width, r.height));
    }
  hoverIndex = index;
  Update();
}

void ColourPanel::onMotion(wxMouseEvent& event) { setHover(hitTest(event.GetX(), event.GetY())); }

void ColourPanel::onLeave(wxMouseEvent&) { setHover(-1); }

void ColourPanel::onLeftDown(wxMouseEvent& event) {
  int i = hitTest(event.GetX(), event.GetY());
  if (i == kColourOutside)
    popup->dismiss();
  else if (i == kColourDefaultRow)
    deliver(colour);
  else if (i == kColourMoreRow)
    chooseMoreColours();
  else
    deliver(toolkitColour(colourPalette[i]));
}

void ColourPanel::deliver(const wxColour& chosen) {
  wxWeakRef<wxWindow> to = target;
  const int id = commandId;
  popup->dismiss();
  if (chosen.IsOk() && to) sendColour(to, id, chosen);
}

void ColourPanel::chooseMoreColours() {
  // The popup may be deleted while the colour dialog's loop runs (its
  // dismissal is done when the loop is idle): everything needed afterwards is
  // copied first, and nothing of the popup is touched after the dialog.
  const wxColour initial = colour;
  wxWeakRef<wxWindow> to = target;
  const int id = commandId;
  wxWindow* owner = popup->GetParent();
  popup->dismiss();
  const wxColour chosen = wxGetColourFromUser(owner, initial);  // invalid when cancelled
  if (chosen.IsOk() && to) sendColour(to, id, chosen);
}

// ---- ColourPopupMenu
//
// Losing the focus is the toolkit's transient popup's to handle: it dismisses
// the popup when the application is deactivated or a click lands outside
// (OnDismiss). A popup on GTK never holds the keyboard focus itself, so focus
// events of its own would end it the moment it opened.

ColourPopupMenu::ColourPopupMenu(wxWindow* parent, int commandId, const wxColour& colour, wxWindow* target,
                                 const wxPoint& position)
    : wxPopupTransientWindow(parent, wxBORDER_SIMPLE) {
  panel = new ColourPanel(this, colour);
  panel->target = target ? target : parent;
  panel->commandId = commandId;
  wxPoint at = position != wxDefaultPosition ? position : wxGetMousePosition() + wxPoint(0, 5);
  Move(at);
  SetSize(kColourPanelWidth, kColourPanelHeight);
  keepInsideWorkArea(this);
  Popup();
}

ColourPopupMenu::~ColourPopupMenu() {}

void ColourPopupMenu::dismiss() {
  if (dismissed) return;
  Dismiss();
  scheduleDeletion();
}

void ColourPopupMenu::OnDismiss() { scheduleDeletion(); }

void ColourPopupMenu::scheduleDeletion() {
  if (dismissed) return;
  dismissed = true;
  wxTheApp->ScheduleForDestruction(this);
}
