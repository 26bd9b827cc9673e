// The page view's toolbars: the page toolbar above the browser control and,
// in edit mode, the edit toolbar (HTML nodes) or the font toolbar (any
// other node) between the two; the drop-down menus of their tools; and the
// commands of the page toolbar itself (view, edit, back, forward, reload and
// the address box).
#include <mutex>

#include "core/inipropsimple.h"
#include "page/model/pagecommands.h"
#include "page/tabpage.h"
#include "store/documentlock.h"
#include "store/format.h"
#include "store/node.h"
#include "ui/controls/combourlhistory.h"
#include "ui/controls/fontchoice.h"
#include "ui/controls/imagearchive.h"
#include "ui/controls/toolbarart.h"
#include "ui/controls/toolbarbuilder.h"
#include "ui/model/fontsizes.h"
#include "webcontrol/iwebcontrol.h"

namespace {

using namespace pagecmd;

// The address box's length when the settings name none.
constexpr int defaultHistoryCapacity = 20;
// The font toolbar's size box, in pixels (default height).
constexpr int sizeBoxWidth = 45;
// The drop-down menus open this far left of the mouse pointer.
constexpr int dropDownMouseOffset = 30;

// One row of a toolbar. Separator rows have id 0 and null strings, so the kind must be tested
// before the other fields are used.
struct HandTool {
  int id;
  const char* image;
  const char* tipKey;
  wxItemKind kind;
};

// View and Edit are check tools, because they show the current mode; updateToolbars keeps their
// marks in step with it.
const HandTool pageToolTable[] = {
    {view, "toolbar/View.png", "s.View", wxITEM_CHECK},
    {edit, "toolbar/Edit.png", "s.Edit", wxITEM_CHECK},
    {0, nullptr, nullptr, wxITEM_SEPARATOR},
    {back, "toolbar/HistBack.png", "s.GoBack", wxITEM_NORMAL},
    {forward, "toolbar/HistFwd.png", "s.GoFwd", wxITEM_NORMAL},
    {reload, "toolbar/Reload.png", "s.Reload", wxITEM_NORMAL},
};

const HandTool fontToolTable[] = {
    {nodeTextColour, "toolbar/TextColour.png", "t.TextColour", wxITEM_NORMAL},
    {nodeBackground, "toolbar/Highlight.png", "t.TextBackground", wxITEM_NORMAL},
    {fontDefaults, "toolbar/ProjDefaults.png", "a.ProjDefaults", wxITEM_NORMAL},
};

// Every tool the edit toolbar can show; "edittoolbar" in the settings lists
// them by their 1-based place here, so the order is part of the settings.
const ToolbarItem editItems[] = {
    {selectionFont, "toolbar/Font.png", false, "a.Font"},
    {selectionFontSize, "toolbar/FontSize.png", false, "a.FontSize"},
    {textColour, "toolbar/TextColour.png", false, "a.TextColour"},
    {highlight, "toolbar/Highlight.png", false, "a.Highlight"},
    {bold, "toolbar/Bold.png", false, "a.Bold"},
    {italic, "toolbar/Italic.png", false, "a.Italic"},
    {underline, "toolbar/Underline.png", false, "a.Underline"},
    {customStyle, "toolbar/CustomStyle.png", false, "a.CustomStyle"},
    {removeFormat, "toolbar/RemoveFormat.png", false, "a.RemoveFormat"},
    {horizontalRule, "toolbar/Line.png", false, "a.HLine"},
    {pagecmd::link, "toolbar/Link.png", false, "a.Link"},
    {image, "toolbar/Image.png", false, "a.Image"},
    {table, "toolbar/Table.png", false, "a.Table"},
    {unorderedList, "toolbar/UList.png", false, "a.UList"},
    {orderedList, "toolbar/OList.png", false, "a.OList"},
    {paragraph, "toolbar/Paragraph.png", false, "a.Paragraph"},
    {indent, "toolbar/Indent.png", false, "a.Indent"},
    {unindent, "toolbar/Unindent.png", false, "a.Unindent"},
    {alignment, "toolbar/Alignment.png", false, "a.Alignment"},
    {insertHtml, "toolbar/InsertHTML.png", false, "a.InsertHTML"},
    {nodeDefaults, "toolbar/NodeDefaults.png", false, "a.NodeDefaults"},
    {projectDefaults, "toolbar/ProjDefaults.png", false, "a.ProjDefaults"},
};
// Places in editItems counted from 1, so 1 is selectionFont and 22 is projectDefaults; 0 names no
// tool. A new tool belongs at the end of editItems, otherwise these numbers and stored ones would
// point to other tools.
const int editDefaultList[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  0, 10, 11,
                               12, 13, 14, 15, 16, 17, 18, 19, 20, 0, 21, 22};
// In the order wxAuiToolBar::SetMargins takes them: left, right, top, bottom. Just the bottom gets
// a pixel.
const int formatMargins[4] = {0, 0, 0, 1};
constexpr int formatToolPacking = 1;

// Gives 0 when no settings are loaded. A caller that needs another default has to test for the key
// itself, as createPageToolbar does.
int settingInt(const char* name) { return settingsIni ? int(settingsIni->getInt(name)) : 0; }

// Gives an empty bar. The caller adds the tools and then calls Realize, which lays out what has
// been added up to that point.
wxAuiToolBar* newHandToolbar(wxWindow* parent, long style) {
  auto* bar = new wxAuiToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style);
  const int iconSize = settingInt("toolbarIconSize");
  bar->SetToolBitmapSize(wxSize(iconSize, iconSize));
  return bar;
}

// The image tools of the table; a tool whose image the archive lacks is left out.
void addHandTools(wxAuiToolBar* bar, ImageArchive& archive, std::span<const HandTool> tools) {
  for (const HandTool& tool : tools) {
    if (tool.kind == wxITEM_SEPARATOR) {
      bar->AddSeparator();
      continue;
    }
    const wxBitmap bitmap = archive.getBitmap(tool.image);
    if (!bitmap.IsOk()) continue;
    // The label stays empty and the text goes in as the short help, so the tool shows its image
    // and the text appears as a tooltip.
    bar->AddTool(tool.id, wxString(), bitmap, wxNullBitmap, tool.kind, constantText(tool.tipKey), wxString(),
                 nullptr);
  }
}

}  // namespace

// ---------------------------------------------------------------- building

wxAuiToolBar* TabPage::createPageToolbar() {
  wxAuiToolBar* bar = newHandToolbar(this, 0);
  ImageArchive archive(toolbarArchivePath());
  addHandTools(bar, archive, pageToolTable);
  // Asks whether the key exists instead of testing for 0, so a stored 0 is passed on and not
  // replaced by the default of 20.
  const bool limitSet = settingsIni && settingsIni->contains("maxTextHistory");
  history = new ComboUrlHistory(bar, pagecmd::history,
                                limitSet ? settingInt("maxTextHistory") : defaultHistoryCapacity);
  history->SetMinSize(wxSize(200, -1));
  // The proportion lets the address box take the width that the tools leave over; its minimum is
  // 200 pixels.
  bar->AddControl(history, wxString())->SetProportion(1);
  bar->EnableTool(pagecmd::edit, false);
  // The toolbar takes ownership of the art provider, so it is not deleted here.
  bar->SetArtProvider(new ToolbarArt);
  bar->Realize();
  return bar;
}

// Called by updateToolbars at the first edit of a node that is not HTML. The bar is not yet in the
// sizer; updateToolbars puts it there and fills the boxes.
wxAuiToolBar* TabPage::createFontToolbar() {
  wxAuiToolBar* bar = newHandToolbar(this, wxAUI_TB_OVERFLOW);
  bar->SetMargins(formatMargins[0], formatMargins[1], formatMargins[2], formatMargins[3]);
  bar->SetToolPacking(formatToolPacking);
  ImageArchive archive(toolbarArchivePath());
  fontFace = new FontChoice(bar, pagecmd::fontFace);
  bar->AddControl(fontFace, wxString());
  wxArrayString sizes;
  for (const char* size : fontPointSizes) sizes.push_back(size);
  // The "10" is a starting text that updateToolbars replaces with the node's size. Without
  // wxTE_PROCESS_ENTER the box would send no event for the Enter key.
  fontSize = new wxComboBox(bar, pagecmd::fontSizeBox, "10", wxDefaultPosition, wxSize(sizeBoxWidth, -1),
                            sizes, wxTE_PROCESS_ENTER, wxDefaultValidator, "comboBox");
  bar->AddControl(fontSize, wxString());
  addHandTools(bar, archive, fontToolTable);
  bar->SetArtProvider(new ToolbarArt);
  bar->Realize();
  fontFace->Bind(wxEVT_COMBOBOX, &TabPage::onFontFaceBox, this);
  // A size can be picked from the list or typed and confirmed with Enter. These are different
  // events, so both lead to the same handler.
  fontSize->Bind(wxEVT_COMBOBOX, &TabPage::onFontSizeBox, this);
  fontSize->Bind(wxEVT_TEXT_ENTER, &TabPage::onFontSizeBox, this);
  return bar;
}

wxAuiToolBar* TabPage::createEditToolbar() {
  ImageArchive archive(toolbarArchivePath());
  ToolbarBuilder builder(this, archive, editItems, "edittoolbar", editDefaultList,
                         int(std::size(editDefaultList)), wxAUI_TB_OVERFLOW, formatMargins,
                         formatToolPacking);
  // The builder and the archive end here, while the toolbar lives on as a child window of the
  // page.
  return builder.toolbar;
}

// ---------------------------------------------------------------- which toolbar shows

void TabPage::updateToolbars() {
  // Set by the two helpers below when a toolbar really enters or leaves the sizer, so that an
  // update without effect costs no new layout.
  bool changed = false;
  auto takeOut = [&](wxAuiToolBar* bar) {
    // Detach takes the bar out without destroying it and returns false if it was not there. The
    // call can thus be repeated, and the bar can be used again later. The null test covers a bar
    // not created so far.
    if (bar && sizer->Detach(bar)) {
      bar->Hide();
      changed = true;
    }
  };
  auto putIn = [&](wxAuiToolBar* bar, wxAuiToolBar* other) {
    // False means the bar was already in place, which tells the font branch that its boxes may
    // still be current.
    if (sizer->GetItem(bar)) return false;
    takeOut(other);
    // Index 1 lies between the page toolbar and the browser control. The other bar has been taken
    // out before, so the two never share the space.
    sizer->Insert(1, bar, 0, wxEXPAND);
    bar->Show();
    changed = true;
    return true;
  };
  // Edit mode without a node matches neither branch, so the toolbars then stay as they are.
  if (mode == PageMode::edit && shownNode) {
    wxString mime, face, size;
    {
      // The lock covers just the three reads; the toolbars are built and laid out after it is
      // released.
      DocumentStoreGuard lock;
      mime = shownNode->getAttr(Key::m);
      face = shownNode->getAttr(Key::Fname);
      size = shownNode->getAttr(Key::Fsize);
    }
    if (mime == "text/html") {
      if (!editToolbar) editToolbar = createEditToolbar();
      putIn(editToolbar, fontToolbar);
    } else {
      if (!fontToolbar) fontToolbar = createFontToolbar();
      // The boxes show the node in edit mode, also when edit mode went on
      // to another node with the toolbar in place.
      if (putIn(fontToolbar, editToolbar) || fontBoxesNode != shownNode->id) {
        fontFace->SetValue(face);
        fontSize->SetValue(size);
        // Remembered so that further updates for the same node leave the boxes alone and do not
        // overwrite a size being typed.
        fontBoxesNode = shownNode->id;
      }
    }
  } else if (mode == PageMode::view) {
    takeOut(fontToolbar);
    takeOut(editToolbar);
  }
  // Drawn again only when the mode tools or the toolbars shown changed.
  const bool toggled = pageToolbar->GetToolToggled(pagecmd::view) != (mode == PageMode::view) ||
                       pageToolbar->GetToolToggled(pagecmd::edit) != (mode == PageMode::edit);
  // The old marks had to be compared before this point; once they are set, they would always equal
  // the mode and the redraw would be skipped.
  pageToolbar->ToggleTool(pagecmd::view, mode == PageMode::view);
  pageToolbar->ToggleTool(pagecmd::edit, mode == PageMode::edit);
  if (changed) Layout();
  if (changed || toggled) pageToolbar->Refresh();
}

void TabPage::onUpdateModeTools(wxUpdateUIEvent& event) {
  // Every id other than view gets the edit test, so this handler fits just these two tools.
  event.Check(event.GetId() == pagecmd::view ? mode == PageMode::view : mode == PageMode::edit);
}

// ---------------------------------------------------------------- drop-down menus

wxPoint TabPage::dropDownPosition(int toolId) {
  // The font toolbar has one tool with a menu; any other id is looked up in the edit toolbar.
  wxAuiToolBar* bar = toolId == pagecmd::fontDefaults ? fontToolbar : editToolbar;
  if (!bar) return wxDefaultPosition;
  const wxRect tool = bar->GetToolRect(toolId);
  // The lowest pixel row of the tool: at y 2 with height 24 this is row 25, so the menu opens
  // directly below. The conversion to screen coordinates is needed because the mouse position that
  // replaces x is a screen position.
  wxPoint anchor = bar->ClientToScreen(wxPoint(tool.x, tool.y + tool.height - 1));
  anchor.x = wxGetMousePosition().x - dropDownMouseOffset;
  // Converted back for PopupMenu, which expects coordinates relative to the page.
  return ScreenToClient(anchor);
}

wxMenu* TabPage::makeDropDown(int toolId) {
  const std::span<const DropDownItem> items = dropDownItems(toolId);
  // A tool without menu items gives null, which showDropDown takes as nothing to open. Otherwise
  // the caller owns the menu.
  if (items.empty()) return nullptr;
  auto* menu = new wxMenu;
  for (const DropDownItem& item : items) {
    if (item.id == 0)
      menu->AppendSeparator();
    else
      menu->Append(item.id, constantText(item.textKey));
  }
  return menu;
}

void TabPage::showDropDown(int toolId) {
  // A popup menu belongs to whoever made it, unlike one in a menu bar. PopupMenu returns after the
  // menu is closed, so it can be freed at the end of this function.
  std::unique_ptr<wxMenu> menu(makeDropDown(toolId));
  const wxPoint at = dropDownPosition(toolId);
  if (menu && at != wxDefaultPosition) PopupMenu(menu.get(), at);
}

// ---------------------------------------------------------------- page toolbar commands

void TabPage::reloadShownPage() {
  // Saved first, since loading the page again would drop the edits in it. The result is not
  // checked: false can also mean that there was nothing to save.
  saveArticle();
  // The node's own page is loaded from the node; any other page is requested again by its current
  // address.
  if (ownPage && shownNode) {
    loadArticle(true);
    return;
  }
  setBrowserCursor(*wxHOURGLASS_CURSOR);
  web->OpenURI(web->GetCurrentURI());
}

void TabPage::onTool(wxCommandEvent& event) {
  switch (event.GetId()) {
    case pagecmd::view: switchToView(); break;
    case pagecmd::edit: switchToEdit(); break;
    case pagecmd::back:
      // Back and Forward save before they move, because showing another entry replaces the page
      // that holds the edits.
      saveArticle();
      showHistoryEntry(history->older());
      break;
    case pagecmd::forward:
      saveArticle();
      showHistoryEntry(history->newer());
      break;
    case pagecmd::reload: reloadShownPage(); break;
    default: event.Skip();
  }
  // Runs for every tool, even an unhandled one. A click changes the mark of a check tool by
  // itself, so the marks must be matched to the mode again if the switch was refused.
  updateToolbars();
}

void TabPage::onHistoryChoice(wxCommandEvent& event) {
  saveArticle();
  // The choice goes the same way as Back and Forward: save, move the position in the history, then
  // show that entry.
  showHistoryEntry(history->select(event.GetSelection()));
}

void TabPage::onAddressEnter(wxCommandEvent&) {
  const wxString typed = history->GetValue().Strip(wxString::both);
  if (typed.empty()) return;
  // Cleared before the request, so that a reload from here on uses the control's address and does
  // not load the node again.
  ownPage = false;
  setBrowserCursor(*wxHOURGLASS_CURSOR);
  web->OpenURI(typed);
}
