#include "ui/dialogs/selectnodedialog.h"

#include <mutex>

#include <wx/statline.h>

#include "core/inipropsimple.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "ui/dialogs/messagebox.h"
#include "ui/model/opentarget.h"

// clang-format off
wxBEGIN_EVENT_TABLE(SelectNodeDialog, wxDialog)
  EVT_BUTTON(SelectNodeDialog::idSearch, SelectNodeDialog::onSearch)
  EVT_TEXT_ENTER(SelectNodeDialog::idSearchText, SelectNodeDialog::onSearch)
  EVT_LIST_ITEM_ACTIVATED(SelectNodeDialog::idResultList, SelectNodeDialog::onRowActivated)
  EVT_BUTTON(SelectNodeDialog::idShow, SelectNodeDialog::onShow)
  EVT_BUTTON(kIdOk, SelectNodeDialog::onButton)
  EVT_BUTTON(kIdCancel, SelectNodeDialog::onButton)
wxEND_EVENT_TABLE()
// clang-format on

SelectNodeDialog::SelectNodeDialog(wxWindow* parent, Database* document, wxWindow* commandTarget)
    : wxDialog(parent, wxID_ANY, constantText("s.Title"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog"),
      document(document),
      commandTarget(commandTarget) {
  searchText = new wxTextCtrl(this, idSearchText, wxString(), wxDefaultPosition, wxSize(200, -1),
                              wxTE_PROCESS_ENTER, wxDefaultValidator, "text");
  auto* search = new wxButton(this, idSearch, constantText("nod.Search"));
  resultList = new wxListCtrl(this, idResultList, wxDefaultPosition, wxSize(400, 250),
                              wxLC_REPORT | wxLC_SINGLE_SEL, wxDefaultValidator, "listCtrl");
  resultList->InsertColumn(0, "ID", wxLIST_FORMAT_LEFT, 45);
  resultList->InsertColumn(1, constantText("nod.Path"), wxLIST_FORMAT_LEFT, 340);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, constantText("nod.Msg")), 0, wxALL, 5);
  auto* searchRow = new wxBoxSizer(wxHORIZONTAL);
  searchRow->Add(searchText);
  searchRow->Add(search, 0, wxLEFT, 3);
  sizer->Add(searchRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
  sizer->Add(resultList, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
  sizer->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, idShow, constantText("nod.Show")));
  buttons->AddStretchSpacer(1);
  buttons->Add(new wxButton(this, kIdOk, constantText("nod.Select")));
  buttons->Add(new wxButton(this, kIdCancel, constantText("b.Cancel")), 0, wxLEFT, 5);
  sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);
  SetSizer(sizer);
  sizer->SetSizeHints(this);
  Centre(wxBOTH);
}

void SelectNodeDialog::onSearch(wxCommandEvent&) {
  results = document ? searchNodeCaptions(*document, searchText->GetValue()) : std::vector<SearchResultRow>();
  showResults();
}

void SelectNodeDialog::showResults() {
  resultList->Freeze();
  resultList->DeleteAllItems();
  for (size_t i = 0; i < results.size(); ++i) {
    const long row = resultList->InsertItem(long(i), wxString::Format("%ld", long(results[i].nodeId)));
    resultList->SetItem(row, 1, results[i].path);
  }
  resultList->Thaw();
  if (results.empty()) return;
  resultList->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  resultList->SetFocus();
}

wxString SelectNodeDialog::selectedId() const {
  const long row = resultList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  return row < 0 ? wxString() : resultList->GetItemText(row, 0);
}

wxString SelectNodeDialog::selectedNodeText() const {
  const wxString idText = selectedId();
  long id = 0;
  if (idText.empty() || !document || !idText.ToLong(&id)) return wxString();
  DocumentStoreGuard guard;
  Node* node = document->getNode(int32_t(id));
  return node ? node->getAttr(Key::cap) : wxString();
}

void SelectNodeDialog::onShow(wxCommandEvent&) {
  const wxString idText = selectedId();
  long id = 0;
  if (idText.empty() || !document || !commandTarget || !idText.ToLong(&id)) return;
  OpenTarget* target = nullptr;
  {
    DocumentStoreGuard guard;
    Node* node = document->getNode(int32_t(id));
    if (!node) return;
    const wxString link = node->getAttr(Key::url);
    if (link.empty()) {
      target = new OpenTarget(wxString(), document->serial, 1, int32_t(id));
    } else if (link.StartsWith("node:")) {
      long linked = 0;
      if (!link.Mid(5).ToLong(&linked) || linked < 0 || linked > INT32_MAX) linked = 0;
      target = new OpenTarget(wxString(), document->serial, 1, int32_t(linked));
    } else {
      target = new OpenTarget(link, 0, 0, 0);
    }
  }
  auto* command = new wxCommandEvent(wxEVT_MENU, cmd::openLocalUrlInWebWindow);
  command->SetClientData(target);
  wxQueueEvent(commandTarget->GetEventHandler(), command);
}

void SelectNodeDialog::onRowActivated(wxListEvent& event) { endModalOk(event); }

void SelectNodeDialog::onButton(wxCommandEvent& event) { onButtonEndModal(event); }
