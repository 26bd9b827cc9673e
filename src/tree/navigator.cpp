/*
 * Builds the pane from a toolbar above the tree and routes the tools' events: tool 11 is handled
 * here, the rest go down to the tree. Whether a tool is enabled is decided only in toolUsable(),
 * which both enableTools() and the update-UI handler ask, so the two cannot disagree. A mode
 * switch begins in the tree, whose answer setNavMode() then shows in the toolbar and passes to the
 * host.
 */
#include "tree/navigator.h"

#include "tree/igetpanel.h"
#include "tree/treehost.h"
#include "tree/treepanel.h"
#include "ui/controls/imagearchive.h"
#include "ui/controls/toolbarart.h"
#include "ui/controls/toolbarbuilder.h"

namespace {

// Layouts name these rows by position, counted from 1: a stored "9,0,1" shows tools 21 and 11.
// Moving a row would therefore change what a saved layout means.
const ToolbarItem kItems[] = {
    {11, "toolbar/NavMode1.png", true, "t.NavMode"},
    {14, "toolbar/NewChild.png", false, "t.NewChild"},
    {15, "toolbar/NewSibling.png", false, "t.NewSibling"},
    {18, "toolbar/DeleteNode.png", false, "t.DeleteNode"},
    {34, "toolbar/NodeDown.png", false, "t.Down"},
    {33, "toolbar/NodeUp.png", false, "t.Up"},
    {36, "toolbar/NodeRight.png", false, "t.Right"},
    {35, "toolbar/NodeLeft.png", false, "t.Left"},
    {21, "toolbar/Icon.png", false, "t.Icon"},
};
const int kDefaultLayout[] = {-2, 1, 2, 3, 4, 5, 6, 7, 8, 9};
const int kMargins[4] = {0, 0, 0, 1};

}  // namespace

// Repeats the ids of kItems; a tool missing here gets neither a command handler nor update-UI.
const int Navigator::toolIds[9] = {11, 14, 15, 18, 34, 33, 36, 35, 21};

Navigator::Navigator(wxWindow* parent, IGetPanel* getPanel, TreeHost* host, Database* database,
                     ImageArchive& images)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      getPanel(getPanel),
      host(host) {
  toolbar =
      ToolbarBuilder(this, images, kItems, "navtoolbar", kDefaultLayout, 10, wxAUI_TB_OVERFLOW, kMargins, 0)
          .toolbar;
  // Needs the toolbar but not the tree, which does not exist yet: toolUsable() asks a static
  // function of TreePanel.
  enableTools(false);
  tree = new TreePanel(this, getPanel, host, database);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(toolbar, 0, wxEXPAND);
  sizer->Add(tree, 1, wxEXPAND);
  SetSizer(sizer);

  Bind(wxEVT_TOOL, &Navigator::onNavMode, this, cmdNavMode);
  for (int id : toolIds) {
    if (id != cmdNavMode) Bind(wxEVT_TOOL, &Navigator::onTreeCommand, this, id);
    Bind(wxEVT_UPDATE_UI, &Navigator::onUpdateTool, this, id);
  }
}

bool Navigator::toolUsable(int id) const {
  return documentTools && (id == cmdNavMode || TreePanel::handlesCommand(id));
}

void Navigator::enableTools(bool enable) {
  documentTools = enable;
  // A stored layout may leave tools out; EnableTool does nothing for an id the bar lacks.
  for (int id : toolIds) toolbar->EnableTool(id, toolUsable(id));
  toolbar->Refresh();
}

void Navigator::onUpdateTool(wxUpdateUIEvent& event) { event.Enable(toolUsable(event.GetId())); }

void Navigator::setNavMode(bool on) {
  toolbar->ToggleTool(cmdNavMode, on);
  if (auto* art = dynamic_cast<ToolbarArt*>(toolbar->GetArtProvider())) art->setColourFromSettings(!on);
  toolbar->Refresh();
  if (host) host->enableCurrentPageNavigation(!on);
}

bool Navigator::toggleNavMode() {
  bool on = tree->toggleNavigationMode();
  setNavMode(on);
  if (on) {
    tree->SetFocus();
  } else {
    // The page may have fallen behind the selection during the mode, so it catches up before it
    // gets the focus.
    if (Node* node = tree->getSelectedNode()) tree->selectNode(node, false);
    if (host) host->focusCurrentPage();
  }
  return on;
}

void Navigator::onNavMode(wxCommandEvent&) { toggleNavMode(); }

// The node commands are the tree's own command ids: the event goes on unchanged.
// Locally only: an id the tree does not handle must not come back up to this pane.
// A tool acts on the selected node, never on an item a right-click left pending.
void Navigator::onTreeCommand(wxCommandEvent& event) {
  tree->contextItem.Unset();
  tree->ProcessWindowEventLocally(event);
}
