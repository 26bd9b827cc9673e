#include "ui/controls/toolbarart.h"

#include <wx/settings.h>

#include "core/inipropsimple.h"

wxColour artColourFromSettings(bool normal) {
  RgbColour stored = settingsIni ? settingsIni->getColour(normal ? "c.toolbar" : "c.async") : RgbColour();
  if (stored.IsOk()) return wxColour(stored.red, stored.green, stored.blue);
  return normal ? wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE) : wxColour(92, 132, 255);
}

ToolbarArt::ToolbarArt() { setColourFromSettings(true); }

void ToolbarArt::setColourFromSettings(bool normal) { m_baseColour = artColourFromSettings(normal); }

TabArt::TabArt(const wxColour& colour) {
  m_baseColour = colour;
  m_baseColourPen = wxPen(colour, 1, wxPENSTYLE_SOLID);
  m_baseColourBrush = wxBrush(colour, wxBRUSHSTYLE_SOLID);
}

wxAuiTabArt* TabArt::Clone() {
  auto* art = new TabArt(m_baseColour);
  art->SetNormalFont(m_normalFont);
  art->SetSelectedFont(m_selectedFont);
  art->SetMeasuringFont(m_measuringFont);
  return art;
}
