// The bookmark dialog: the link address of a bookmark node, its label, and
// whether its body lives in the linked file (with that file's character
// set). It only edits values: the caller (the outline tree) runs it modally
// and, unless it ended with 16 (Cancel), writes getUrl(), getLabel(),
// editableBox and charsetList into the node. The address box shows the
// display form of the address; getUrl() gives the stored form.
#pragma once

#include <wx/wx.h>

#include "ui/dialogs/linkboxes.h"

class Database;

class BookmarkDialog : public wxDialog, public IGetTextbox {
 public:
  // Control ids of the dialog.
  enum : int { kIdBrowseFile = 1, kIdClear = 6, kIdPaste = 7, kIdToggleEdit = 15, kIdRelative = 16 };

  // `url` is the node's stored "url", `label` its caption, `editable` whether
  // it has an "editable" value, `charset` its "charset"; `document` (not
  // owned) gives the document folder. With both url and label empty, a link
  // on the clipboard prefills the address.
  BookmarkDialog(wxWindow* parent, const wxString& url, const wxString& label, bool editable,
                 const wxString& charset, Database* document);

  // The address box's text in the stored form ("../" written "~./"; a
  // standard file URL the user typed or pasted stored as the absolute path
  // it names); an address that is no "file:///" link also unticks editableBox.
  wxString getUrl();
  // The label box's text.
  wxString getLabel() const { return labelBox->GetValue(); }

  wxWindow* getWindowHandle() override { return this; }
  wxTextCtrl* getUrlBox() override { return urlBox; }
  wxTextCtrl* getTextBox() override { return labelBox; }

  wxTextCtrl* urlBox;
  wxCheckBox* relativeBox;
  wxCheckBox* editableBox;
  wxChoice* charsetList;  // 0 UTF-8, 1 the system's character set
  wxTextCtrl* labelBox;
  Database* document;

 private:
  // The folder of the document's file; empty for a document never saved.
  wxString documentFolder() const;
  void onClear(wxCommandEvent& event);
  void onPaste(wxCommandEvent& event);
  void onBrowseFile(wxCommandEvent& event);
  void onToggleEdit(wxCommandEvent& event);
  void onRelativeAddress(wxCommandEvent& event);
  void onButton(wxCommandEvent& event);
  // The address box's text read as entered (bookmarkEnteredUrl).
  wxString enteredUrl() const;

  // What the dialog itself last put into the address box; any other text
  // there was typed or pasted.
  wxString setUrl;
  wxDECLARE_EVENT_TABLE();
};
