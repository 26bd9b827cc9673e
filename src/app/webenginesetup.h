// Browser engine set-up at start-up: the profile folder, the plug-in folder
// (none on this platform) and the browser preferences that "settings.ini"
// keeps under the engine's own names.
#pragma once

#include <functional>

#include <wx/string.h>

class PropSimple;

// The profile folder: the setting "WebProfileDir", or dataFolder + "WebProfile" when empty.
wxString webProfileFolder(const PropSimple& settings, const wxString& dataFolder);

// The receivers of the pushed preferences (the engine's in the program, a
// recorder in tests).
struct PreferenceSink {
  std::function<void(const char*, bool)> setBool;
  std::function<void(const char*, int)> setInt;
  std::function<void(const char*, const wxString&)> setString;
};

// Pushes the 26 browser preferences in their fixed order: texts as stored,
// integers by getInt; "network.http.keep-alive.timeout" 0 becomes 300,
// "nglayout.initialpaint.delay" 0 becomes 10, and
// "browser.cache.memory.capacity" goes only when it is not 0.
void pushBrowserPreferences(const PropSimple& settings, const PreferenceSink& sink);
// The sink that sets the preferences of the browser engine.
PreferenceSink enginePreferenceSink();
