// The export dialog: which part of the outline (the current group, the
// selected node, or the node with its descendants), as HTML (one page or a
// frameset with a navigator) or plain text (UTF-8 or the locale's character
// set), with or without headings, images as files in a folder or embedded;
// and what to do with the file afterwards. OK runs the export
// (ExportWriter). The main window's export command uses it so:
//
//   ExportText dialog(this, document, this);
//   if (dialog.ShowModal() == kResultOk)
//     switch (dialog.afterExport()) { case 0: show dialog.chosenPath() in a new tab;
//       case 1: post 1415 with afterExportOpenRequest(dialog.chosenPath()); }
//
// It ends with 4 only when the export was carried out; with 16 when it was
// cancelled or had no path or no node. A failed or refused export shows why
// and leaves the dialog open with every choice as it was.
// The "links absolute" box is the process-wide exportLinksAbsolute. GUI
// thread only.
#pragma once

#include <wx/wx.h>

#include "core/openfilerequest.h"
#include "store/exportwriter.h"

class Database;
class IGetPanel;
class Node;

class ExportText : public wxDialog {
 public:
  enum : int {
    kIdBrowse = 1,
    kIdOutput = 2,
    kIdNavigator = 3,
    kIdMakeAbsolute = 4,
    kIdCaption = 5,
    kIdImageMode = 6,
  };
  // What afterExportChoice offers.
  enum : int { afterShowInProgram = 0, afterShowInBrowser = 1, afterShowNothing = 2 };

  // `document` and `panels` (the main window, whose groups bar and tree give
  // the node) are not owned.
  ExportText(wxWindow* parent, Database* document, IGetPanel* panels);

  // After a result of 4: the exported file and the after-export choice.
  wxString chosenPath() const { return fileNameText->GetValue(); }
  int afterExport() const { return afterExportChoice->GetSelection(); }
  // The dialog's choices as the export takes them.
  ExportOptions exportOptions() const;

  wxTextCtrl* fileNameText;
  wxChoice* rangeChoice;
  wxChoice* outputChoice;
  wxChoice* navigatorChoice;
  wxChoice* charsetChoice;
  wxChoice* afterExportChoice;
  wxChoice* imageModeChoice;
  wxCheckBox* makeAbsoluteCheck;
  wxCheckBox* captionCheck;
  wxTextCtrl* imageFolderText;
  wxBoxSizer* outputRow;
  Database* document;
  IGetPanel* panels;

 private:
  // The node the range asks for: the current group's, or the tree's selected one.
  Node* exportRoot() const;
  void onOutputChanged(wxCommandEvent& event);
  void onImageModeChanged(wxCommandEvent& event);
  void onMakeAbsoluteClicked(wxCommandEvent& event);
  void onBrowse(wxCommandEvent& event);
  void onOK(wxCommandEvent& event);
  wxDECLARE_EVENT_TABLE();
};

// The record of command 1415 that opens the exported file in the system's
// program: the path percent-encoded, no arguments, no working folder.
OpenFileRequest* afterExportOpenRequest(const wxString& path);
