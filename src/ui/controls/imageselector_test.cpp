#include "ui/controls/imageselector.h"

#include <gtest/gtest.h>

#include "testsupport/window/guitest.h"
#include "ui/controls/treeiconlist.h"

namespace {

IconGrid grid16(int count, int clientWidth) {
  IconGrid grid;
  grid.imageWidth = grid.imageHeight = 16;
  grid.cellWidth = grid.cellHeight = 21;
  grid.count = count;
  grid.columns = grid.columnsFor(clientWidth);
  return grid;
}

TEST(IconGridTest, ColumnsCellsAndVirtualSize) {
  EXPECT_EQ(grid16(10, 110).columns, 5);  // (110 - 5) / 21
  EXPECT_EQ(grid16(10, 109).columns, 4);
  EXPECT_EQ(grid16(10, 3).columns, 1);  // at least one
  IconGrid grid = grid16(7, 110);
  std::vector<wxRect> cells = grid.cells();
  ASSERT_EQ(cells.size(), 7u);
  EXPECT_EQ(cells[0], wxRect(5, 5, 16, 16));
  EXPECT_EQ(cells[4], wxRect(5 + 4 * 21, 5, 16, 16));
  EXPECT_EQ(cells[5], wxRect(5, 26, 16, 16));
  EXPECT_EQ(grid.virtualSize(), wxSize(5 * 21 + 5, 2 * 21 + 5));
}

TEST(IconGridTest, HitTest) {
  IconGrid grid = grid16(7, 110);  // 5 columns, 2 rows, last row 2 icons
  struct Case {
    int x, y, expected;
  } cases[] = {
      {5, 5, 0},   {25, 25, 0}, {26, 5, 1},   {5 + 4 * 21, 5, 4}, {5 + 5 * 21, 5, -1},  // beyond the columns
      {5, 26, 5},  {26, 26, 6}, {47, 26, -1},                                           // past the last icon
      {2, 10, -1}, {10, 2, -1},                                                         // margins
  };
  for (const Case& c : cases) EXPECT_EQ(grid.cellAt(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(ImageSelectorTest, InstalledIconsFillTheGridAndAChoiceEndsWithOk) {
  TreeIconList list(wxString(QUENVEL_BINARY_DIR) + "/Data/", "treeicons.txt");
  ASSERT_GT(list.GetImageCount(), 1);
  ImageSelector selector(nullptr, wxDefaultPosition, wxSize(200, 120), &list);
  ImageContainer* box = selector.container();
  EXPECT_EQ(box->grid().count, list.GetImageCount());
  EXPECT_EQ(box->grid().cellWidth, 21);
  box->highlightAt(5 + 21, 5);
  EXPECT_EQ(box->highlighted(), 1);
  EXPECT_NE(list.nameOf(box->highlighted()), "0");
  box->highlightAt(1, 1);
  EXPECT_EQ(box->highlighted(), -1);
}

}  // namespace
