// The side panes of a main window in their least form: the navigator with
// its outline tree (showing the node icons) and the groups bar. They take
// their place in the pane layout and are filled by the outline and groups code.
#pragma once

#include <wx/wx.h>

#include <wx/treectrl.h>

class IGetPanel;
class Database;
class ImageArchive;

// The outline tree: a tree control over the program's node icons.
class TreePanel : public wxTreeCtrl {
 public:
  TreePanel(wxWindow* parent, IGetPanel* owner, Database* document);

 private:
  IGetPanel* owner;
  Database* document;
};

// The navigation pane; holds the outline tree.
class Navigator : public wxPanel {
 public:
  Navigator(wxWindow* parent, IGetPanel* owner, Database* document, ImageArchive& images);
  TreePanel* treePanel() const { return tree; }

 private:
  TreePanel* tree;
};

// The groups bar.
class GroupContainer : public wxPanel {
 public:
  GroupContainer(wxWindow* parent, wxWindowID id, IGetPanel* owner, Database* document);

 private:
  IGetPanel* owner;
  Database* document;
};
