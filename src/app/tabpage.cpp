#include "app/tabpage.h"

#include <cstdio>
#include <cstdlib>

#include "server/httpserver.h"
#include "webcontrol/webcontrol.h"

namespace {
// QUENVEL_TRACE_STARTUP makes the first finished welcome page print one line
// on standard error (start-up timing and the window tests wait for it).
void traceWelcomeLoaded() {
  static bool told = false;
  if (told || !std::getenv("QUENVEL_TRACE_STARTUP")) return;
  told = true;
  std::fprintf(stderr, "quenvel: welcome page loaded\n");
  std::fflush(stderr);
}
}  // namespace

TabPage::TabPage(wxWindow* notebook, IGetPanel* owner, Database* document, int groupId)
    : wxPanel(notebook, wxID_ANY), owner(owner), document(document), groupId(groupId) {
  web = new WebControl(this, wxID_ANY);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(web, 1, wxEXPAND);
  SetSizer(sizer);
  web->Bind(WEB_EVT_DOM_CONTENT_LOADED, &TabPage::onDomLoaded, this);
}

void TabPage::showWelcomePage() {
  openUrl(wxString::Format("http://localhost:%hu/appdata/html/bonvenon.html", httpPort));
}

void TabPage::openUrl(const wxString& url) { web->OpenURI(url); }

void TabPage::onDomLoaded(WebEvent& event) {
  event.Skip();
  if (web->GetCurrentURI().EndsWith("/appdata/html/bonvenon.html")) traceWelcomeLoaded();
}
