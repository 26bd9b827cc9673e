// The centre pane of a main window: the window's tab notebook and, below it,
// an optional one-line tip line for short notices. The setting "stayonTip"
// keeps the (then empty) line visible when there is nothing to say.
#pragma once

#include <wx/wx.h>

#include <wx/panel.h>
#include <wx/stattext.h>

class wxSizer;

class ArticlePane : public wxPanel {
 public:
  // A pane of `frame` that takes the already created `notebook` over
  // (re-parents it) and, when "stayonTip" is not 0, shows an empty tip line.
  ArticlePane(wxWindow* frame, wxWindow* notebook);
  ~ArticlePane() override = default;

  // Shows `text` in the tip line, creating the line (and laying out again)
  // when there is none.
  void setTip(const wxString& text);
  // Clears the tip line; unless "stayonTip" is not 0 the line then goes and
  // its height returns to the notebook. Without a tip line, nothing.
  void hideTip();

  // The tip line; null while there is none.
  wxStaticText* tipLine() const { return tip; }

 private:
  void showTip(const wxString& text, wxSizer* sizer);

  wxStaticText* tip = nullptr;
};
