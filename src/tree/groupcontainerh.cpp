/*
 * Keeps the group panels side by side in the sizer of an inner panel and shows one unbroken run of
 * them, given by first and visible; the other panels stay in the sizer, hidden. Loading, resizing,
 * the arrow buttons, the list menu and layout all work by changing that run, and applyVisibleRange
 * then carries it over to the sizer and the arrows. Inserting, appending and detaching touch the
 * sizer alone, so the caller has to follow them with adjustCount and then layout, because the run
 * is computed from panelCount.
 */
#include <algorithm>
#include <memory>

#include "core/inipropsimple.h"
#include "store/database.h"
#include "store/format.h"
#include "store/node.h"
#include "tree/grouppanel.h"
#include "tree/model/groupstate.h"
#include "ui/controls/imagearchive.h"
#include "ui/controls/imagebutton.h"

namespace {

// The strip's width that the three buttons take from the panels.
constexpr int buttonsWidth = 42;
// In pixels; used when the setting is missing or 0, and then written back to the settings.
constexpr int defaultMinWidth = 100;

}  // namespace

GroupContainerH::GroupContainerH(wxWindow* parent, const wxSize& size)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel"),
      colour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)) {
  SetBackgroundColour(colour);
  Bind(wxEVT_PAINT, &GroupContainerH::onPaint, this);
  // A size event can arrive before innerPanel is made, which is why onSize checks it for null.
  Bind(wxEVT_SIZE, &GroupContainerH::onSize, this);
  {
    // The archive is needed only while the bitmaps are read, so its scope ends with the last
    // button.
    ImageArchive images(toolbarArchivePath());
    wxBitmap leftOff = images.getBitmap("toolbar/GrpLeftDis.png");
    wxBitmap rightOff = images.getBitmap("toolbar/GrpRightDis.png");
    wxBitmap menuOff = images.getBitmap("toolbar/GrpMenuDis.png");
    leftButton = new ImageButton(this, cmdLeft, images.getBitmap("toolbar/GrpLeft.png"),
                                 constantText("m.GrpLeft"), &leftOff);
    rightButton = new ImageButton(this, cmdRight, images.getBitmap("toolbar/GrpRight.png"),
                                  constantText("m.GrpRight"), &rightOff);
    menuButton =
        new ImageButton(this, cmdMenu, images.getBitmap("toolbar/GrpMenu.png"), wxString(), &menuOff);
  }
  // Stays off until loadGroups has made the panels the menu would list.
  menuButton->Enable(false);
  innerPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
  innerPanel->SetSizer(new wxBoxSizer(wxHORIZONTAL));
  auto* strip = new wxBoxSizer(wxHORIZONTAL);
  strip->Add(leftButton, 0, wxALIGN_CENTER_VERTICAL);
  strip->Add(innerPanel, 1, wxEXPAND);
  strip->Add(rightButton, 0, wxALIGN_CENTER_VERTICAL);
  strip->Add(menuButton, 0, wxALIGN_CENTER_VERTICAL);
  SetSizer(strip);
  // Lays the strip out at once, so that innerPanel has a width to measure before the first size
  // event.
  strip->SetDimension(wxPoint(0, 0), size);
  Bind(wxEVT_BUTTON, &GroupContainerH::onButton, this, cmdLeft, cmdMenu);
  Bind(wxEVT_MENU, &GroupContainerH::onListEntry, this, cmdFirstEntry, cmdLastEntry);
  updateButtons();
}

ImageButton* GroupContainerH::button(int id) const {
  switch (id) {
    case cmdLeft: return leftButton;
    case cmdRight: return rightButton;
    case cmdMenu: return menuButton;
    default: return nullptr;
  }
}

// ---------------------------------------------------------------- panels

int GroupContainerH::loadGroups(Database* db, GroupStyle* style, IGroup* bar) {
  // Counting restarts at 0 but the sizer is not emptied, so clear must come first when panels are
  // already there.
  panelCount = 0;
  for (Node* node : groupNodesOf(db)) {
    appendPanel(createPanel(node, style, bar));
    ++panelCount;
  }
  first = 0;
  // Must follow the loop: columnsFor never returns more than panelCount.
  visible = columnsFor(innerPanel->GetClientSize().GetWidth());
  applyVisibleRange(true);
  menuButton->Enable(true);
  return panelCount;
}

void GroupContainerH::clear() {
  // True also destroys the panels, not just their sizer items.
  innerPanel->GetSizer()->Clear(true);
  // With all three at 0, both arrow conditions in updateButtons are false.
  panelCount = first = visible = 0;
  updateButtons();
  menuButton->Enable(false);
}

// Returns the change it was given, not the new count.
int GroupContainerH::adjustCount(int delta) {
  panelCount += delta;
  return delta;
}

void GroupContainerH::layoutPanels(bool) { innerPanel->GetSizer()->Layout(); }

void GroupContainerH::insertPanel(int index, wxWindow* panel) {
  // Proportion 1 for each panel shares the width equally among the shown ones; the border leaves a
  // one-pixel gap to the right.
  innerPanel->GetSizer()->Insert(size_t(index), panel, 1, wxEXPAND | wxRIGHT, 1);
}

void GroupContainerH::appendPanel(wxWindow* panel) {
  innerPanel->GetSizer()->Add(panel, 1, wxEXPAND | wxRIGHT, 1);
}

// Takes the panel out of the sizer without destroying it; false when it was not there.
bool GroupContainerH::detachPanel(wxWindow* panel) { return innerPanel->GetSizer()->Detach(panel); }

// The index counts hidden panels too, so it is a position in the bar, not in the visible run.
GroupPanel* GroupContainerH::panelAt(int index) {
  wxSizer* panels = innerPanel->GetSizer();
  if (index < 0 || size_t(index) >= panels->GetItemCount()) return nullptr;
  wxSizerItem* item = panels->GetItem(size_t(index));
  return item && item->IsWindow() ? dynamic_cast<GroupPanel*>(item->GetWindow()) : nullptr;
}

GroupPanel* GroupContainerH::createPanel(Node* node, GroupStyle* style, IGroup* bar) {
  // Kept for onListEntry, which has no other way to reach the bar.
  group = bar;
  return new GroupPanel(innerPanel, node, style, bar);
}

// ---------------------------------------------------------------- the visible run

int GroupContainerH::columnsFor(int width) {
  long minimum = settingsIni ? settingsIni->getInt("grpMinWidth") : 0;
  if (minimum == 0) {
    minimum = defaultMinWidth;
    if (settingsIni) settingsIni->set("grpMinWidth", wxString::Format("%d", defaultMinWidth));
  }
  // Tries the largest number first. With 5 panels, width 350 and minimum 100, the widths are 70,
  // 87 and then 116, so 3 fit.
  int n = panelCount;
  for (; n >= 2; --n)
    if (width / n >= minimum) return n;
  // Reached with 1 when even two are too narrow, or with 0 when there are no panels.
  return n;
}

void GroupContainerH::applyVisibleRange(bool relayout) {
  wxSizer* panels = innerPanel->GetSizer();
  // Bounded by both counts, since they differ between a change to the sizer and its adjustCount.
  for (int i = 0; i < panelCount && size_t(i) < panels->GetItemCount(); ++i)
    panels->Show(size_t(i), isIndexVisible(i));
  if (relayout) {
    panels->Layout();
    Refresh();
  }
  updateButtons();
}

void GroupContainerH::updateButtons() {
  leftButton->Enable(first > 0);
  // True while at least one panel lies beyond the right end of the run.
  rightButton->Enable(first + visible < panelCount);
}

void GroupContainerH::layout(int index) {
  // Measured again because the number of panels or the width may have changed since the last call.
  visible = columnsFor(innerPanel->GetClientSize().GetWidth());
  // No panel is asked for: the run moves left only as far as needed to fill a gap at its right
  // end.
  if (index < 0) {
    while (first > 0 && panelCount < first + visible) --first;
  } else if (index < first) {
    first = index;
  } else if (index >= first + visible) {
    // Makes the panel the last of the run: with 3 visible, index 4 gives first = 2, showing 2, 3
    // and 4.
    first = index - visible + 1;
  }
  // A run that a removal left past the end, or a wider strip, is pulled back
  // so that it always lies inside the panels.
  first = std::max(0, std::min(first, panelCount - visible));
  applyVisibleRange(true);
}

void GroupContainerH::onSize(wxSizeEvent& event) {
  if (!innerPanel) {
    Refresh();
    return;
  }
  // Taken from the event, because innerPanel still has its old width until Layout below.
  int capacity = columnsFor(event.GetSize().GetWidth() - buttonsWidth);
  int was = visible;
  if (visible < capacity) {
    while (first + visible < panelCount && visible < capacity) ++visible;
    // At the right end already: the room left brings in panels from the left.
    if (visible < capacity) {
      // With 6 panels, first 3, visible 2 and capacity 4, the loop stops at visible 3 and first
      // drops to 2. It stays at 0 or above because capacity is at most panelCount.
      first -= capacity - visible;
      visible = capacity;
    }
  } else if (visible > capacity) {
    // Shrinking keeps first, so panels disappear from the right end.
    visible = capacity;
  }
  // first changes here only together with visible, so comparing visible is enough. No relayout is
  // asked for, as Layout follows.
  if (visible != was) applyVisibleRange(false);
  Layout();
}

// ---------------------------------------------------------------- buttons and the list menu

void GroupContainerH::onButton(wxCommandEvent& event) {
  switch (event.GetId()) {
    case cmdLeft:
      if (first > 0) --first;
      applyVisibleRange(true);
      break;
    case cmdRight:
      if (first + visible < panelCount) ++first;
      applyVisibleRange(true);
      break;
    case cmdMenu:
      if (panelCount > 0) showListMenu();
      break;
  }
}

wxMenu* GroupContainerH::listMenu() {
  auto* menu = new wxMenu;
  // The id range holds 608 - 409 + 1 = 200 entries, so with 250 groups the last 50 are not listed.
  int entries = std::min(panelCount, cmdLastEntry - cmdFirstEntry + 1);
  listEntryIds.assign(size_t(entries), 0);
  for (int i = 0; i < entries; ++i) {
    GroupPanel* panel = panelAt(i);
    wxString caption;
    if (panel && panel->node) {
      caption = groupLabelOf(panel->node).caption;
      listEntryIds[size_t(i)] = panel->node->id;
    }
    // The caption as it stands: "&" is no mnemonic here, and the toolkit
    // takes an empty label for a stock item.
    caption.Replace("&", "&&");
    menu->AppendCheckItem(cmdFirstEntry + i, caption.empty() ? wxString(" ") : caption);
    if (panel && panel->isSelected()) menu->Check(cmdFirstEntry + i, true);
  }
  return menu;
}

void GroupContainerH::showListMenu() {
  // PopupMenu returns only when the menu has closed, so the menu can be freed at the end of this
  // scope.
  std::unique_ptr<wxMenu> menu(listMenu());
  PopupMenu(menu.get());
}

void GroupContainerH::onListEntry(wxCommandEvent& event) {
  const int entry = event.GetId() - cmdFirstEntry;
  if (entry < 0 || size_t(entry) >= listEntryIds.size()) return;
  // The group the entry was made for, wherever it stands now.
  const int32_t id = listEntryIds[size_t(entry)];
  GroupPanel* panel = nullptr;
  int i = 0;
  for (; i < panelCount; ++i)
    if (GroupPanel* p = panelAt(i); p && p->node && p->node->id == id) {
      panel = p;
      break;
    }
  // The group may have been removed since the menu was built; the choice is then dropped.
  if (!panel) return;
  if (i < first || i >= first + visible) {
    // Moves the run just far enough: the panel becomes its first when it lay to the left, its last
    // when it lay to the right.
    first = i < first ? i : i - visible + 1;
    applyVisibleRange(true);
  }
  if (group) group->selectGroup(panel);
}

void GroupContainerH::onPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  dc.SetBrush(wxBrush(colour));
  dc.SetPen(wxPen(colour));
  dc.DrawRectangle(GetClientRect());
}
