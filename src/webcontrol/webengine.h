#pragma once
// The browser engine shared by every browser control: one WebKit web context
// with its website data (cookies, cache, storage) in the profile folder, one
// settings object for all views, and the engine preferences. Main thread only.
//
// The profile folder must be known before the first control exists, because
// WebKit fixes a context's data folders (and whether cookies are kept in the
// profile) when the context is made: start-up calls SetProfilePath, sets the
// preferences, then calls InitEngine (which makes the context). A control
// made without InitEngine makes the context itself with whatever profile and
// preferences were set by then.
#include <functional>
#include <string>
#include <wx/string.h>
#include "webcontrol/model/enginepreferences.h"
#include "webcontrol/webtypes.h"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitSettings WebKitSettings;

// Makes a page with a request body loadable by GET: given the address and the
// post data, it keeps the body where the page's server finds it (for the local
// server: under a one-time random name) and returns the address to load, or
// the empty string when it cannot.
typedef std::function<wxString(const wxString& url, const PostData& post)> PostHook;

class WebEngine {
 public:
  // The folder for cookies, cache and site data; only before InitEngine.
  static void SetProfilePath(const wxString& folder);
  // Plug-in folders are not searched on this platform; the call is kept for
  // start-up's sake and logs the folder.
  static void AddPluginPath(const wxString& folder);
  // Starts the engine (the folder is unused: the engine is the system's
  // WebKitGTK). Only the first call does anything; true when the engine runs.
  static bool InitEngine(const wxString& folder = wxString());
  // Starts a page process ahead of the first control, which then shares it:
  // the process comes up while the program builds its first window instead
  // of after it. With the page server running, one request of a small file
  // of it (ended at its answer, nothing saved) sets up the engine's network
  // side meanwhile. Only the first call does anything.
  static void warmUp();
  // True from warmUp until the warm-up's view is let go (the first view
  // shares its process and that process has shown its blank page).
  static bool isWarming();

  // Engine preferences by name; each takes effect at once where WebKit
  // allows it (see enginepreferences.h for the mapping). Unknown names are
  // kept and otherwise ignored.
  static void SetBoolPref(const char* name, bool value);
  static void SetIntPref(const char* name, int value);
  static void SetStringPref(const char* name, const wxString& value);
  static const EnginePreferences& Preferences();

  static void SetPostHook(PostHook hook);
  static const PostHook& GetPostHook();

  // "WebKitGTK 2.50.6".
  static wxString Version();

  // For the control layer: the shared context and settings (made on first use).
  static WebKitWebContext* context();
  static WebKitSettings* settings();
  // Keeps the source text of a page for its "view-source:" address.
  static void storeSource(const std::string& uri, const std::string& source);

 private:
  static void applyPreference(const std::string& name);
  static void applyProxy();
};
