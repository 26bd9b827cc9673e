#include <gtest/gtest.h>
#include "webcontrol/model/enginepreferences.h"

namespace {

EnginePreferences manualProxy() {
  EnginePreferences p;
  p.setInt("network.proxy.type", 1);
  p.setString("network.proxy.http", "proxy.lan");
  p.setInt("network.proxy.http_port", 3128);
  p.setString("network.proxy.ssl", " secure.lan ");
  p.setInt("network.proxy.ssl_port", 443);
  p.setString("network.proxy.ftp", "ftp.lan");  // no port: left out
  p.setString("network.proxy.no_proxies_on", "intranet, .corp;x.y");
  return p;
}

TEST(ProxyPlan, TypesMapToDirectManualOrSystem) {
  EnginePreferences p;
  EXPECT_EQ(proxyPlan(p).mode, ProxyPlan::DIRECT);  // absent type counts as 0
  for (int type : {2, 4, 5}) {
    p.setInt("network.proxy.type", type);
    EXPECT_EQ(proxyPlan(p).mode, ProxyPlan::SYSTEM) << type;
  }
  p.setInt("network.proxy.type", 1);
  EXPECT_EQ(proxyPlan(p).mode, ProxyPlan::DIRECT) << "manual without any host";
}

TEST(ProxyPlan, ManualHostsBecomeSchemeProxiesAndLoopbackIsNeverProxied) {
  ProxyPlan plan = proxyPlan(manualProxy());
  ASSERT_EQ(plan.mode, ProxyPlan::CUSTOM);
  ASSERT_EQ(plan.schemes.size(), 2u);
  EXPECT_EQ(plan.schemes[0], (std::pair<std::string, std::string>("http", "http://proxy.lan:3128")));
  EXPECT_EQ(plan.schemes[1], (std::pair<std::string, std::string>("https", "http://secure.lan:443")));
  EXPECT_EQ(plan.defaultUri, "");
  std::vector<std::string> ignore = {"intranet", ".corp", "x.y", "localhost", "127.0.0.1", "::1"};
  EXPECT_EQ(plan.ignoreHosts, ignore);

  EnginePreferences socks;
  socks.setInt("network.proxy.type", 1);
  socks.setString("network.proxy.socks", "s.lan");
  socks.setInt("network.proxy.socks_port", 1080);
  EXPECT_EQ(proxyPlan(socks).defaultUri, "socks://s.lan:1080");
}

TEST(EnginePreferenceMapping, LanguagesCookiesAndDictionaries) {
  EXPECT_EQ(acceptLanguages("en-us, de;q=0.8,,FR"), (std::vector<std::string>{"en-US", "de", "fr"}));
  EXPECT_TRUE(acceptLanguages(" ").empty());
  EXPECT_EQ(cookiePolicy(0), COOKIES_ALWAYS);
  EXPECT_EQ(cookiePolicy(1), COOKIES_NO_THIRD_PARTY);
  EXPECT_EQ(cookiePolicy(2), COOKIES_NEVER);
  EXPECT_EQ(cookiePolicy(3), COOKIES_NO_THIRD_PARTY);
  EXPECT_EQ(cookiePolicy(9), COOKIES_ALWAYS);
  EXPECT_EQ(dictionaryLanguage("en-US.dic"), "en_US");
  EXPECT_EQ(dictionaryLanguage("de_DE"), "de_DE");
}

}  // namespace
