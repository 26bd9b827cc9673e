#include "ui/controls/articlepane.h"

#include <wx/sizer.h>

#include "core/inipropsimple.h"

namespace {

bool tipLineStays() { return settingsIni && settingsIni->getInt("stayonTip") != 0; }

}  // namespace

ArticlePane::ArticlePane(wxWindow* frame, wxWindow* notebook)
    : wxPanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel") {
  notebook->Reparent(this);
#ifdef __WXGTK__
  // The toolkit shows a window it has moved at the next idle time, which
  // here would be after the main window's first frame: it would then lay
  // out and draw the whole window a second time.
  notebook->GTKShowFromOnIdle();
#endif
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(notebook, 1, wxEXPAND);
  if (tipLineStays()) showTip(wxString(), sizer);
  SetSizer(sizer);
}

void ArticlePane::showTip(const wxString& text, wxSizer* sizer) {
  tip = new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE,
                         "staticText");
  tip->SetForegroundColour(wxColour(100, 100, 255));
  sizer->Add(tip, 0, wxEXPAND);
}

void ArticlePane::setTip(const wxString& text) {
  if (tip) {
    tip->SetLabel(text);
    return;
  }
  showTip(text, GetSizer());
  GetSizer()->Layout();
}

void ArticlePane::hideTip() {
  if (!tip) return;
  tip->SetLabel(wxString());
  if (tipLineStays()) return;
  GetSizer()->Detach(tip);
  GetSizer()->Layout();
  tip->Destroy();
  tip = nullptr;
}
