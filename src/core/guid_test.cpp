#include "core/guid.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

TEST(Guid, VersionFourLowerCaseAndUnique) {
  const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  std::set<wxString> seen;
  for (int i = 0; i < 2000; ++i) {
    wxString guid = newGuidString();
    ASSERT_EQ(guid.length(), 36u);
    ASSERT_TRUE(std::regex_match(guid.ToStdString(), form)) << guid;
    seen.insert(guid);
  }
  EXPECT_EQ(seen.size(), 2000u);
}
