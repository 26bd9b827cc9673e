// The main window's notebook of tabs: a wxAuiNotebook whose tab captions and
// icons change with the next paint of the tab row, and whose default look is
// kept until the system colours change. The toolkit's own SetPageText and
// SetPageBitmap paint at once, and on GTK a paint at once is a paint of
// everything the window has pending: a click on the tree that relabels the
// tab paid for a second paint of the whole window. And the toolkit asks the
// theme for the notebook's default look (font and colours) three times at
// each of its paints, several a page load.
#pragma once

#include <optional>

#include <wx/aui/auibook.h>

class TabNotebook : public wxAuiNotebook {
 public:
  using wxAuiNotebook::wxAuiNotebook;

  // Gives the tab at `index` the caption and the icon that are not null;
  // false when there is no such tab.
  bool relabelPage(size_t index, const wxString* caption, const wxBitmap* icon);

  wxVisualAttributes GetDefaultAttributes() const override;

 private:
  void onSysColourChanged(wxSysColourChangedEvent& event);

  mutable std::optional<wxVisualAttributes> defaultLook;
  wxDECLARE_EVENT_TABLE();
};
