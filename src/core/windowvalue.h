// The value "window" that the settings and each document keep for a main
// window: nine integers joined by commas.
#pragma once

#include <cstddef>
#include <vector>

struct WindowValue {
  static constexpr size_t kCount = 9;

  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  // The tree pane's width and the group pane's height of the older layout
  // (documents only): the settings write 0, a document carries them over.
  int treeWidth = 0;
  int maximized = 0;  // 1 when the window was maximized (documents only)
  int groupHeight = 0;
  int tabsShown = 0;     // 1 when the notebook's tab strip was shown
  int toolbarShown = 0;  // 1 when the main toolbar was shown
  // How many values the stored text held; the places beyond them keep the
  // defaults above.
  size_t stored = 0;

  // The first nine of `values` in order.
  static WindowValue fromInts(const std::vector<int>& values);
  // All nine values in order.
  std::vector<int> toInts() const;

  bool holds(size_t count) const { return stored >= count; }
  bool holdsAll() const { return holds(kCount); }
  // The nine values are the same (how many were stored does not count).
  bool operator==(const WindowValue& other) const { return toInts() == other.toInts(); }
};
