#include "app/model/windowlayout.h"

#include <gtest/gtest.h>

namespace {

using WindowLayout::WindowNow;

WindowNow window(int x, int y, int width, int height) {
  WindowNow now;
  now.x = x;
  now.y = y;
  now.width = width;
  now.height = height;
  now.tabsShown = now.toolbarShown = true;
  return now;
}

TEST(WindowLayoutTest, TheSettingsTakeTheWindowOnlyWhenItChangedAndIsNeitherMaximizedNorMinimized) {
  const WindowNow now = window(10, 20, 800, 600);
  const auto first = WindowLayout::settingsWindowValue(WindowValue{}, now);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->toInts(), (std::vector<int>{10, 20, 800, 600, 0, 0, 0, 1, 1}));
  EXPECT_FALSE(WindowLayout::settingsWindowValue(WindowValue::fromInts(first->toInts()), now));
  // Eight stored values count as different even when they agree.
  EXPECT_TRUE(WindowLayout::settingsWindowValue(WindowValue::fromInts({10, 20, 800, 600, 0, 0, 0, 1}), now));
  WindowNow maximized = now, minimized = now;
  maximized.maximized = true;
  minimized.minimized = true;
  EXPECT_TRUE(WindowLayout::storesSettingsLayout(now));
  EXPECT_FALSE(WindowLayout::storesSettingsLayout(maximized));
  EXPECT_FALSE(WindowLayout::storesSettingsLayout(minimized));
}

TEST(WindowLayoutTest, TheDocumentKeepsTheSizeFromBeforeMaximizingAndTheOlderPaneSizes) {
  const WindowValue stored = WindowValue::fromInts({30, 40, 900, 700, 250, 0, 120, 1, 1});
  WindowNow now = window(0, 0, 1920, 1080);
  now.maximized = true;
  const auto value = WindowLayout::documentWindowValue(stored, now);
  ASSERT_TRUE(value);
  EXPECT_EQ(value->toInts(), (std::vector<int>{30, 40, 900, 700, 250, 1, 120, 1, 1}));
  // Unmaximized and moved: the new place, the older sizes still carried.
  const auto moved = WindowLayout::documentWindowValue(stored, window(5, 6, 900, 700));
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->toInts(), (std::vector<int>{5, 6, 900, 700, 250, 0, 120, 1, 1}));
  EXPECT_FALSE(WindowLayout::documentWindowValue(stored, window(30, 40, 900, 700))) << "unchanged";
  EXPECT_TRUE(WindowLayout::storesDocumentLayout(now, false, '1'));
  EXPECT_FALSE(WindowLayout::storesDocumentLayout(now, true, '1')) << "currentWinPosSizeOnOpen";
  EXPECT_FALSE(WindowLayout::storesDocumentLayout(now, false, '0'));
}

TEST(WindowLayoutTest, AStoredValueIsRestoredOnTheDisplayAndTinySizesAreNot) {
  EXPECT_FALSE(WindowLayout::restoreFromDocument(WindowValue{}, 1280, 1024));
  const auto full = WindowLayout::restoreFromDocument(
      WindowValue::fromInts({5000, 20, 800, 600, 0, 1, 0, 0, 1}), 1280, 1024);
  ASSERT_TRUE(full);
  EXPECT_LT(full->x, 1280) << "kept on the display";
  EXPECT_EQ(full->width, 800);
  EXPECT_EQ(full->maximized, true);
  EXPECT_EQ(full->tabsShown, false);
  EXPECT_EQ(full->toolbarShown, true);
  const auto tiny = WindowLayout::restoreFromDocument(WindowValue::fromInts({10, 10, 400, 400}), 1280, 1024);
  ASSERT_TRUE(tiny);
  EXPECT_FALSE(tiny->width);
  EXPECT_FALSE(tiny->maximized) << "not stored";
  EXPECT_FALSE(tiny->tabsShown) << "not stored";
}

TEST(WindowLayoutTest, OlderLayoutPanesShowWhenTheirSizesDo) {
  const auto shown =
      WindowLayout::olderLayoutPanes(WindowValue::fromInts({0, 0, 900, 700, 250, 0, 120}), 900);
  EXPECT_TRUE(shown.tree.shown);
  EXPECT_EQ(shown.tree.width, 250);
  EXPECT_TRUE(shown.group.shown);
  EXPECT_EQ(shown.group.height, 120);
  const auto hidden = WindowLayout::olderLayoutPanes(WindowValue::fromInts({0, 0, 900, 700, 2, 0}), 900);
  EXPECT_FALSE(hidden.tree.shown);
  EXPECT_EQ(hidden.tree.width, 300) << "a third of the window";
  EXPECT_FALSE(hidden.group.shown) << "no seventh value";
  EXPECT_EQ(WindowLayout::olderLayoutPanes(WindowValue{}, 300).group.width, 200);
}

}  // namespace
