/*
 * Runs readRunSwitches on a map that stands in for the environment, checking exact names, presence
 * and UTF-8 decoding.
 */
#include "app/model/runswitches.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

namespace {

// The lookup returns pointers into the map's strings, which outlive the call because the caller's
// map does.
RunSwitches readFrom(const std::map<std::string, std::string>& environment) {
  return readRunSwitches([&](const char* name) -> const char* {
    auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  });
}

}  // namespace

TEST(RunSwitchesTest, AnOrdinaryStartSetsNothing) {
  // The second name is a real switch plus one letter, so a lookup by prefix would fail the test.
  RunSwitches switches = readFrom({{"HOME", "/home/u"}, {"QUENVEL_NONINTERACTIVEX", "1"}});
  EXPECT_FALSE(switches.nonInteractive);
  EXPECT_FALSE(switches.traceStartup);
  EXPECT_TRUE(switches.testSeamPassword.empty());
}

TEST(RunSwitchesTest, AVariableThatIsPresentSetsItsSwitchEvenWhenEmpty) {
  RunSwitches switches = readFrom({{"QUENVEL_NONINTERACTIVE", ""}, {"QUENVEL_TRACE_STARTUP", "0"}});
  EXPECT_TRUE(switches.nonInteractive);
  EXPECT_TRUE(switches.traceStartup);
}

TEST(RunSwitchesTest, TheTestPasswordIsReadAsUtf8) {
  EXPECT_EQ(readFrom({{"QUENVEL_TEST_PASSWORD", "Grüße 日本"}}).testSeamPassword,
            wxString::FromUTF8("Grüße 日本"));
  EXPECT_TRUE(readFrom({{"QUENVEL_TEST_PASSWORD", ""}}).testSeamPassword.empty());
}
