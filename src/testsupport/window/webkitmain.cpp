// The main() of the test programs that drive WebKit: an application object
// whose event loop runs the tests, so that the engine runs while they wait,
// the installation's text table, an engine profile of the program's own, and
// one shown frame for the tests' controls, made when a test first asks for it
// (the tests of the real program's windows never do: they keep the screen to
// themselves) and again after a test has destroyed it (a fixture that clears
// every top-level window, as those of the main window do). WebKit needs, as
// root under Xvfb, its sandbox and GPU compositing off:
//   WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1  (bubblewrap cannot start as root here)
//   WEBKIT_DISABLE_COMPOSITING_MODE=1           (Xvfb has no GPU)
// Both are set unless the environment already sets them.
#include <cstdlib>

#include <glib.h>
#include <gtest/gtest.h>
#include <wx/weakref.h>
#include <wx/wx.h>

#include "testsupport/scratchfolder.h"
#include "testsupport/texttable.h"
#include "testsupport/window/pump.h"
#include "webcontrol/webengine.h"

namespace {

int testResult = 1;

void failOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
  ADD_FAILURE() << "toolkit assertion " << cond << " " << msg << " at " << file << ":" << line << " in "
                << func;
}
// Weak: a test that destroys every top-level window deletes it, and a later
// test (or the end of the run) must not reach the deleted frame.
wxWeakRef<wxFrame> frame;

gboolean runTests(gpointer) {
  testResult = RUN_ALL_TESTS();
  if (frame) frame->Destroy();
  wxTheApp->ExitMainLoop();
  return G_SOURCE_REMOVE;
}

class TestApp : public wxApp {
 public:
  bool OnInit() override {
    delete wxLog::SetActiveTarget(new wxLogStderr);  // no modal log windows in tests
    // A toolkit assertion (an unmet modal expectation among them) fails the
    // test; its dialog would wait for a click that never comes.
    wxSetAssertHandler(failOnAssert);
    wxInitAllImageHandlers();
    SetExitOnFrameDelete(false);  // the loop ends when the tests have run, not with a test's window
    return true;
  }
  int OnRun() override {
    // The tests run from a GLib source of their own, not inside a toolkit
    // event handler, so that the toolkit's events are dispatched while they wait.
    g_idle_add(runTests, nullptr);
    wxApp::OnRun();
    return testResult;
  }
};

}  // namespace

wxFrame* testFrame() {
  // One destroyed but not yet deleted goes with the next idle time.
  if (!frame || wxPendingDelete.Member(frame)) {
    frame = new wxFrame(nullptr, wxID_ANY, "test frame", wxPoint(0, 0), wxSize(900, 700));
    frame->Show();
    pumpUntil([] { return frame->IsShownOnScreen(); });
  }
  return frame;
}

int main(int argc, char** argv) {
  setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 0);
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  ScratchFolder profile("webprofile");
  WebEngine::SetProfilePath(profile.wxPath());
  testProfileFolder() = profile.wxPath();
  useShippedTextTable(QUENVEL_BINARY_DIR "/Data/constants.ini");
  wxApp::SetInstance(new TestApp);
  return wxEntry(argc, argv);
}
