#include "ui/model/toolbarlayout.h"

#include <gtest/gtest.h>

#include "core/inipropsimple.h"

namespace {

const int kMainDefault[] = {1, 2, 3, 4, 0, 5, 6, 7, 0, 9, 10, 0, 11, 12, 13, 14, 15, 16, 0, 17, 18};

TEST(ReadToolbarLayout, AbsentOrEmptyKeyStoresAndUsesTheDefault) {
  for (bool present : {false, true}) {
    IniPropSimple settings("");
    if (present) settings.set("maintoolbar", "");
    std::vector<int> layout = readToolbarLayout(settings, "maintoolbar", kMainDefault, 21);
    EXPECT_EQ(layout, std::vector<int>(std::begin(kMainDefault), std::end(kMainDefault)));
    EXPECT_EQ(settings.get("maintoolbar"), "1,2,3,4,0,5,6,7,0,9,10,0,11,12,13,14,15,16,0,17,18");
  }
}

TEST(ReadToolbarLayout, StoredListWinsAndIsLeftAlone) {
  IniPropSimple settings("");
  settings.set("maintoolbar", "8, 0, 1");
  EXPECT_EQ(readToolbarLayout(settings, "maintoolbar", kMainDefault, 21), (std::vector<int>{8, 0, 1}));
  EXPECT_EQ(settings.get("maintoolbar"), "8, 0, 1");
}

TEST(ToolbarElements, ToolsSeparatorsSpacers) {
  std::vector<ToolbarElement> e = toolbarElements({8, 0, 1, -20}, 18);
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0].kind, ToolbarElement::Tool);
  EXPECT_EQ(e[0].value, 7);
  EXPECT_EQ(e[1].kind, ToolbarElement::Separator);
  EXPECT_EQ(e[2].value, 0);
  EXPECT_EQ(e[3].kind, ToolbarElement::Spacer);
  EXPECT_EQ(e[3].value, 20);
}

TEST(ToolbarElements, NumbersBeyondTheTablePlaceNothing) {
  std::vector<ToolbarElement> e = toolbarElements({23, 22, 1000000, 1}, 22);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].value, 21);
  EXPECT_EQ(e[1].value, 0);
  EXPECT_TRUE(toolbarElements({1, 2}, 0).empty());
}

TEST(ToolbarElements, NotANumberReadsAsSeparator) {
  IniPropSimple settings("");
  settings.set("navtoolbar", "x,2");
  std::vector<ToolbarElement> e = toolbarElements(readToolbarLayout(settings, "navtoolbar", nullptr, 0), 9);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].kind, ToolbarElement::Separator);
  EXPECT_EQ(e[1].value, 1);
}

}  // namespace
