/*
 * Draws each group as a panel and passes what the user does with it to the bar through IGroup, and
 * stacks such panels in a scrolled vertical list. A panel changes neither the document nor its own
 * selection on a click: it calls the bar, and setSelected has to be called for the new look to
 * appear. Dragging goes another way, through a transfer record that a drop target reads. The
 * vertical container keeps its count apart from its sizer, so the two must be changed together by
 * the caller.
 */
#include "tree/grouppanel.h"

#include <wx/dcbuffer.h>
#include <wx/dnd.h>

#include "core/inipropsimple.h"
#include "store/database.h"
#include "store/format.h"
#include "store/node.h"
#include "tree/model/groupstate.h"
#include "tree/model/nodetransfer.h"
#include "tree/nodedataobject.h"
#include "tree/treedrag.h"
#include "tree/treepanel.h"
#include "ui/controls/treeiconlist.h"

// ---------------------------------------------------------------- GroupPanel

GroupPanel::GroupPanel(wxWindow* parent, Node* node, GroupStyle* style, IGroup* group)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(style->width, style->height),
              wxBORDER_THEME | wxTAB_TRAVERSAL),
      node(node),
      selectedNodeId(0),
      style(style),
      group(group) {
  // The tree state remembered for the node is the starting point; storeTreeState later replaces it
  // in this panel's members.
  RememberedTree remembered = rememberedTreeOf(node);
  selectedNodeId = remembered.selectedNodeId;
  expandedIds = std::move(remembered.expandedIds);
  // wxAutoBufferedPaintDC requires this style: onPaint fills the whole area itself, with no
  // separate erasing that could flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // A width of -1 sets no minimum width, leaving only the height fixed.
  SetMinSize(wxSize(style->width, style->height));
  Bind(wxEVT_PAINT, &GroupPanel::onPaint, this);
  Bind(wxEVT_LEFT_DOWN, &GroupPanel::onLeftDown, this);
  Bind(wxEVT_ENTER_WINDOW, &GroupPanel::onEnter, this);
  Bind(wxEVT_RIGHT_DOWN, &GroupPanel::onRightDown, this);
  Bind(wxEVT_MENU, &GroupPanel::onMenu, this, cmdOpenInNewTab, cmdRemove);
  Bind(wxEVT_MOTION, &GroupPanel::onMotion, this);
  // Gives the new panel its unselected colours and font weight from the style.
  setSelected(false);
}

// Changes this panel only; unselecting the former one is left to the caller.
void GroupPanel::setSelected(bool on) {
  selected = on;
  SetForegroundColour(on ? style->selTextColour : style->textColour);
  SetBackgroundColour(on ? style->selBackColour : style->backColour);
  wxFont font = GetFont();
  font.SetWeight(on ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
  SetFont(font);
  Refresh();
}

void GroupPanel::storeTreeState(TreePanel* tree) {
  // Cleared even without a tree: a null tree leaves the list empty and selectedNodeId as it was.
  expandedIds.clear();
  if (tree) tree->collectExpandedIds(expandedIds, selectedNodeId);
}

void GroupPanel::onPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  wxColour fill = selected ? style->selBackColour : style->backColour;
  wxColour text = selected ? style->selTextColour : style->textColour;
  wxRect area = GetClientRect();
  dc.SetBrush(wxBrush(fill));
  dc.SetPen(wxPen(fill));
  dc.DrawRectangle(area);
  // The background is already painted, so a panel without a node shows as a plain filled area.
  if (!node) return;
  // Built from the style at each paint, so a changed style shows at the next repaint.
  wxFont font(wxFontInfo(style->fontSize).Bold(selected).FaceName(style->fontFace));
  if (font.IsOk()) dc.SetFont(font);
  dc.SetTextForeground(text);
  const GroupLabel label = groupLabelOf(node);
  wxBitmap icon = treeIcons ? treeIcons->bitmap(label.iconName) : wxBitmap();
  // Only after the fill, so that the margin of 3 pixels left and right has the background colour.
  area.Deflate(3, 0);
  dc.DrawLabel(" " + label.caption, icon, area, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}

void GroupPanel::onLeftDown(wxMouseEvent& event) {
  // Lets the default handling of the click, such as setting the focus, go on.
  event.Skip();
  if (group) group->selectGroup(this);
}

void GroupPanel::onEnter(wxMouseEvent& event) {
  event.Skip();
  SetCursor(wxCursor(wxCURSOR_HAND));
}

void GroupPanel::onRightDown(wxMouseEvent& event) {
  wxMenu menu;
  menu.Append(cmdOpenInNewTab, constantText("m.OpenGroupInNewTab"));
  // The document's root is always a group.
  if (node && node->id != rootNodeId) menu.Append(cmdRemove, constantText("m.RemoveCat"));
  // Blocks until the menu closes, so the menu can live on the stack; the choice arrives in onMenu.
  PopupMenu(&menu, event.GetPosition());
}

void GroupPanel::onMenu(wxCommandEvent& event) {
  if (!group) return;
  if (event.GetId() == cmdOpenInNewTab) {
    group->openGroupInNewTab(this);
  } else {
    // Removing destroys this panel: not from inside its own handler.
    IGroup* bar = group;
    // The call is queued on this panel, so if the panel is destroyed first, the pending call goes
    // with it.
    CallAfter([bar, this] { bar->removeGroup(this); });
  }
}

void GroupPanel::onMotion(wxMouseEvent& event) {
  event.Skip();
  // The owner is needed for the document serial that lets the drop target recognise its own
  // document.
  if (!event.Dragging() || !event.LeftIsDown() || !node || !node->owner) return;
  // Carries the serial and the node id rather than pointers, so it can be checked wherever it is
  // dropped.
  NodeDataObject data(NodeTransfer::group(node->owner->serial, node->id));
  wxIcon move = dragCursorIcon("dnd_move_grp");
  wxDropSource source(data, this, move, move, dragCursorIcon("dnd_none"));
  // The bar's drop target makes the change; the source removes nothing.
  source.DoDragDrop(wxDrag_AllowMove);
}

// ---------------------------------------------------------------- GroupContainerV

GroupContainerV::GroupContainerV(wxWindow* parent, const wxSize& size)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, size, wxVSCROLL, "panel") {
  // Set here because the other methods use GetSizer() without a null check.
  SetSizer(new wxBoxSizer(wxVERTICAL));
}

int GroupContainerV::loadGroups(Database* db, GroupStyle* style, IGroup* group) {
  panelCount = 0;
  for (Node* node : groupNodesOf(db)) {
    appendPanel(createPanel(node, style, group));
    ++panelCount;
  }
  // Once after the loop, so the rows are laid out and the scroll range is set a single time.
  layoutPanels(true);
  return panelCount;
}

void GroupContainerV::clear() {
  GetSizer()->Clear(true);
  panelCount = 0;
  // With no rows left, this also shrinks the scroll range.
  layoutPanels(true);
}

int GroupContainerV::adjustCount(int delta) {
  panelCount += delta;
  return delta;
}

void GroupContainerV::layoutPanels(bool fit) {
  GetSizer()->Layout();
  // Fits the scrollable area to the rows; without it the scroll range would keep its former
  // extent.
  if (fit) FitInside();
}

void GroupContainerV::insertPanel(int index, wxWindow* panel) {
  // Proportion 0 keeps each row at its own height, where the horizontal form shares out the space.
  GetSizer()->Insert(size_t(index), panel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 1);
}

void GroupContainerV::appendPanel(wxWindow* panel) {
  GetSizer()->Add(panel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 1);
}

bool GroupContainerV::detachPanel(wxWindow* panel) { return GetSizer()->Detach(panel); }

GroupPanel* GroupContainerV::panelAt(int index) {
  // A negative index must be caught before the cast, which would turn it into a huge number.
  if (index < 0 || size_t(index) >= GetSizer()->GetItemCount()) return nullptr;
  wxSizerItem* item = GetSizer()->GetItem(size_t(index));
  return item && item->IsWindow() ? dynamic_cast<GroupPanel*>(item->GetWindow()) : nullptr;
}

GroupPanel* GroupContainerV::createPanel(Node* node, GroupStyle* style, IGroup* group) {
  return new GroupPanel(this, node, style, group);
}

void GroupContainerV::layout(int) {
  GetSizer()->Layout();
  Refresh();
  // After the layout, so that the scroll range follows the new positions.
  FitInside();
}
