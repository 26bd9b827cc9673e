// Builds one of the user-arrangeable AUI toolbars from its owner's item
// table and the layout list kept in "settings.ini" under the toolbar's name
// (see ui/model/toolbarlayout.h). The owner handles the tools' commands.
#pragma once

#include <wx/wx.h>

#include <cstdint>
#include <span>

#include <wx/aui/auibar.h>
#include <wx/string.h>

class ImageArchive;

// One tool a toolbar can show; the owner's table is numbered from 1 in
// array order, and the stored layouts refer to those numbers.
struct ToolbarItem {
  int32_t commandId;   // the command the tool sends
  wxString imageName;  // entry in the image archive, e.g. "toolbar/NewDoc.png"
  bool toggle;         // true: a check tool; false: a push tool
  wxString tipKey;     // text-table key of the tool tip
};

class ToolbarBuilder {
 public:
  // Creates `toolbar` as a child of `parent` with `style`, the margins (left,
  // right, top, bottom) and the tool packing; reads the layout of
  // `toolbarName` (storing the default list first when it has none) and adds
  // its tools, separators and spacers. A tool whose image is not valid, and
  // a number beyond `items`, are left out. Installs a ToolbarArt and
  // realizes the toolbar.
  ToolbarBuilder(wxWindow* parent, ImageArchive& archive, std::span<const ToolbarItem> items,
                 const wxString& toolbarName, const int* defaultList, int defaultCount, long style,
                 const int margins[4], int toolPacking);

  wxAuiToolBar* toolbar;
};
