// The navigation pane: the "navtoolbar" over the outline tree. The toolbar's
// node commands are handed on to the tree unchanged; tool 11 switches the
// navigation mode, in which the page does not follow the tree's selection.
#pragma once

#include <wx/wx.h>

#include <wx/aui/auibar.h>

class IGetPanel;
class TreeHost;
class Database;
class ImageArchive;
class TreePanel;

class Navigator : public wxPanel {
 public:
  enum { cmdNavMode = 11 };
  // The nine tool command ids, in the order of enableTools.
  static const int toolIds[9];

  // The pane with its toolbar (tools disabled: no document yet) and its tree;
  // `getPanel` and `host` are the main window (not owned).
  Navigator(wxWindow* parent, IGetPanel* getPanel, TreeHost* host, Database* database, ImageArchive& images);

  // Enables or disables the nine tools (a document is open or not) and
  // repaints the toolbar. Update-UI keeps a node command's tool disabled
  // while the tree has no handler for it.
  void enableTools(bool enable);
  // Whether the tool is enabled now: a document is open and its command is handled.
  bool toolUsable(int id) const;
  // Shows the mode: tool 11 pressed, the toolbar colour ("c.async" on,
  // "c.toolbar" off), the page's navigation controls disabled while on.
  void setNavMode(bool on);
  // Switches the tree's navigation mode and returns it; leaving the mode
  // shows the selected node and gives the page the focus.
  bool toggleNavMode();

  TreePanel* treePanel() const { return tree; }
  wxAuiToolBar* toolBar() const { return toolbar; }

 private:
  void onNavMode(wxCommandEvent& event);
  void onTreeCommand(wxCommandEvent& event);
  void onUpdateTool(wxUpdateUIEvent& event);

  wxAuiToolBar* toolbar;
  TreePanel* tree;
  IGetPanel* getPanel;
  TreeHost* host;
  bool documentTools = false;
};
