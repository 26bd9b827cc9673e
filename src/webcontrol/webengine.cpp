#include "webcontrol/webengine.h"

#include <map>
#include <webkit2/webkit2.h>
#include <wx/filename.h>
#include <wx/log.h>
#include "core/urlutil.h"
#include "webcontrol/webdownload.h"

namespace {

struct EngineState {
  wxString profile;
  WebKitWebContext* context = nullptr;
  WebKitSettings* settings = nullptr;
  EnginePreferences prefs;
  int contextCookieLifetime = 0;  // "network.cookie.lifetimePolicy" when the context was made
  PostHook postHook;
  std::map<std::string, std::string> sources;  // page address -> its source, for view-source:
  // A view without a window whose blank page starts a page process while
  // start-up goes on (WebEngine::warmUp); the first view made afterwards
  // shares that process, and the warm view is let go once its page is up.
  WebKitWebView* warmView = nullptr;
  bool warmHandedOver = false;
  bool warmLoaded = false;  // its blank page has finished (or failed)
  // The request that sets up the network process's HTTP side (warmUp), and
  // whether it is being made (the engine may tell of it before it returns).
  WebKitDownload* warmRequest = nullptr;
  bool askingWarmRequest = false;
};

EngineState& state() {
  static EngineState s;
  return s;
}

std::string utf8(const wxString& s) { return std::string(s.utf8_str()); }

gboolean releaseWarmView(gpointer) {
  EngineState& s = state();
  if (s.warmView) {
    gtk_widget_destroy(GTK_WIDGET(s.warmView));
    g_object_unref(s.warmView);
    s.warmView = nullptr;
  }
  return G_SOURCE_REMOVE;
}

// Let go before its process is up, the warm view would take the starting
// process down with it, and the view that shares it would start another.
void releaseWarmViewWhenDone() {
  EngineState& s = state();
  if (s.warmView && s.warmHandedOver && s.warmLoaded) g_idle_add(releaseWarmView, nullptr);
}

void onWarmLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  state().warmLoaded = true;
  releaseWarmViewWhenDone();
}

void onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  EngineState& s = state();
  if (s.askingWarmRequest || download == s.warmRequest) return;  // no download of the user's
  WebDownload::attach(download);
}

// The warm-up request ends at its answer's head: nothing is saved.
gboolean onWarmRequestAnswered(WebKitDownload* download, gchar*, gpointer) {
  webkit_download_cancel(download);
  return TRUE;
}

void onWarmRequestEnded(WebKitDownload* download, gpointer) {
  EngineState& s = state();
  if (download != s.warmRequest) return;
  g_signal_handlers_disconnect_by_data(download, &s);
  g_object_unref(download);
  s.warmRequest = nullptr;
}

void onWarmRequestFailed(WebKitDownload* download, GError*, gpointer) {
  onWarmRequestEnded(download, nullptr);
}

// The first page asked of the page server meets a network process whose
// HTTP side (its connections, the proxy resolver, the disk cache) is not yet
// set up, and waits about 60 ms for it. One request of a small file of the
// server, made through the network process alone and ended at its answer,
// sets that up while the first window is built. A download is the one
// request WebKit makes without a page.
void warmUpRequests() {
  EngineState& s = state();
  if (serverBaseUrl.empty() || s.warmRequest) return;
  const std::string uri = utf8(serverBaseUrl) + "appdata/html/bonvenon.css";
  s.askingWarmRequest = true;
  s.warmRequest = webkit_web_context_download_uri(s.context, uri.c_str());
  s.askingWarmRequest = false;
  g_signal_connect(s.warmRequest, "decide-destination", G_CALLBACK(onWarmRequestAnswered), &s);
  g_signal_connect(s.warmRequest, "failed", G_CALLBACK(onWarmRequestFailed), &s);
  g_signal_connect(s.warmRequest, "finished", G_CALLBACK(onWarmRequestEnded), &s);
}

// Answers "view-source:<address>" with the stored source text of the address.
void onViewSource(WebKitURISchemeRequest* request, gpointer) {
  std::string uri = webkit_uri_scheme_request_get_uri(request);
  std::string target = uri.substr(uri.find(':') + 1);
  auto& sources = state().sources;
  auto it = sources.find(target);
  if (it == sources.end()) {
    GError* error = g_error_new_literal(WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST,
                                        "No source kept for this address");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  gsize length = it->second.size();
  GInputStream* stream =
      g_memory_input_stream_new_from_data(g_memdup2(it->second.data(), length), length, g_free);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
  webkit_uri_scheme_response_set_content_type(response, "text/plain; charset=utf-8");
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

WebKitWebsiteDataManager* makeDataManager(const wxString& profile) {
  wxFileName::Mkdir(profile, 0700, wxPATH_MKDIR_FULL);
  wxString cache = profile + "/cache";
  return webkit_website_data_manager_new("base-data-directory", utf8(profile).c_str(), "base-cache-directory",
                                         utf8(cache).c_str(), nullptr);
}

WebKitWebContext* makeContext() {
  EngineState& s = state();
  WebKitWebContext* context;
  if (!s.profile.empty()) {
    WebKitWebsiteDataManager* manager = makeDataManager(s.profile);
    context = webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);
    webkit_web_context_set_favicon_database_directory(context, utf8(s.profile + "/icons").c_str());
    // Session-only cookies stay in memory; otherwise they are kept in the profile.
    s.contextCookieLifetime = s.prefs.getInt("network.cookie.lifetimePolicy");
    if (s.contextCookieLifetime != 2) {
      WebKitCookieManager* cookies = webkit_web_context_get_cookie_manager(context);
      webkit_cookie_manager_set_persistent_storage(cookies, utf8(s.profile + "/cookies.sqlite").c_str(),
                                                   WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    }
  } else {
    context = WEBKIT_WEB_CONTEXT(g_object_ref(webkit_web_context_get_default()));
    webkit_web_context_set_favicon_database_directory(context, nullptr);
  }
  g_signal_connect(context, "download-started", G_CALLBACK(onDownloadStarted), nullptr);
  webkit_web_context_register_uri_scheme(context, "view-source", onViewSource, nullptr, nullptr);
  return context;
}

}  // namespace

// wxWebView (3.2, GTK) makes its view with webkit_web_view_new(), which would
// put it into WebKit's default context, whose data folders cannot be chosen.
// This definition in the program takes the place of the library's (the
// executable's symbol comes first for the wxWebView library too), so every
// view lives in the engine's context, with the shared settings.
extern "C" GtkWidget* webkit_web_view_new(void) {
  EngineState& s = state();
  if (!s.warmView || s.warmHandedOver)
    return GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", WebEngine::context(), "settings",
                                   WebEngine::settings(), nullptr));
  // The first view shares the warm view's page process. A related view would
  // also share its content manager; each control keeps its scripts and
  // message handlers in one of its own.
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // (A related view takes its context from the other: the engine's.)
  GtkWidget* view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", WebEngine::settings(), "user-content-manager",
                              content, "related-view", s.warmView, nullptr));
  g_object_unref(content);
  s.warmHandedOver = true;
  releaseWarmViewWhenDone();
  return view;
}

void WebEngine::warmUp() {
  EngineState& s = state();
  if (s.warmView || s.warmHandedOver || !context()) return;
  s.warmView = WEBKIT_WEB_VIEW(g_object_ref_sink(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context(), "settings", settings(), nullptr)));
  g_signal_connect(s.warmView, "load-changed", G_CALLBACK(onWarmLoadChanged), nullptr);
  webkit_web_view_load_uri(s.warmView, "about:blank");
  warmUpRequests();
}

bool WebEngine::isWarming() { return state().warmView != nullptr; }

WebKitWebContext* WebEngine::context() {
  EngineState& s = state();
  if (!s.context) {
    s.context = makeContext();
    for (const char* name : {"intl.accept_languages", "layout.spellcheckDefault", "spellchecker.dictionary",
                             "network.cookie.cookieBehavior"})
      applyPreference(name);
    applyProxy();
  }
  return s.context;
}

WebKitSettings* WebEngine::settings() {
  EngineState& s = state();
  if (!s.settings) {
    s.settings = webkit_settings_new();
    webkit_settings_set_zoom_text_only(s.settings, TRUE);
    webkit_settings_set_javascript_can_access_clipboard(s.settings, FALSE);
    for (const char* name : {"intl.charset.default", "privacy.popups.policy"}) applyPreference(name);
  }
  return s.settings;
}

void WebEngine::SetProfilePath(const wxString& folder) {
  if (state().context) {
    wxLogMessage("WebEngine::SetProfilePath: the engine already runs; \"%s\" takes effect at the next start",
                 folder);
    return;
  }
  state().profile = folder;
}

void WebEngine::AddPluginPath(const wxString& folder) {
  wxLogMessage("WebEngine::AddPluginPath: plug-in folders are not searched (%s)", folder);
}

bool WebEngine::InitEngine(const wxString&) { return context() != nullptr; }

void WebEngine::SetBoolPref(const char* name, bool value) {
  state().prefs.setBool(name, value);
  applyPreference(name);
}

void WebEngine::SetIntPref(const char* name, int value) {
  state().prefs.setInt(name, value);
  applyPreference(name);
}

void WebEngine::SetStringPref(const char* name, const wxString& value) {
  state().prefs.setString(name, value);
  applyPreference(name);
}

const EnginePreferences& WebEngine::Preferences() { return state().prefs; }

void WebEngine::SetPostHook(PostHook hook) { state().postHook = std::move(hook); }

const PostHook& WebEngine::GetPostHook() { return state().postHook; }

wxString WebEngine::Version() {
  return wxString::Format("WebKitGTK %u.%u.%u", webkit_get_major_version(), webkit_get_minor_version(),
                          webkit_get_micro_version());
}

void WebEngine::storeSource(const std::string& uri, const std::string& source) {
  state().sources[uri] = source;
}

void WebEngine::applyPreference(const std::string& name) {
  EngineState& s = state();
  const EnginePreferences& p = s.prefs;
  if (name.rfind("network.proxy.", 0) == 0) {
    applyProxy();
    return;
  }
  if (s.settings) {
    if (name == "intl.charset.default" && p.has(name)) {
      wxString charset = p.getString(name);
      webkit_settings_set_default_charset(s.settings, charset.empty() ? "iso-8859-1" : utf8(charset).c_str());
    } else if (name == "privacy.popups.policy") {
      webkit_settings_set_javascript_can_open_windows_automatically(s.settings, p.getInt(name) == 1);
    }
  }
  if (!s.context) return;
  if (name == "intl.accept_languages" && p.has(name)) {
    std::vector<std::string> langs = acceptLanguages(p.getString(name));
    std::vector<const char*> list;
    for (const std::string& l : langs) list.push_back(l.c_str());
    list.push_back(nullptr);
    webkit_web_context_set_preferred_languages(s.context, langs.empty() ? nullptr : list.data());
  } else if (name == "layout.spellcheckDefault") {
    webkit_web_context_set_spell_checking_enabled(s.context, p.getInt(name) != 0);
  } else if (name == "spellchecker.dictionary" && !p.getString(name).empty()) {
    std::string lang = dictionaryLanguage(p.getString(name));
    const char* list[] = {lang.c_str(), nullptr};
    webkit_web_context_set_spell_checking_languages(s.context, list);
  } else if (name == "network.cookie.cookieBehavior") {
    static const WebKitCookieAcceptPolicy policies[] = {WEBKIT_COOKIE_POLICY_ACCEPT_ALWAYS,
                                                        WEBKIT_COOKIE_POLICY_ACCEPT_NO_THIRD_PARTY,
                                                        WEBKIT_COOKIE_POLICY_ACCEPT_NEVER};
    webkit_cookie_manager_set_accept_policy(webkit_web_context_get_cookie_manager(s.context),
                                            policies[cookiePolicy(p.getInt(name))]);
  } else if (name == "network.cookie.lifetimePolicy" &&
             (p.getInt(name) == 2) != (s.contextCookieLifetime == 2)) {
    // Where cookies are kept is fixed with the context: a change waits for the next start.
    wxLogMessage("WebEngine: the cookie lifetime takes effect at the next start");
  }
}

void WebEngine::applyProxy() {
  EngineState& s = state();
  if (!s.context) return;
  WebKitWebsiteDataManager* manager = webkit_web_context_get_website_data_manager(s.context);
  ProxyPlan plan = proxyPlan(s.prefs);
  if (plan.mode == ProxyPlan::SYSTEM) {
    webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_DEFAULT,
                                                           nullptr);
    return;
  }
  if (plan.mode == ProxyPlan::DIRECT) {
    webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_NO_PROXY,
                                                           nullptr);
    return;
  }
  std::vector<const char*> ignore;
  for (const std::string& h : plan.ignoreHosts) ignore.push_back(h.c_str());
  ignore.push_back(nullptr);
  WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(
      plan.defaultUri.empty() ? nullptr : plan.defaultUri.c_str(), ignore.data());
  for (const auto& scheme : plan.schemes)
    webkit_network_proxy_settings_add_proxy_for_scheme(settings, scheme.first.c_str(), scheme.second.c_str());
  webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
  webkit_network_proxy_settings_free(settings);
}
