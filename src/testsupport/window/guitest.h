// Support for the window tests without WebKit (header only):
// one application object for the whole test program, started before the
// first test and ended after the last; a toolkit assertion fails the running
// test; helpers to run a dialog's modal loop from a script, to let the event
// loop run, to press keys and buttons and to take a screenshot.
#pragma once

#include <functional>

#include <gtest/gtest.h>
#include <wx/wx.h>

#include <gdk/gdk.h>
#include <wx/uiaction.h>

#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/scopedglobal.h"
#include "testsupport/texttable.h"
#include "testsupport/window/pump.h"

// Colours read in test failures as their RGB text.
inline void PrintTo(const wxColour& colour, std::ostream* out) {
  *out << colour.GetAsString(wxC2S_HTML_SYNTAX);
}

namespace guitest {

class TestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

inline void failOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                         const wxString& msg) {
  ADD_FAILURE() << "toolkit assertion " << cond << " " << msg << " at " << file << ":" << line << " in "
                << func;
}

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "quenvel_ui_tests";
    static char* argv[] = {name, nullptr};
    wxApp::SetInstance(new TestApp);
    ASSERT_TRUE(wxEntryStart(argc, argv));
    ASSERT_TRUE(wxTheApp->CallOnInit());
    delete wxLog::SetActiveTarget(new wxLogStderr);  // never a log window
    wxSetAssertHandler(failOnAssert);
    wxInitAllImageHandlers();
    dataFolder = QUENVEL_BINARY_DIR "/Data/";
    useShippedTextTable(dataFolder + "constants.ini");
  }
  void TearDown() override {
    wxTheApp->OnExit();
    wxEntryCleanup();
  }
};

inline const bool registered = (::testing::AddGlobalTestEnvironment(new Environment), true);

// Fresh, empty settings and text table for one test; the old ones come back
// at the end of the scope.
struct ScopedStores {
  IniPropSimple settings{""}, texts{""};
  ScopedGlobal<IniPropSimple*> settingsSwap{settingsIni, &settings};
  ScopedGlobal<IniPropSimple*> textsSwap{constantsIni, &texts};
};

// Lets the event loop handle what is pending, for about `ms` milliseconds.
inline void pump(int ms = 50) {
  wxStopWatch watch;
  do {
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  } while (watch.Time() < ms);
}

using ::pumpUntil;

// A code no dialog of the program ends with: the script did not end it.
constexpr int kTimedOut = -4242;

// Shows `dialog` modally, runs `script` from inside its modal loop once the
// dialog is on screen, and returns the code the loop ended with. A dialog
// still open 10 seconds later is ended with kTimedOut.
inline int runModal(wxDialog& dialog, const std::function<void()>& script) {
  wxTimer watchdog;
  watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (dialog.IsModal()) dialog.EndModal(kTimedOut);
  });
  watchdog.StartOnce(10000);
  dialog.CallAfter([&] {
    pumpUntil([&] { return dialog.IsShownOnScreen(); });
    pump();
    script();
  });
  return dialog.ShowModal();
}

// Presses the button with that id the way a click does (its command event).
inline void clickButton(wxWindow* parent, int id) {
  wxWindow* button = parent->FindWindow(id);
  ASSERT_NE(button, nullptr) << "no button " << id;
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
}

// Real input through the X server: moves the pointer over `window`, gives it
// the focus and types the key.
inline void typeKey(wxWindow* window, int keyCode) {
  wxUIActionSimulator sim;
  sim.MouseMove(window->GetScreenRect().GetLeftTop() + wxPoint(4, 4));
  window->SetFocus();
  pump();
  KeyArrivals arrivals;
  EXPECT_TRUE(arrivals.press(keyCode)) << "the key " << keyCode << " never reached the program";
  pump();
}

// Real pointer input through the X server at `at` inside the window: a move
// there, and for realClick a click of the left button.
inline void realMove(wxWindow* window, wxPoint at) {
  wxUIActionSimulator sim;
  sim.MouseMove(window->ClientToScreen(at));
  pump(80);
}
inline void realClick(wxWindow* window, wxPoint at) {
  realMove(window, at);
  wxUIActionSimulator sim;
  sim.MouseClick();
  pump(150);
}

// The pixels of the screen under `window` (which must be on screen), read
// from the X server's root window. (The toolkit's screen DC is not used: on
// GTK 3 it hands back the screen as it was one repaint earlier.)
inline wxImage screenshot(wxWindow* window) {
  wxRect rect = window->GetScreenRect();
  wxImage image(rect.width, rect.height);
  GdkPixbuf* pixbuf =
      gdk_pixbuf_get_from_window(gdk_get_default_root_window(), rect.x, rect.y, rect.width, rect.height);
  if (!pixbuf) return image;
  const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  int stride = gdk_pixbuf_get_rowstride(pixbuf), channels = gdk_pixbuf_get_n_channels(pixbuf);
  for (int y = 0; y < rect.height; ++y)
    for (int x = 0; x < rect.width; ++x) {
      const guchar* p = pixels + y * stride + x * channels;
      image.SetRGB(x, y, p[0], p[1], p[2]);
    }
  g_object_unref(pixbuf);
  return image;
}

// The colour on screen at (x, y) of `window`.
inline wxColour screenPixel(wxWindow* window, int x, int y) {
  wxImage shot = screenshot(window);
  return wxColour(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y));
}

// Pumps until the window shows `colour` at (x, y); returns what it shows.
inline wxColour waitForPixel(wxWindow* window, int x, int y, const wxColour& colour) {
  pumpUntil([&] { return screenPixel(window, x, y) == colour; }, 2000);
  return screenPixel(window, x, y);
}

// How many different colours the image holds (up to `enough`).
inline int colourCount(const wxImage& image, int enough = 16) {
  std::vector<unsigned long> seen;
  const unsigned char* p = image.GetData();
  for (int i = 0; i < image.GetWidth() * image.GetHeight() && int(seen.size()) < enough; ++i, p += 3) {
    unsigned long rgb = (p[0] << 16) | (p[1] << 8) | p[2];
    if (std::find(seen.begin(), seen.end(), rgb) == seen.end()) seen.push_back(rgb);
  }
  return int(seen.size());
}

}  // namespace guitest
