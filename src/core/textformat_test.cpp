#include "core/textformat.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatText, FillsThePlacesInOrderAndKeepsEveryOtherPercentSign) {
  struct Case {
    const char* format;
    std::vector<wxString> values;
    const char* expected;
  } cases[] = {
      {"Address: %s", {"http://a/?q=%d%n"}, "Address: http://a/?q=%d%n"},
      {"%s to %s", {"a", "b"}, "a to b"},
      {"%s and %s", {"only"}, "only and "},
      {"100%% of %s", {"x"}, "100% of x"},
      {"%d %x %", {"unused"}, "%d %x %"},
      {"no places", {"x"}, "no places"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatText(c.format, c.values), c.expected) << c.format;
}

}  // namespace
