#include "ui/model/objectrows.h"

#include <gtest/gtest.h>

#include "testsupport/timezone.h"

namespace {

TEST(ObjectRows, CellTexts) {
  ScopedTimeZone zone("UTC-2");  // POSIX sign: two hours east
  ObjectFields png{12, "a.png", "image/png", "", "2024-01-31 22:30:00", 1234};
  ObjectFields pdf{13, "r.pdf", "application/pdf", "2023-06-01 10:00:00", "2024-02-01 08:00:00", 0};
  EXPECT_EQ(objectCellText(png, kColumnId, "--"), "12.png");
  EXPECT_EQ(objectCellText(pdf, kColumnId, "--"), "13.");
  EXPECT_EQ(objectCellText(png, kColumnName, "--"), "a.png");
  EXPECT_EQ(objectCellText(png, kColumnType, "--"), "image/png");
  EXPECT_EQ(objectCellText(png, kColumnTime, "--"), "2024-02-01 00:30:00");  // the creation time, local
  EXPECT_EQ(objectCellText(pdf, kColumnTime, "--"), "2023-06-01 12:00:00");  // the file time
  EXPECT_EQ(objectCellText(png, kColumnBytes, "--"), "1234");
  EXPECT_EQ(objectCellText(pdf, kColumnBytes, "--"), "0");
  EXPECT_EQ(objectCellText(png, kColumnSize, previewSizeText(-1, -1)), "W-1 H-1");
  EXPECT_EQ(objectCellText(png, 6, "--"), "");
  EXPECT_EQ(localTimeOf("not a time"), "not a time");
}

TEST(ObjectRows, SortingByEachColumn) {
  std::vector<ObjectFields> rows = {
      {30, "b.png", "image/png", "2020-01-01 00:00:00", "2024-03-01 00:00:00", 900},
      {4, "B.png", "image/gif", "", "2024-01-01 00:00:00", 10000},
      {200, "a.png", "image/jpeg", "2030-01-01 00:00:00", "2024-02-01 00:00:00", 80},
  };
  struct Case {
    int column;
    std::vector<size_t> order;
  } cases[] = {
      {kColumnId, {1, 0, 2}},                               // as numbers, not texts
      {kColumnName, {1, 2, 0}},                             // code units: "B" before "a"
      {kColumnType, {1, 2, 0}},  {kColumnTime, {1, 2, 0}},  // the creation time, whatever the column shows
      {kColumnBytes, {2, 0, 1}}, {kColumnSize, {0, 1, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(sortedRowOrder(rows, c.column), c.order) << c.column;
}

TEST(ObjectRows, ExportCopiesOrConverts) {
  struct Case {
    const char *target, *object;
    bool copy;
    ImageBitmapType image;
  } cases[] = {
      {"image/png", "image/png", true, ImageBitmapType::PNG},
      {"image/jpeg", "image/png", false, ImageBitmapType::JPEG},
      {"image/jpeg", "application/jpg", true, ImageBitmapType::JPEG},  // one image kind
      {"text/plain", "image/png", false, ImageBitmapType::Invalid},    // "obj.typeErr" once it decodes
      {"text/plain", "application/pdf", true, ImageBitmapType::Invalid},
      {"image/png", "application/pdf", false, ImageBitmapType::PNG},  // nothing when it does not decode
  };
  for (const Case& c : cases) {
    ExportPlan plan = exportPlanFor(c.target, c.object);
    EXPECT_EQ(plan.copyBytes, c.copy) << c.target << " " << c.object;
    EXPECT_EQ(plan.targetImage, c.image) << c.target << " " << c.object;
  }
}

}  // namespace
