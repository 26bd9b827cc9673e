// The link dialog of the page editor: the address a link points to, a named
// anchor, or both (the modes 1 link, 2 anchor, 3 both, cycled by the switch
// button), and the text a new link shows. The address can be typed, pasted,
// or chosen as a file, a folder or a node of the document. It ends with 4
// (OK), 16 (Cancel) or 0x8000 (Unlink: remove the link); the caller then
// reads getUrl(), getAnchor() and getShownText(). The address box shows the
// stored address decoded when that is safe; an address the user leaves
// alone comes back exactly as it came. GUI thread only.
#pragma once

#include <functional>

#include <wx/wx.h>

#include "ui/dialogs/linkboxes.h"

class Database;

class UrlLinkDialog : public wxDialog, public IGetTextbox {
 public:
  enum : int {
    kIdBrowseFile = 1,
    kIdSwitch = 2,
    kIdBrowseFolder = 3,
    kIdBrowseNode = 4,
    kIdUnlink = 5,
    kIdClear = 6,
    kIdPaste = 7,
    kIdRelative = 16
  };
  // The result of the Unlink button.
  static constexpr int kResultUnlink = 0x8000;

  // `url` in its stored form (URL-encoded, "~./" for a parent step);
  // `document` gives the document folder and the node picker's nodes,
  // `commandTarget` (the main window) receives the picker's Show command;
  // neither is owned.
  UrlLinkDialog(wxWindow* parent, const wxString& url, const wxString& anchor, const wxString& shownText,
                Database* document, wxWindow* commandTarget);

  // Empty in mode 2; else the address in its stored form.
  wxString getUrl() const;
  // Empty in mode 1; else the anchor box's text.
  wxString getAnchor() const;
  wxString getShownText() const { return shownTextBox->GetValue(); }
  // The chosen path with "/" separators, made relative to the folder of a
  // saved document while the relative box is ticked.
  void makeRelativeFileUrl(wxString& path) const;

  // Stands in for the folder chooser in tests (the toolkit's GTK chooser
  // gives its folder only from a real run): returns the chosen folder, empty
  // for none.
  static std::function<wxString(wxWindow* parent)> testSeamChooseFolder;

  wxWindow* getWindowHandle() override { return this; }
  wxTextCtrl* getUrlBox() override { return urlBox; }
  wxTextCtrl* getTextBox() override { return shownTextBox; }

  int mode = 1;
  wxTextCtrl* urlBox;
  wxTextCtrl* anchorBox;
  wxTextCtrl* shownTextBox;
  wxCheckBox* relativeBox;
  Database* document;
  wxWindow* commandTarget;

 private:
  wxString documentFolder() const;
  void focusBox();
  void onSwitch(wxCommandEvent& event);
  void onClear(wxCommandEvent& event);
  void onPaste(wxCommandEvent& event);
  void onBrowseFolder(wxCommandEvent& event);
  void onBrowseFile(wxCommandEvent& event);
  void onBrowseNode(wxCommandEvent& event);
  void onRelativeAddress(wxCommandEvent& event);
  void onButton(wxCommandEvent& event);

  wxString givenUrl;      // the address as the caller gave it
  wxString shownAtStart;  // what the address box showed of it
  wxBoxSizer* topRow = nullptr;
  wxFlexGridSizer* grid = nullptr;
  wxDECLARE_EVENT_TABLE();
};
