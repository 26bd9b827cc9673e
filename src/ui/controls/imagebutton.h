// A flat button that shows only a bitmap (another one while disabled) and
// reports a click, on button release, by queueing a button event to its
// parent with integer value 1 and the click's x inside the button as its
// extra long. It starts enabled but not active: clicks are ignored until the
// owner calls setActive(true) or Enable(true).
#pragma once

#include <wx/wx.h>

#include <wx/bitmap.h>
#include <wx/panel.h>

class ImageButton : public wxPanel {
 public:
  // Sized to the bitmap plus 2 pixels each way (2 by 2 for an invalid
  // bitmap). A null `disabledBitmap` reuses `bitmap`; an empty `tip` sets no
  // tool tip.
  ImageButton(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap, const wxString& tip,
              const wxBitmap* disabledBitmap);

  // Sets enabled and active together; disabling also drops the hand cursor.
  // The window itself stays enabled (it keeps its mouse events) and ignores
  // clicks by itself. Always returns true.
  bool Enable(bool enable = true) override;
  // Active when `active` and enabled; the cursor is the hand for true and
  // the default for false (also on a disabled button).
  void setActive(bool active);

  bool isActive() const { return active; }

 private:
  void onClick(wxMouseEvent& event);
  void onPaint(wxPaintEvent& event);

  wxBitmap bitmap;
  wxBitmap disabledBitmap;
  bool enabled = true;
  bool active = false;
  bool highlighted = false;  // nothing sets it: the highlight frame is never shown

  wxDECLARE_EVENT_TABLE();
};
