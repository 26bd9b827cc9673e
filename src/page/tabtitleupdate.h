// The record a page posts with window command 1417 to set its tab's title
// and icon; the poster allocates it, the main window applies and deletes it.
#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>
#include <wx/window.h>

struct TabTitleUpdate {
  wxWindow* page = nullptr;  // the TabPage whose tab is meant
  wxString title;            // empty: the tab keeps its title
  wxBitmap icon;             // always applied; a null bitmap removes the icon
};
