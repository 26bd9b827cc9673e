// A text that looks like a hyperlink (blue, underlined) and reports a press
// of the left button by queueing a button event with its id to its parent.
// The mouse entering it shows the hand cursor.
#pragma once

#include <wx/wx.h>

#include <wx/stattext.h>

class ClickableLabel : public wxStaticText {
 public:
  // The label is shown without its mnemonic mark ("&"), as SetLabel shows it.
  ClickableLabel(wxWindow* parent, wxWindowID id, const wxString& label);

  // Shows the label as it stands, less the mnemonic mark of a menu text.
  void SetLabel(const wxString& label) override;

  // Queues a wxEVT_BUTTON with the label's id to the parent.
  void onClick(wxMouseEvent& event);
  // Sets the hand cursor on the window the event is for; other windows bind
  // it to their own mouse-enter event.
  static void onEnter(wxMouseEvent& event);
};
