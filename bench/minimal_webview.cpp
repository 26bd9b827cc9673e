// The yardstick of the start-up benchmark: the least wxWebView program that
// shows a page from a file (argv[1]) and prints one line on standard error
// when the page has loaded.
#include <cstdio>

#include <wx/filename.h>
#include <wx/webview.h>
#include <wx/wx.h>

class MinimalApp : public wxApp {
 public:
  bool OnInit() override {
    if (argc < 2) return false;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "minimal", wxPoint(0, 0), wxSize(1000, 700));
    wxWebView* view = wxWebView::New(frame, wxID_ANY, wxFileName::FileNameToURL(wxFileName(argv[1])));
    view->Bind(wxEVT_WEBVIEW_LOADED, [](wxWebViewEvent&) {
      std::fprintf(stderr, "minimal: page loaded\n");
      std::fflush(stderr);
    });
    frame->Show();
    return true;
  }
};

wxIMPLEMENT_APP(MinimalApp);
