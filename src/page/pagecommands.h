// The window commands a page view posts (queued) to its main window.
#pragma once

// Client data: a TabTitleUpdate (tabtitleupdate.h), deleted by the receiver.
inline constexpr int setTabInfoCommandId = 1417;
// No payload: ask for the master password, then fill the current page's saved login.
inline constexpr int fillSavedLoginCommandId = 1425;
// String: the text for the tip line; integer: its duration in ms, 0 for the default.
inline constexpr int showTipCommandId = 1433;
