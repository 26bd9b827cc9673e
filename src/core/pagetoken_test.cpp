#include "core/pagetoken.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// One token for the run, of the system's random digits; only that exact
// text passes.
TEST(PageToken, OneRandomTokenPerRunComparedExactly) {
  const std::string token = pageScriptToken();
  EXPECT_TRUE(std::regex_match(token, std::regex("^[0-9a-f]{32}$"))) << token;
  EXPECT_EQ(&pageScriptToken(), &pageScriptToken());
  EXPECT_TRUE(isPageScriptToken(token));
  std::string changed = token;
  changed[31] = changed[31] == '0' ? '1' : '0';
  for (const std::string& other :
       {std::string(), token.substr(0, 31), token + "0", changed, std::string(32, '0')})
    EXPECT_FALSE(isPageScriptToken(other)) << other;
}

}  // namespace
