// Picks a node of the open document by searching the captions of all its
// nodes: the user types part of a caption, gets the matching nodes with
// their place in the tree, may open one in a browser window of its own
// (Show, which queues command 1414 with an OpenTarget to the main window)
// and finally selects one. Ends with 4 (Select, or a row activated by a
// double click or Enter) or 16 (Cancel, Esc, the close box); the caller then
// reads selectedId and selectedNodeText. GUI thread only.
#pragma once

#include <vector>

#include <wx/listctrl.h>
#include <wx/wx.h>

#include "ui/dialogs/selectnodesearch.h"

class Database;

class SelectNodeDialog : public wxDialog {
 public:
  enum { idSearchText = 1, idResultList = 2, idSearch = 3, idShow = 4 };

  // `document` and `commandTarget` (the window Show reports to) are not owned.
  SelectNodeDialog(wxWindow* parent, Database* document, wxWindow* commandTarget);

  // The node id (decimal) of the first selected row; empty when none is selected.
  wxString selectedId() const;
  // The caption of that node; empty when no row is selected.
  wxString selectedNodeText() const;
  // The rows of the last search, in list order.
  const std::vector<SearchResultRow>& rows() const { return results; }

  wxTextCtrl* searchText;
  wxListCtrl* resultList;

 private:
  void showResults();
  void onSearch(wxCommandEvent& event);
  void onShow(wxCommandEvent& event);
  void onRowActivated(wxListEvent& event);
  void onButton(wxCommandEvent& event);

  std::vector<SearchResultRow> results;
  Database* document;
  wxWindow* commandTarget;

  wxDECLARE_EVENT_TABLE();
};
