#include "ui/controls/toolbarbuilder.h"

#include "core/inipropsimple.h"
#include "ui/controls/imagearchive.h"
#include "ui/controls/toolbarart.h"
#include "ui/model/toolbarlayout.h"

namespace {

std::vector<int> layoutOf(const wxString& name, const int* defaultList, int defaultCount) {
  if (settingsIni) return readToolbarLayout(*settingsIni, name, defaultList, defaultCount);
  return std::vector<int>(defaultList, defaultList + std::max(defaultCount, 0));
}

void addTool(wxAuiToolBar* bar, ImageArchive& archive, const ToolbarItem& item) {
  wxBitmap bitmap = archive.getBitmap(item.imageName);
  if (!bitmap.IsOk()) return;
  // A tip may share a menu entry's text: its mnemonic and key are no part of a tip.
  bar->AddTool(item.commandId, wxString(), bitmap, wxNullBitmap, item.toggle ? wxITEM_CHECK : wxITEM_NORMAL,
               wxStripMenuCodes(constantText(item.tipKey)), wxString(), nullptr);
}

}  // namespace

ToolbarBuilder::ToolbarBuilder(wxWindow* parent, ImageArchive& archive, std::span<const ToolbarItem> items,
                               const wxString& toolbarName, const int* defaultList, int defaultCount,
                               long style, const int margins[4], int toolPacking)
    : toolbar(new wxAuiToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style)) {
  int iconSize = settingsIni ? int(settingsIni->getInt("toolbarIconSize")) : 0;
  toolbar->SetToolBitmapSize(wxSize(iconSize, iconSize));  // the AUI toolbar ignores it
  toolbar->SetMargins(margins[0], margins[1], margins[2], margins[3]);
  toolbar->SetToolPacking(toolPacking);
  for (const ToolbarElement& element :
       toolbarElements(layoutOf(toolbarName, defaultList, defaultCount), int(items.size()))) {
    switch (element.kind) {
      case ToolbarElement::Separator: toolbar->AddSeparator(); break;
      case ToolbarElement::Spacer: toolbar->AddSpacer(element.value); break;
      case ToolbarElement::Tool: addTool(toolbar, archive, items[element.value]); break;
    }
  }
  toolbar->SetArtProvider(new ToolbarArt);
  toolbar->Realize();
}
