// The custom style dialogs: CustomStyleDialog chooses a class of the
// document's sheet for the editor (with a preview), CustomStyleEditDialog
// edits the three sheets (the document's, the master file and the export
// file) in a CustomStylePanel; both show a selector's declarations and its
// preview in a StyleEditPreviewPanel, whose browser page shows the sample
// page the local server builds from the posted sheet. Modal, made on the
// caller's stack; they end with 4 (OK) or 16 (Cancel). GUI thread only.
#pragma once

#include <wx/wx.h>

#include <functional>
#include <memory>

#include <wx/aui/auibook.h>

#include "page/model/customstyles.h"

class Database;
class IWebControl;

// The document's sheet: the body of its style-sheet node, read and written
// under the document lock.
class DatabaseStyleSource : public DocumentStyleSource {
 public:
  explicit DatabaseStyleSource(Database* document) : document(document) {}
  bool isOpen() override;
  bool readStyles(wxString& text) override;
  void writeStyles(const wxString& text) override;

 private:
  Database* document;
};

class StyleEditPreviewPanel : public wxAuiNotebook {
 public:
  enum { notebookId = 1, browserId = 0 };
  using ControlFactory = std::function<IWebControl*(wxWindow* parent, wxWindowID id)>;

  // Page 0 the declarations box (read-only in the button-face colour when
  // readOnly), page 1 the browser; `styles` is the owner's (not owned).
  StyleEditPreviewPanel(wxWindow* parent, bool readOnly, CustomStyleSet* styles);

  // Shows the selector's declarations (not a user edit) and, on the browser
  // page, its preview.
  void setStyle(const wxString& name, const wxString& text);
  void clearStyle();
  // The browser shows the preview of styleName ("about:blank" for none):
  // the sheet setIndex posted to the server's style preview.
  void refreshPreview();
  wxString getText() const { return declarationsBox->GetValue(); }

  wxTextCtrl* declarationsBox;
  IWebControl* browser;
  wxString styleName;
  CustomStyleSet* styles;
  int setIndex = 0;

  // Tests put a recording browser in place of the engine's.
  static ControlFactory testSeamBrowserFactory;

 private:
  void onPageChanging(wxAuiNotebookEvent& event);
};

class CustomStylePanel : public wxPanel {
 public:
  enum {
    addId = 530,
    deleteId = 531,
    addConfirmId = 532,
    addCancelId = 533,
    entryId = 534,
    setChooserId = 535,
    selectorListId = 536
  };
  // Offers the document's sheet only while the document is open.
  CustomStylePanel(wxWindow* parent, Database* document);
  ~CustomStylePanel() override;

  // Commits the box's edits and saves every changed sheet; the mask of the
  // saved ones (1 document, 2 master, 4 export).
  int saveAll();

  wxChoice* setChooser;
  wxPanel* buttonRow;
  wxPanel* entryRow;
  wxTextCtrl* entryField;
  wxListBox* selectorList;
  StyleEditPreviewPanel* preview;
  std::unique_ptr<CustomStyleSet> styles;
  int currentSet = 0;
  bool hasDocumentSet = false;
  wxString currentSelector;

 private:
  void showSet(int i);
  void commitEdits();
  void onSelectorSelected(wxCommandEvent& event);
  void onAddClicked(wxCommandEvent& event);
  void onAddConfirmed(wxCommandEvent& event);
  void onAddCancelled(wxCommandEvent& event);
  void onDelete(wxCommandEvent& event);
  void onSetChanged(wxCommandEvent& event);
  void showEntryRow(bool show);

  DatabaseStyleSource source;
  // The box shows currentSelector's declarations (not the help text of a
  // sheet just shown, nor a selector just deleted).
  bool editingSelector = false;
  wxDECLARE_EVENT_TABLE();
};

class CustomStyleEditDialog : public wxDialog {
 public:
  CustomStyleEditDialog(wxWindow* parent, Database* document);
  // The selected entry of the selector list; empty when none.
  wxString getSelectedSelector() const;

  CustomStylePanel* panel;
  bool documentStylesChanged = false;

 private:
  void onOk(wxCommandEvent& event);
  void onCancel(wxCommandEvent& event);
  wxDECLARE_EVENT_TABLE();
};

class CustomStyleDialog : public wxDialog {
 public:
  enum { classListId = 1, editId = 2 };
  CustomStyleDialog(wxWindow* parent, Database* document);
  ~CustomStyleDialog() override;

  // The selected class without its "." and without everything from its
  // first ":" on; empty when nothing is selected.
  wxString getSelectedClass() const;

  wxListBox* classList;
  StyleEditPreviewPanel* preview;
  std::unique_ptr<CustomStyleSet> styles;
  Database* database;
  // The style editor opened from here saved the document's sheet.
  bool stylesEdited = false;

 private:
  void fillClasses();
  void onClassSelected(wxCommandEvent& event);
  void onClassActivated(wxCommandEvent& event);
  void onEdit(wxCommandEvent& event);
  void onButton(wxCommandEvent& event);

  DatabaseStyleSource source;
  wxDECLARE_EVENT_TABLE();
};
