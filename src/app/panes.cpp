#include "app/panes.h"

#include "ui/controls/treeiconlist.h"

TreePanel::TreePanel(wxWindow* parent, IGetPanel* owner, Database* document)
    : wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT | wxNO_BORDER),
      owner(owner),
      document(document) {
  if (treeIcons) SetImageList(treeIcons);  // shared, not owned
  AddRoot(wxEmptyString);
}

Navigator::Navigator(wxWindow* parent, IGetPanel* owner, Database* document, ImageArchive& images)
    : wxPanel(parent, wxID_ANY) {
  tree = new TreePanel(this, owner, document);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(tree, 1, wxEXPAND);
  SetSizer(sizer);
}

GroupContainer::GroupContainer(wxWindow* parent, wxWindowID id, IGetPanel* owner, Database* document)
    : wxPanel(parent, id), owner(owner), document(document) {}
