// The program's own modal message box and the helpers that give the small
// dialogs one look and behaviour: the standard button row, the place over the
// parent, and the shared handlers that end a modal loop with the code the
// caller expects. Style bits, ids and codes: ui/model/dialoglayout.h.
// GUI thread only.
#pragma once

#include <wx/wx.h>

#include "ui/model/dialoglayout.h"

// The message box: an icon from the image archive, the message, and the
// buttons of the style's button bits; it ends with 4 (OK), 2 (Yes), 8 (No),
// 16 (Cancel) or 5113 (Save all). Lives for one myMessageBox call.
class MyMessage : public wxDialog {
 public:
  MyMessage(const wxString& message, const wxString& caption, long style, wxWindow* parent);

 private:
  void onButton(wxCommandEvent& event);
  wxDECLARE_EVENT_TABLE();
};

// Shows a MyMessage modally and returns the code its loop ended with: one of
// the above, or the toolkit's 5101 when the close box ends a box that has
// neither Cancel nor OK.
int myMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent);

// Appends to `sizer` the separator line (unless kStyleNoLine) and the row of
// the standard buttons whose bits are in `flags` (children of `dialog`,
// labels from the text table; OK and Yes become the default button in turn).
void createButtonRow(wxDialog* dialog, wxSizer* sizer, long flags);

// Moves `dialog` over `parent`: centred on the parent's client width (a
// wider dialog sticks out on the left), 50 pixels below the client top; its
// size is kept and the place is not clamped to the screen.
void placeDialog(wxWindow* parent, wxDialog* dialog);

// Shared button handlers, for Bind() or a dialog's own event table: each
// ends the modal loop of the dialog the event's button belongs to.
// onButtonEndModal: 4 for 5100, 16 for 5101, the button's id otherwise.
void onButtonEndModal(wxCommandEvent& event);
// endModalOk: 4 whatever the event. endModalCancel: 16 whatever the event.
void endModalOk(wxCommandEvent& event);
void endModalCancel(wxCommandEvent& event);

// Ends `dialog`'s modal loop with `code` (a dialog shown without a modal
// loop is hidden with that return code).
void endDialogWith(wxDialog* dialog, int code);
