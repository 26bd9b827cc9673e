// The browser control's test program: a wxApp whose event loop runs the tests.
// WebKit needs, as root under Xvfb, its sandbox and GPU compositing off:
//   WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1  (bubblewrap cannot start as root here)
//   WEBKIT_DISABLE_COMPOSITING_MODE=1           (Xvfb has no GPU)
// Both are set unless the environment already sets them.
#include <cstdlib>
#include <gtest/gtest.h>
#include <glib.h>
#include <wx/filename.h>
#include <wx/wx.h>
#include "webcontrol/webengine.h"
#include "webtestsupport_test.h"

namespace {

int testResult = 1;
wxFrame* frame = nullptr;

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
    wxInitAllImageHandlers();
    frame = new wxFrame(nullptr, wxID_ANY, "webcontrol tests", wxPoint(0, 0), wxSize(900, 700));
    frame->Show();
    return true;
  }
  int OnRun() override {
    // The tests run from a GLib source of their own, not inside a wx
    // event handler, so that wx events are dispatched while they wait.
    g_idle_add(runTests, nullptr);
    wxApp::OnRun();
    return testResult;
  }
};

}  // namespace

wxFrame* testFrame() { return frame; }

int main(int argc, char** argv) {
  setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 0);
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  wxString profile = wxFileName::CreateTempFileName("quenvel-webprofile");
  wxRemoveFile(profile);
  WebEngine::SetProfilePath(profile);
  testProfileFolder() = profile;
  wxApp::SetInstance(new TestApp);
  int result = wxEntry(argc, argv);
  wxFileName::Rmdir(profile, wxPATH_RMDIR_RECURSIVE);
  return result;
}
