// The change flag's readers.
#include "core/pageprotocol.h"

#include <gtest/gtest.h>

namespace {

TEST(ChangeFlag, ModifiedAndBody) {
  struct Case {
    const char* flag;
    bool modified, body;
  } cases[] = {
      {"...", false, false}, {".", false, false},   {"*", true, false},
      {"*..", true, false},  {".*.", true, true},   {"..*", true, true},
      {"***", true, true},   {"..*.", true, false}, {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isModifiedFlag(c.flag), c.modified) << c.flag;
    EXPECT_EQ(flagStoresHtmlBody(c.flag), c.body) << c.flag;
  }
}

}  // namespace
