#include "app/webenginesetup.h"

#include "app/app.h"
#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/propsimple.h"
#include "webcontrol/webcontrol.h"

namespace {

enum class PrefKind { Bool, Text, Int };

struct BrowserPreference {
  const char* name;
  PrefKind kind;
  bool fixedBool;  // the value of a boolean row (never read from the settings)
};

// In the order they are pushed.
const BrowserPreference browserPreferences[] = {
    {"intl.locale.matchOS", PrefKind::Bool, true},
    {"intl.charset.detector", PrefKind::Text, false},
    {"intl.charset.default", PrefKind::Text, false},
    {"intl.accept_languages", PrefKind::Text, false},
    {"intl.content.langcode", PrefKind::Text, false},
    {"layout.spellcheckDefault", PrefKind::Int, false},
    {"spellchecker.dictionary", PrefKind::Text, false},
    {"network.manage-offline-status", PrefKind::Bool, false},
    {"network.proxy.type", PrefKind::Int, false},
    {"network.proxy.http", PrefKind::Text, false},
    {"network.proxy.http_port", PrefKind::Int, false},
    {"network.proxy.ftp", PrefKind::Text, false},
    {"network.proxy.ftp_port", PrefKind::Int, false},
    {"network.proxy.ssl", PrefKind::Text, false},
    {"network.proxy.ssl_port", PrefKind::Int, false},
    {"network.proxy.socks", PrefKind::Text, false},
    {"network.proxy.socks_port", PrefKind::Int, false},
    {"network.proxy.no_proxies_on", PrefKind::Text, false},
    {"network.proxy.autoconfig_url", PrefKind::Text, false},
    {"network.cookie.cookieBehavior", PrefKind::Int, false},
    {"network.cookie.lifetimePolicy", PrefKind::Int, false},
    {"network.cookie.lifetime.days", PrefKind::Int, false},
    {"privacy.popups.policy", PrefKind::Int, false},
    {"network.http.keep-alive.timeout", PrefKind::Int, false},
    {"nglayout.initialpaint.delay", PrefKind::Int, false},
    {"browser.cache.memory.capacity", PrefKind::Int, false},
};

}  // namespace

wxString webProfileFolder(const PropSimple& settings, const wxString& dataFolder) {
  wxString folder = settings.get("WebProfileDir");
  return folder.empty() ? dataFolder + "WebProfile" : folder;
}

void pushBrowserPreferences(const PropSimple& settings, const PreferenceSink& sink) {
  for (const BrowserPreference& pref : browserPreferences) {
    const wxString name = pref.name;
    switch (pref.kind) {
      case PrefKind::Bool: sink.setBool(pref.name, pref.fixedBool); break;
      case PrefKind::Text: sink.setString(pref.name, settings.get(name)); break;
      case PrefKind::Int: {
        int value = int(settings.getInt(name));
        if (name == "network.http.keep-alive.timeout" && value == 0) value = 300;
        if (name == "nglayout.initialpaint.delay" && value == 0) value = 10;
        if (name == "browser.cache.memory.capacity" && value == 0) break;
        sink.setInt(pref.name, value);
        break;
      }
    }
  }
}

PreferenceSink enginePreferenceSink() {
  return {WebControl::SetBoolPref, WebControl::SetIntPref, WebControl::SetStringPref};
}

void MyApp::initWebEngine() {
  WebControl::SetProfilePath(webProfileFolder(*settingsIni, dataFolder));
  // The preferences go in before the engine starts: what WebKit fixes when
  // the engine starts (where cookies are kept) then follows them from the
  // first start, and nothing is left to take effect later.
  pushBrowserPreferences(*settingsIni, enginePreferenceSink());
  // The engine is the system's WebKitGTK: no plug-in folders are searched
  // and no engine folder is needed; the folder argument is kept for the call.
  WebControl::InitEngine(exeFolder + "xulrunner");
}
