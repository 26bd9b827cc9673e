#pragma once
// Browser preferences by the engine names the settings use
// ("network.proxy.type", "intl.accept_languages", ...) and how they map onto
// WebKitGTK's settings. Headless: no engine call here.
#include <map>
#include <string>
#include <vector>
#include <wx/string.h>

class EnginePreferences {
 public:
  void setBool(const std::string& name, bool value) { ints[name] = value ? 1 : 0; }
  void setInt(const std::string& name, long value) { ints[name] = value; }
  void setString(const std::string& name, const wxString& value) { strings[name] = value; }
  // The stored value; 0 or empty when never set.
  long getInt(const std::string& name) const;
  wxString getString(const std::string& name) const;
  bool has(const std::string& name) const { return ints.count(name) || strings.count(name); }

 private:
  std::map<std::string, long> ints;
  std::map<std::string, wxString> strings;
};

// How connections go out, made from the "network.proxy.*" preferences.
struct ProxyPlan {
  enum Mode { SYSTEM, DIRECT, CUSTOM };
  Mode mode = SYSTEM;
  std::string defaultUri;                                    // CUSTOM: used for schemes not listed
  std::vector<std::pair<std::string, std::string>> schemes;  // scheme, proxy URI
  std::vector<std::string> ignoreHosts;
};

// Type 0 direct; 1 manual (http, ssl for https, ftp, socks as the default for
// the rest; a host without a port, or with port 0, is left out; no usable host
// at all means direct; the loopback hosts are never proxied); 2 (configuration URL) and 4 (auto-detect) use
// the system's settings, since WebKitGTK takes no configuration URL.
ProxyPlan proxyPlan(const EnginePreferences& prefs);

// "intl.accept_languages" ("en-us, de;q=0.8") as the language list WebKit
// takes (["en-US", "de"]): blanks and quality values dropped, region upper case.
std::vector<std::string> acceptLanguages(const wxString& text);

// "network.cookie.cookieBehavior": 0 accept all, 1 and 3 no third-party, 2 never.
enum CookiePolicy { COOKIES_ALWAYS, COOKIES_NO_THIRD_PARTY, COOKIES_NEVER };
CookiePolicy cookiePolicy(long behavior);

// "spellchecker.dictionary" ("en-US" or "en_US.dic") as a language name ("en_US").
std::string dictionaryLanguage(const wxString& name);
