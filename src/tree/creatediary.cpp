/*
 * Runs a modal form that collects a year, a month and two weekend flags, then has the diary model
 * turn one node into a year or month page and refreshes that node's tree item. The constructor
 * stores the id of the selected node, and onOk looks the node up again through targetItem before
 * anything is made. createYear and createMonth change the store under a DocumentStoreGuard, copy
 * the new caption to the item, and leave the children to reloadItem after the guard is released.
 */
#include "tree/creatediary.h"

#include "core/dateutil.h"
#include "core/inipropsimple.h"
#include "store/database.h"
#include "store/documentlock.h"
#include "tree/treepanel.h"
#include "ui/dialogs/messagebox.h"

wxDateTime CreateDiary::testSeamToday;

// clang-format off
wxBEGIN_EVENT_TABLE(CreateDiary, wxDialog)
  EVT_RADIOBUTTON(CreateDiary::idAnnual, CreateDiary::onAnnual)
  EVT_RADIOBUTTON(CreateDiary::idMonthly, CreateDiary::onMonthly)
  EVT_BUTTON(kIdOk, CreateDiary::onOk)
  EVT_BUTTON(kIdCancel, CreateDiary::onCancel)
wxEND_EVENT_TABLE()
// clang-format on

CreateDiary::CreateDiary(wxWindow* parent, wxWindowID id, TreePanel* tree, Database* db)
    : wxDialog(parent, id, constantText("s.Title"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU, "dialog"),
      tree(tree),
      db(db) {
  // Kept as an id rather than a pointer, so that targetItem can ask later whether the node still
  // exists.
  if (Node* node = tree ? tree->getSelectedNode() : nullptr) targetId = node->id;
  const wxDateTime today = testSeamToday.IsValid() ? testSeamToday : wxDateTime::Today();
  const int year = today.GetYear();

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticText(this, wxID_ANY, constantText("dia.CreateCalendar")), 0, wxALL, 5);
  auto* grid = new wxFlexGridSizer(2, 5, 5);
  // wxRB_GROUP starts the group that monthlyRadio joins, so choosing one clears the other.
  annualRadio = new wxRadioButton(this, idAnnual, constantText("dia.Annual"), wxDefaultPosition,
                                  wxDefaultSize, wxRB_GROUP);
  yearText = new wxTextCtrl(this, idYear, wxString::Format("%d", year), wxDefaultPosition, wxSize(65, -1));
  monthlyRadio = new wxRadioButton(this, idMonthly, constantText("dia.Monthly"));
  wxArrayString months;
  for (const wxString& name : diaryMonthNames(year)) months.Add(name);
  monthCombo =
      new wxComboBox(this, idMonth, months[0], wxDefaultPosition, wxDefaultSize, months, wxCB_READONLY);
  monthCombo->SetSelection(0);
  monthCombo->Disable();
  sundayCheck = new wxCheckBox(this, idSunday, constantText("dia.SundayColour"));
  sundayCheck->SetValue(true);
  saturdayCheck = new wxCheckBox(this, idSaturday, constantText("dia.SaturdayColour"));
  saturdayCheck->SetValue(true);
  annualRadio->SetValue(true);
  grid->Add(annualRadio, 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(yearText);
  grid->Add(monthlyRadio, 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(monthCombo);
  grid->Add(sundayCheck);
  // The empty cell fills the second column, so that the Saturday box starts the next row under the
  // Sunday box.
  grid->AddSpacer(0);
  grid->Add(saturdayCheck);
  column->Add(grid, 0, wxALL, 5);
  column->AddSpacer(5);
  createButtonRow(this, column, kStyleOk | kStyleCancel);
  SetSizerAndFit(column);
  Centre();
}

void CreateDiary::onAnnual(wxCommandEvent&) {
  monthCombo->SetSelection(0);
  monthCombo->Disable();
}

void CreateDiary::onMonthly(wxCommandEvent&) { monthCombo->Enable(); }

void CreateDiary::onCancel(wxCommandEvent&) { endDialogWith(this, kResultCancel); }

void CreateDiary::onOk(wxCommandEvent&) {
  wxTreeItemId item = targetItem();
  if (!item.IsOk()) {
    endDialogWith(this, kResultCancel);
    return;
  }
  const int year = diaryYearOf(yearText->GetValue());
  // The box counts months from 0, as diaryDate takes them: entry 7 is August. No selection gives
  // -1, which becomes January.
  const int month = monthCombo->GetSelection() < 0 ? 0 : monthCombo->GetSelection();
  {
    // The inner block ends the busy cursor before the dialog closes.
    wxBusyCursor busy;
    if (annualRadio->GetValue())
      createYear(item, diaryDate(year, 0, 1));
    else
      createMonth(item, diaryDate(year, month, 1));
  }
  endDialogWith(this, kResultOk);
}

// Asks the store first and the tree second, and gives an invalid item if either no longer knows
// the node; onOk then cancels without making pages.
wxTreeItemId CreateDiary::targetItem() {
  if (!tree || !db || targetId == 0) return wxTreeItemId();
  {
    DocumentStoreGuard guard;
    if (!db->getNode(targetId)) return wxTreeItemId();
  }
  return tree->findItem(targetId, false);
}

// Filled by position: the Sunday flag first, then the Saturday flag.
DiaryWeekend CreateDiary::weekend() const { return {sundayCheck->GetValue(), saturdayCheck->GetValue()}; }

void CreateDiary::createYear(const wxTreeItemId& item, const wxDateTime& date) {
  Node* node = tree->nodeOf(item);
  if (!node) return;
  {
    DocumentStoreGuard guard;
    makeDiaryYear(*db, node, date.GetYear(), weekend());
    // The caption is read after the pages are made, so the item shows the year page's new one.
    // Without settings the icon name is empty.
    tree->setItemTitleAndIcon(item, node->getAttr(Key::cap), settingsIni ? settingsIni->get("iconYear") : "");
  }
  reloadItem(item);
}

void CreateDiary::createMonth(const wxTreeItemId& item, const wxDateTime& date) {
  Node* node = tree->nodeOf(item);
  if (!node) return;
  // Declared outside the block because the count is still needed once the guard is gone.
  int days;
  {
    DocumentStoreGuard guard;
    days = makeDiaryMonth(*db, node, date.GetYear(), date.GetMonth(), weekend());
    tree->setItemTitleAndIcon(item, node->getAttr(Key::cap),
                              settingsIni ? settingsIni->get("iconMonth") : "");
  }
  // With no day pages made, the item's children are left as they are.
  if (days > 0) reloadItem(item);
}

int CreateDiary::createDays(Node* monthNode, const wxDateTime& date) {
  // Only year and month of the date count: 31 August 2016 is passed on as 1 August 2016.
  return makeDiaryDays(*db, monthNode, diaryDate(date.GetYear(), date.GetMonth(), 1), weekend());
}

void CreateDiary::reloadItem(const wxTreeItemId& item) {
  if (tree->IsExpanded(item)) {
    tree->Collapse(item);  // the tree drops the loaded children ...
    tree->Expand(item);    // ... and loads them afresh from "ch", the new pages among them
    return;
  }
  // Children a collapsed item still holds predate the new pages, so they are dropped before the
  // next expand.
  if (tree->GetChildrenCount(item, false) > 0) tree->DeleteChildren(item);
  // A node that had no children before has no expand button; without setting it here, the new
  // pages could not be reached.
  tree->SetItemHasChildren(item, true);
}
