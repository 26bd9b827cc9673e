// The colour popup of the editor's colour buttons and the tree's colour
// commands: a default row with the caller's colour, a grid of the 40 palette
// colours (ui/model/colourgrid.h) and a more-colours row that opens the
// toolkit's colour chooser. The choice reaches the target at once as a menu
// command event with the caller's id and a new wxColour as client data, which
// the receiving handler deletes (and must not skip).
#pragma once

#include <wx/wx.h>

#include <wx/popupwin.h>

class ColourPopupMenu;

class ColourPanel : public wxPanel {
 public:
  ColourPanel(ColourPopupMenu* popup, const wxColour& colour);
  ~ColourPanel() override;

  // colourGridHitTest of a panel point: -1 outside, -2 the default row, -3
  // the more-colours row, else the palette index.
  int hitTest(int x, int y) const;

  wxColour colour;      // the caller's colour, chosen by the default row
  int hoverIndex = -1;  // the palette cell under the mouse, -1 for none
  wxWindow* target = nullptr;
  int commandId = 0;

 private:
  void onPaint(wxPaintEvent& event);
  void onMotion(wxMouseEvent& event);
  void onLeave(wxMouseEvent& event);
  void onLeftDown(wxMouseEvent& event);
  void setHover(int index);
  void chooseMoreColours();
  // Dismisses the popup, then hands a valid `chosen` to the target; nothing
  // of the popup is touched after the target's handler ran.
  void deliver(const wxColour& chosen);

  ColourPopupMenu* popup;
  wxDECLARE_EVENT_TABLE();
};

class ColourPopupMenu : public wxPopupTransientWindow {
 public:
  // Shows the popup (161 by 150) at `position`, or 5 pixels below the mouse
  // pointer for wxDefaultPosition; `target` null means `parent`. The popup
  // deletes itself after its first dismissal; the caller keeps no pointer.
  ColourPopupMenu(wxWindow* parent, int commandId, const wxColour& colour, wxWindow* target,
                  const wxPoint& position);
  ~ColourPopupMenu() override;

  // Hides the popup and schedules its deletion for when the event loop is
  // next idle; later calls do nothing more.
  void dismiss();

  ColourPanel* panel;

 protected:
  // The toolkit dismissed the popup itself (a click outside it).
  void OnDismiss() override;

 private:
  void scheduleDeletion();

  bool dismissed = false;
};
