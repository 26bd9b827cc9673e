#include "ui/controls/clickablelabel.h"

ClickableLabel::ClickableLabel(wxWindow* parent, wxWindowID id, const wxString& label)
    : wxStaticText(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, "staticText") {
  SetLabel(label);
  SetForegroundColour(wxColour(0, 0, 255));
  wxFont font = GetFont();
  font.SetUnderlined(true);
  SetFont(font);
  Bind(wxEVT_LEFT_DOWN, &ClickableLabel::onClick, this, GetId());
  Bind(wxEVT_ENTER_WINDOW, &ClickableLabel::onEnter, GetId());
}

void ClickableLabel::onClick(wxMouseEvent&) {
  wxCommandEvent click(wxEVT_BUTTON, GetId());
  click.SetEventObject(this);
  wxQueueEvent(GetParent()->GetEventHandler(), click.Clone());
}

void ClickableLabel::onEnter(wxMouseEvent& event) {
  if (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject()))
    window->SetCursor(wxCursor(wxCURSOR_HAND));
  event.Skip();
}

void ClickableLabel::SetLabel(const wxString& label) {
  // A link is clicked, never reached by a mnemonic: a text-table label's
  // mnemonic mark ("Saved &logins") is no part of what it shows.
  wxStaticText::SetLabel(EscapeMnemonics(wxStripMenuCodes(label, wxStrip_Mnemonics)));
}
