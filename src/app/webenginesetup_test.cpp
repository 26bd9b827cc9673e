// The browser preferences pushed at start-up, in order, with their defaults.
#include "app/webenginesetup.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/inipropsimple.h"

namespace {

struct Pushed {
  std::string name;
  std::string value;
};

std::vector<Pushed> pushFrom(const PropTable& table) {
  IniPropSimple settings("");
  for (const auto& [key, value] : table) settings.set(key, value);
  std::vector<Pushed> out;
  PreferenceSink sink{[&](const char* n, bool v) {
                        out.push_back({n, v ? "true" : "false"});
                      },
                      [&](const char* n, int v) {
                        out.push_back({n, std::to_string(v)});
                      },
                      [&](const char* n, const wxString& v) {
                        out.push_back({n, std::string(v.utf8_str())});
                      }};
  pushBrowserPreferences(settings, sink);
  return out;
}

std::string valueOf(const std::vector<Pushed>& pushed, const std::string& name) {
  for (const Pushed& p : pushed)
    if (p.name == name) return p.value;
  return "<not pushed>";
}

TEST(BrowserPreferencesTest, EmptySettingsPushTheDefaultsAndLeaveTheCacheAlone) {
  std::vector<Pushed> pushed = pushFrom({});
  ASSERT_EQ(pushed.size(), 25u);
  EXPECT_EQ(pushed.front().name, "intl.locale.matchOS");
  EXPECT_EQ(pushed.front().value, "true");
  EXPECT_EQ(pushed.back().name, "nglayout.initialpaint.delay");
  EXPECT_EQ(valueOf(pushed, "network.manage-offline-status"), "false");
  EXPECT_EQ(valueOf(pushed, "network.http.keep-alive.timeout"), "300");
  EXPECT_EQ(valueOf(pushed, "nglayout.initialpaint.delay"), "10");
  EXPECT_EQ(valueOf(pushed, "network.proxy.type"), "0");
  EXPECT_EQ(valueOf(pushed, "intl.accept_languages"), "");
  EXPECT_EQ(valueOf(pushed, "browser.cache.memory.capacity"), "<not pushed>");
}

TEST(BrowserPreferencesTest, StoredValuesArePushedUnderTheirOwnNames) {
  std::vector<Pushed> pushed = pushFrom({{"intl.accept_languages", "de, en;q=0.5"},
                                         {"network.proxy.type", "1"},
                                         {"network.proxy.http", "proxy.example"},
                                         {"network.proxy.http_port", "3128"},
                                         {"network.cookie.cookieBehavior", "two"},  // not a number: 0
                                         {"network.http.keep-alive.timeout", "45"},
                                         {"browser.cache.memory.capacity", "2048"}});
  ASSERT_EQ(pushed.size(), 26u);
  EXPECT_EQ(pushed.back().name, "browser.cache.memory.capacity");
  EXPECT_EQ(pushed.back().value, "2048");
  EXPECT_EQ(valueOf(pushed, "intl.accept_languages"), "de, en;q=0.5");
  EXPECT_EQ(valueOf(pushed, "network.proxy.type"), "1");
  EXPECT_EQ(valueOf(pushed, "network.proxy.http"), "proxy.example");
  EXPECT_EQ(valueOf(pushed, "network.proxy.http_port"), "3128");
  EXPECT_EQ(valueOf(pushed, "network.cookie.cookieBehavior"), "0");
  EXPECT_EQ(valueOf(pushed, "network.http.keep-alive.timeout"), "45");
}

TEST(BrowserPreferencesTest, ProfileFolderDefaultsToTheDataFolder) {
  IniPropSimple settings("");
  EXPECT_EQ(webProfileFolder(settings, "/d/"), "/d/WebProfile");
  settings.set("WebProfileDir", "/elsewhere/profile");
  EXPECT_EQ(webProfileFolder(settings, "/d/"), "/elsewhere/profile");
}

}  // namespace
