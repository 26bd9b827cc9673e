/*
 * Stores preferences by name and translates their values into forms the engine settings can take:
 * a proxy plan, a language list, a cookie policy and a dictionary language. The translations are
 * plain functions that read their input and return a new value, so they can be called in any
 * order. Unset preferences read as 0 or empty, and that default steers the result: with no proxy
 * type stored the plan is a direct connection.
 */
#include "webcontrol/model/enginepreferences.h"

long EnginePreferences::getInt(const std::string& name) const {
  auto it = ints.find(name);
  return it == ints.end() ? 0 : it->second;
}

wxString EnginePreferences::getString(const std::string& name) const {
  auto it = strings.find(name);
  return it == strings.end() ? wxString() : it->second;
}

namespace {

// "scheme://host:port" for a proxy host preference, or empty.
std::string proxyUri(const EnginePreferences& prefs, const std::string& key, const char* scheme) {
  wxString host = prefs.getString("network.proxy." + key);
  host.Trim(true).Trim(false);
  long port = prefs.getInt("network.proxy." + key + "_port");
  // The caller takes an empty result as "no proxy here". A port that was never set reads as 0 and
  // is rejected along with those above 65535.
  if (host.empty() || port <= 0 || port > 65535) return std::string();
  return std::string(scheme) + "://" + std::string(host.utf8_str()) + ":" + std::to_string(port);
}

std::vector<std::string> ignoreHosts(const wxString& list) {
  std::vector<std::string> hosts;
  wxString rest = list;
  // Either separator is accepted and empty items are dropped: "a; b,,c" gives a, b and c.
  rest.Replace(";", ",");
  while (!rest.empty()) {
    wxString item = rest.BeforeFirst(',');
    rest = rest.AfterFirst(',');
    item.Trim(true).Trim(false);
    if (!item.empty()) hosts.push_back(std::string(item.utf8_str()));
  }
  return hosts;
}

}  // namespace

ProxyPlan proxyPlan(const EnginePreferences& prefs) {
  ProxyPlan plan;
  long type = prefs.getInt("network.proxy.type");
  if (type == 0) {
    plan.mode = ProxyPlan::DIRECT;
    return plan;
  }
  // The plan keeps its initial SYSTEM mode here.
  if (type != 1) return plan;  // system settings
  const struct {
    const char* key;
    const char* scheme;
    const char* uriScheme;
  } rows[] = {{"http", "http", "http"}, {"ssl", "https", "http"}, {"ftp", "ftp", "http"}};
  for (const auto& row : rows) {
    std::string uri = proxyUri(prefs, row.key, row.uriScheme);
    if (!uri.empty()) plan.schemes.emplace_back(row.scheme, uri);
  }
  plan.defaultUri = proxyUri(prefs, "socks", "socks");
  // Must come before CUSTOM is set, so that a manual setup without a usable host does not become a
  // custom plan with no proxy in it.
  if (plan.schemes.empty() && plan.defaultUri.empty()) {
    plan.mode = ProxyPlan::DIRECT;
    return plan;
  }
  plan.mode = ProxyPlan::CUSTOM;
  plan.ignoreHosts = ignoreHosts(prefs.getString("network.proxy.no_proxies_on"));
  // The program's own pages come from the loopback server: never through a proxy.
  for (const char* local : {"localhost", "127.0.0.1", "::1"}) plan.ignoreHosts.push_back(local);
  return plan;
}

std::vector<std::string> acceptLanguages(const wxString& text) {
  std::vector<std::string> out;
  wxString rest = text;
  while (!rest.empty()) {
    // Cuts at the comma first and then at the semicolon, so "en-us, de;q=0.8" gives "en-us" and
    // then " de", which is trimmed below.
    wxString item = rest.BeforeFirst(',').BeforeFirst(';');
    rest = rest.AfterFirst(',');
    item.Trim(true).Trim(false);
    if (item.empty()) continue;
    int dash = item.Find('-');
    if (dash != wxNOT_FOUND)
      item = item.Left(dash).Lower() + "-" + item.Mid(dash + 1).Upper();
    else
      item = item.Lower();
    out.push_back(std::string(item.utf8_str()));
  }
  return out;
}

CookiePolicy cookiePolicy(long behavior) {
  switch (behavior) {
    case 2: return COOKIES_NEVER;
    case 1:
    case 3: return COOKIES_NO_THIRD_PARTY;
    // An unset preference reads as 0 and lands here, as does any number without a case of its own.
    default: return COOKIES_ALWAYS;
  }
}

std::string dictionaryLanguage(const wxString& name) {
  wxString lang = name;
  // Lower() works on a copy for the comparison, so the name keeps its case: "en-US.DIC" becomes
  // "en-US" here and "en_US" below.
  if (lang.Lower().EndsWith(".dic")) lang = lang.Left(lang.length() - 4);
  lang.Replace("-", "_");
  lang.Trim(true).Trim(false);
  return std::string(lang.utf8_str());
}
