/*
 * Decides which window geometry is saved, in the settings or in a document, and what a document's
 * saved value restores. The two stores... functions tell whether to save at all; the matching
 * value functions then return nothing when a complete stored value already equals the current
 * state. Restoring takes over fields only as far as the stored value holds them.
 */
#include "app/model/windowlayout.h"

#include <algorithm>

#include "core/strutil.h"

namespace WindowLayout {

// settingsWindowValue records no maximized state, so a maximized window's size would be stored as
// if it were the ordinary one.
bool storesSettingsLayout(const WindowNow& now) { return !now.maximized && !now.minimized; }

std::optional<WindowValue> settingsWindowValue(const WindowValue& stored, const WindowNow& now) {
  WindowValue fresh;
  fresh.x = now.x;
  fresh.y = now.y;
  fresh.width = now.width;
  fresh.height = now.height;
  fresh.tabsShown = now.tabsShown ? 1 : 0;
  fresh.toolbarShown = now.toolbarShown ? 1 : 0;
  if (stored.holdsAll() && stored == fresh) return std::nullopt;
  return fresh;
}

bool storesDocumentLayout(const WindowNow& now, bool keepsOwnLayout, wxChar layoutFlag) {
  return !now.minimized && !keepsOwnLayout && layoutFlag == '1';
}

std::optional<WindowValue> documentWindowValue(const WindowValue& stored, const WindowNow& now) {
  WindowValue fresh = stored;  // the older layout's pane sizes are carried over
  fresh.x = now.x;
  fresh.y = now.y;
  fresh.width = now.width;
  fresh.height = now.height;
  fresh.maximized = now.maximized ? 1 : 0;
  fresh.tabsShown = now.tabsShown ? 1 : 0;
  fresh.toolbarShown = now.toolbarShown ? 1 : 0;
  if (stored.holdsAll() && fresh == stored) return std::nullopt;
  // On the change to maximized the ordinary rectangle is kept: stored 800 by 600, now maximized at
  // 1920 by 1080, gives 800 by 600 with maximized set to 1.
  if (stored.holds(7) && stored.maximized == 0 && now.maximized) {
    fresh.x = stored.x;
    fresh.y = stored.y;
    fresh.width = stored.width;
    fresh.height = stored.height;
  }
  return fresh;
}

std::optional<Restore> restoreFromDocument(const WindowValue& stored, int displayWidth, int displayHeight) {
  if (!stored.holds(1)) return std::nullopt;
  Restore r;
  r.x = stored.x;
  r.y = stored.y;
  clampToScreen(r.x, r.y, displayWidth, displayHeight);
  // An unusable size leaves the defaults of Restore in place, while the position still applies.
  if (isUsableSize(stored.width, stored.height)) {
    r.width = stored.width;
    r.height = stored.height;
  }
  if (stored.holds(6) && (stored.maximized == 0 || stored.maximized == 1))
    r.maximized = stored.maximized == 1;
  if (stored.holdsAll()) {
    r.tabsShown = stored.tabsShown == 1;
    r.toolbarShown = stored.toolbarShown == 1;
  }
  return r;
}

// With a window 900 wide a hidden pane gets 300; with 450 the minimum of 200 applies. Stored sizes
// of 2 or less count as hidden.
OlderPanes olderLayoutPanes(const WindowValue& stored, int windowWidth) {
  // A hidden pane comes back a third of the window wide.
  const int hiddenWidth = std::max(200, windowWidth / 3);
  OlderPanes panes;
  panes.tree.shown = stored.treeWidth > 2;
  panes.tree.width = panes.tree.shown ? stored.treeWidth : hiddenWidth;
  panes.tree.height = 200;
  panes.group.shown = stored.holds(7) && stored.groupHeight >= 3;
  panes.group.width = panes.group.shown ? 200 : hiddenWidth;
  panes.group.height = panes.group.shown ? stored.groupHeight : 200;
  return panes;
}

}  // namespace WindowLayout
