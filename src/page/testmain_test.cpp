// The page view's test program: a wxApp whose event loop runs the tests, so
// that the browser engine runs while they wait. WebKit needs, as root under
// Xvfb, its sandbox and GPU compositing off; both are set unless the
// environment already sets them.
#include <cstdlib>

#include <glib.h>
#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/wx.h>

#include "core/texttabletest.h"
#include "pagetestsupport_test.h"
#include "webcontrol/webengine.h"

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
    frame = new wxFrame(nullptr, wxID_ANY, "page tests", wxPoint(0, 0), wxSize(900, 700));
    frame->Show();
    return true;
  }
  int OnRun() override {
    g_idle_add(runTests, nullptr);
    wxApp::OnRun();
    return testResult;
  }
};

}  // namespace

wxFrame* testFrame() { return frame; }

bool pumpUntil(const std::function<bool()>& done, int timeoutMs) {
  gint64 deadline = g_get_monotonic_time() + gint64(timeoutMs) * 1000;
  while (!done()) {
    if (g_get_monotonic_time() > deadline) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return true;
}

void pumpFor(int ms) {
  pumpUntil([] { return false; }, ms);
}

void settle() {
  wxTheApp->ProcessPendingEvents();
  wxTheApp->ProcessIdle();
}

int main(int argc, char** argv) {
  setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 0);
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  wxString profile = wxFileName::CreateTempFileName("quenvel-pageprofile");
  wxRemoveFile(profile);
  WebEngine::SetProfilePath(profile);
  useShippedTextTable(QUENVEL_BINARY_DIR "/Data/constants.ini");
  wxApp::SetInstance(new TestApp);
  int result = wxEntry(argc, argv);
  wxFileName::Rmdir(profile, wxPATH_RMDIR_RECURSIVE);
  return result;
}
