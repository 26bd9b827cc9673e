// The diary dialog: turns the node selected in the outline tree into a year
// page with its month and day pages, or into one month page with its days
// (the pages themselves are made by tree/model/diary.h). It ends with 4 (OK)
// when the pages were made and 16 (Cancel) otherwise.
//
// The main window's diary command runs it in a few lines:
//   Node* node = tree->getSelectedNode();            // none: "dia.SelectNode"
//   if (diaryReplacesContent(node)) ...              // ask "dia.Warning" first
//   CreateDiary dialog(this, -1, tree, db);
//   if (dialog.ShowModal() == kResultOk) ...         // reload the current page
// The dialog itself turns a former bookmark into a page, and loads the
// node's tree item again so that the new pages show at once.
#pragma once

#include <wx/wx.h>

#include <cstdint>

#include <wx/treebase.h>

#include "tree/model/diary.h"

class TreePanel;
class Database;
class Node;

class CreateDiary : public wxDialog {
 public:
  enum : int { idAnnual = 1, idMonthly = 2, idYear = 3, idMonth = 4, idSunday = 5, idSaturday = 6 };

  // The dialog over `parent` for the node that `tree` (not owned) has
  // selected now, in `db` (not owned). The year box shows the current year,
  // the month box the twelve months of that year.
  CreateDiary(wxWindow* parent, wxWindowID id, TreePanel* tree, Database* db);

  // Tests set the day the dialog takes for today; invalid: the clock's.
  static wxDateTime testSeamToday;

  // The node selected when the dialog opened becomes the year page of the
  // date's year (1 January) or the month page of the date's month (its day
  // 1), and its item shows the caption and icon and the new pages.
  void createYear(const wxTreeItemId& item, const wxDateTime& date);
  void createMonth(const wxTreeItemId& item, const wxDateTime& date);
  // Appends the day pages of the date's month to the month node; returns how many.
  int createDays(Node* monthNode, const wxDateTime& date);

  wxTextCtrl* yearText;
  wxComboBox* monthCombo;
  wxRadioButton* annualRadio;
  wxRadioButton* monthlyRadio;
  wxCheckBox* sundayCheck;
  wxCheckBox* saturdayCheck;
  TreePanel* tree;
  Database* db;

 private:
  void onAnnual(wxCommandEvent& event);
  void onMonthly(wxCommandEvent& event);
  void onOk(wxCommandEvent& event);
  void onCancel(wxCommandEvent& event);
  DiaryWeekend weekend() const;
  // The item of the node the dialog was opened for; invalid when the node
  // or its item is gone (the modal loop runs queued commands).
  wxTreeItemId targetItem();
  // Loads the item's children again from its node: an expanded item through
  // the tree's own collapse and expand, a collapsed one at its next expand.
  void reloadItem(const wxTreeItemId& item);

  int32_t targetId = 0;  // the node selected when the dialog opened; 0 none

  wxDECLARE_EVENT_TABLE();
};
