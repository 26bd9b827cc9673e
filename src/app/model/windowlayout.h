// What saving and restoring a main window's layout decide, without a
// window: which "window" value the settings and the document get when the
// window goes or its state is written, and what a document's stored value
// does to the window when it is opened (place, size, maximized, tabs and
// toolbar, and the pane sizes of the older layout that kept no pane texts).
#pragma once

#include <optional>

#include <wx/string.h>

#include "core/windowvalue.h"

namespace WindowLayout {

// Stored sizes smaller than these (a stray 400 x 400, a size of 0) are not
// worth restoring; a window then gets the default size.
inline constexpr int minWidth = 480, minHeight = 360, defaultWidth = 1000, defaultHeight = 700;
inline bool isUsableSize(int width, int height) { return width >= minWidth && height >= minHeight; }

// The window as it is now.
struct WindowNow {
  int x = 0, y = 0, width = 0, height = 0;
  bool maximized = false, minimized = false;
  bool tabsShown = false;     // the tab strip is at least 2 pixels high
  bool toolbarShown = false;  // the pane "maintoolbar" is shown
};

// Whether a window that goes stores its layout into "settings.ini": not
// while maximized or minimized (the size from before is kept).
bool storesSettingsLayout(const WindowNow& now);
// The settings' "window" for the window now (the document-only places 0);
// none when `stored` holds all nine values and they are the same.
std::optional<WindowValue> settingsWindowValue(const WindowValue& stored, const WindowNow& now);

// Whether writing the window state into the document writes its layout:
// not while minimized, not when "currentWinPosSizeOnOpen" keeps the window's
// own layout, and only when the 1st flag of "save" is '1'.
bool storesDocumentLayout(const WindowNow& now, bool keepsOwnLayout, wxChar layoutFlag);
// The document's "window" for the window now, carrying over the older
// layout's pane sizes; none when it would not change. A window maximized
// since the value was stored keeps the place and size from before, so that
// restoring finds them.
std::optional<WindowValue> documentWindowValue(const WindowValue& stored, const WindowNow& now);

// What a document's stored "window" does to the window that opens it.
struct Restore {
  int x = 0, y = 0;                  // the place, kept on the display
  std::optional<int> width, height;  // the size, when it is worth restoring
  std::optional<bool> maximized;
  std::optional<bool> tabsShown, toolbarShown;
};
// None when the value holds nothing.
std::optional<Restore> restoreFromDocument(const WindowValue& stored, int displayWidth, int displayHeight);

// The tree and group panes of a document of the older layout (no pane
// texts), for a window `windowWidth` wide.
struct PaneSize {
  bool shown = false;
  int width = 0, height = 0;
};
struct OlderPanes {
  PaneSize tree, group;
};
OlderPanes olderLayoutPanes(const WindowValue& stored, int windowWidth);

}  // namespace WindowLayout
