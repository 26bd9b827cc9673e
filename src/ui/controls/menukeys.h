#pragma once
// A key shown beside a menu entry, as GNOME's programs show a shortcut,
// for a key that something else than the menu answers (a window's or a
// control's own key handler, the page's editor): the entry shows it and
// installs no shortcut of its own, which would run the command a second time.
#include <wx/menuitem.h>

// Takes every shortcut off the entry, the toolkit's stock ones too.
void removeMenuShortcuts(wxMenuItem* item);
// Shows the key (a toolkit key code: letters upper case, digits, F-keys,
// Delete, Insert; with wxMOD_CONTROL, wxMOD_SHIFT and wxMOD_ALT) beside the
// entry, and takes its shortcuts off it.
void showKeyBesideEntry(wxMenuItem* item, int keyCode, int modifiers);
