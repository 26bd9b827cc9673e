#include "ui/controls/imagebutton.h"

#include <wx/dcclient.h>

namespace {

const wxColour kHighlightColour(123, 189, 242);

}  // namespace

wxBEGIN_EVENT_TABLE(ImageButton, wxPanel)
EVT_LEFT_UP(ImageButton::onClick) EVT_PAINT(ImageButton::onPaint) wxEND_EVENT_TABLE()

ImageButton::ImageButton(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap, const wxString& tip,
                         const wxBitmap* disabledBitmap)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL, "panel"),
      bitmap(bitmap) {
  wxSize size = bitmap.IsOk() ? bitmap.GetSize() : wxSize(0, 0);
  size.IncBy(2);
  SetSize(size);
  SetMinSize(size);
  this->disabledBitmap = disabledBitmap ? *disabledBitmap : bitmap;
  if (!tip.empty()) SetToolTip(tip);
}

bool ImageButton::Enable(bool enable) {
  enabled = active = enable;
  if (!enable) SetCursor(wxNullCursor);
  Refresh(true);
  return true;
}

void ImageButton::setActive(bool makeActive) {
  active = enabled && makeActive;
  SetCursor(makeActive ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
}

void ImageButton::onClick(wxMouseEvent& event) {
  if (!active) return;
  wxCommandEvent click(wxEVT_BUTTON, GetId());
  click.SetEventObject(this);
  click.SetInt(1);
  click.SetExtraLong(event.GetX());
  wxQueueEvent(GetParent()->GetEventHandler(), click.Clone());
  Refresh();
}

void ImageButton::onPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  wxColour background = GetBackgroundColour();
  dc.SetBrush(wxBrush(background));
  dc.SetPen(wxPen(background, 0));
  dc.DrawRectangle(GetClientRect());
  if (bitmap.IsOk()) dc.DrawBitmap(enabled ? bitmap : disabledBitmap, 1, 1, true);
  if (enabled && highlighted) {
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(kHighlightColour, 1));
    dc.DrawRectangle(GetClientRect());
  }
}
