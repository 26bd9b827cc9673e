// What the bookmark, link and image dialogs share about their address box:
// the relative-address box's tick, the conversion of a file link between its
// absolute and relative path, and the paste of a link from the clipboard.
// The forms themselves are ui/model/linktarget.h. GUI thread only.
#pragma once

#include <wx/wx.h>

// How the clipboard paste reaches a dialog without knowing its class.
class IGetTextbox {
 public:
  virtual ~IGetTextbox() = default;
  // The window the clipboard is opened for.
  virtual wxWindow* getWindowHandle() = 0;
  // The single-line box of the link's address.
  virtual wxTextCtrl* getUrlBox() = 0;
  // The single-line box of the link's visible text (a label, a shown text).
  virtual wxTextCtrl* getTextBox() = 0;
};

// Ticks `checkBox` and returns true when `url` is a "/file/" or "file:///"
// address with a relative path; otherwise leaves the box alone, false.
bool tickIfRelativeFileUrl(wxCheckBox* checkBox, const wxString& url);

// Converts the path of a file address to the relative form (makeRelative) or
// the absolute one, against `documentFolder` (empty for a document never
// saved: nothing converts), and writes a converted address into `textBox`.
// True only when it made the path relative.
bool toggleRelativeFileUrl(bool makeRelative, const wxString& url, const wxString& documentFolder,
                           wxTextCtrl* textBox);

// Fills the address box and the text box of `boxes` from the clipboard
// (clipboardLinkFill); `fromButton` for the dialog's paste button, false for
// the fill of a dialog that opens empty. A text box counts as shown only
// while it is on screen.
void parseClipboardLink(IGetTextbox& boxes, bool fromButton);
