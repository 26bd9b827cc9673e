#include "app/tabnotebook.h"

// clang-format off
wxBEGIN_EVENT_TABLE(TabNotebook, wxAuiNotebook)
  EVT_SYS_COLOUR_CHANGED(TabNotebook::onSysColourChanged)
wxEND_EVENT_TABLE()
// clang-format on

wxVisualAttributes TabNotebook::GetDefaultAttributes() const {
  if (!defaultLook) defaultLook = wxAuiNotebook::GetDefaultAttributes();
  return *defaultLook;
}

void TabNotebook::onSysColourChanged(wxSysColourChangedEvent& event) {
  defaultLook.reset();
  event.Skip();
}

bool TabNotebook::relabelPage(size_t index, const wxString* caption, const wxBitmap* icon) {
  if (index >= GetPageCount()) return false;
  // The notebook keeps each page's label twice: in its own list and in the
  // tab row that shows the page.
  wxAuiNotebookPage& page = m_tabs.GetPage(index);
  if (caption) page.caption = *caption;
  if (icon) {
    page.bitmap = *icon;
    UpdateTabCtrlHeight();  // a taller icon makes a taller row
  }
  wxAuiTabCtrl* row = nullptr;
  int shownAt = 0;
  if (FindTab(page.window, &row, &shownAt)) {
    wxAuiNotebookPage& shown = row->GetPage(shownAt);
    if (caption) shown.caption = *caption;
    if (icon) shown.bitmap = *icon;
    row->Refresh();
  }
  return true;
}
