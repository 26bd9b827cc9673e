// The side panes of a main window: the navigator with its outline tree (from
// the tree code) and the groups bar in its least form, which takes its place
// in the pane layout until the groups code fills it.
#pragma once

#include <wx/wx.h>

#include "tree/navigator.h"
#include "tree/treepanel.h"

class IGetPanel;
class Database;

// The groups bar.
class GroupContainer : public wxPanel {
 public:
  GroupContainer(wxWindow* parent, wxWindowID id, IGetPanel* owner, Database* document);

 private:
  IGetPanel* owner;
  Database* document;
};
