// The program's colours for AUI toolbars and tab notebooks: the toolkit's own
// drawing, from a base colour of the user settings instead of the system's.
#pragma once

#include <wx/wx.h>

#include <wx/aui/auibar.h>
#include <wx/aui/tabart.h>

// "c.toolbar" when `normal`, else "c.async" (settings, "RRGGBB"); when the
// setting is absent or empty, the system button-face colour for normal and
// RGB(92,132,255) for the alternate mode.
wxColour artColourFromSettings(bool normal);

class ToolbarArt : public wxAuiDefaultToolBarArt {
 public:
  // The default toolbar art with the normal-mode colour.
  ToolbarArt();
  ~ToolbarArt() override = default;
  // Sets the base colour from artColourFromSettings(normal); the caller
  // refreshes the toolbar.
  void setColourFromSettings(bool normal);
  const wxColour& baseColour() const { return m_baseColour; }
};

class TabArt : public wxAuiGenericTabArt {
 public:
  // The generic tab art with base colour, base pen (solid, width 1) and base
  // brush in `colour`; the active colour and the border pen stay the toolkit's.
  explicit TabArt(const wxColour& colour);
  // A TabArt of the same base colour and the same normal, selected and
  // measuring fonts; flags and sizes are not copied.
  wxAuiTabArt* Clone() override;
  const wxColour& baseColour() const { return m_baseColour; }
};
