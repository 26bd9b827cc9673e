/*
 * Keeps the hits of a document search as rows of a virtual list and takes the user from a row to
 * its place in the page. Rows hold node ids and the document a serial, so each use looks the node
 * up again under the store lock and a missing one makes its row go. A jump selects the node in the
 * tree, then leaves a pending find that a timer retries until the page has loaded that node. New
 * results, a clear or another jump cancel the pending find.
 */
#include "app/searchlist.h"

#include <wx/settings.h>

#include "core/inipropsimple.h"
#include "page/tabpage.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/documentlock.h"
#include "store/format.h"
#include "store/node.h"
#include "tree/igetpanel.h"
#include "tree/treepanel.h"
#include "webcontrol/iwebcontrol.h"

namespace {

// How often a jump looks whether the page shows its node yet, and how long
// it waits for a page that does not show the node at all.
constexpr int pendingTickMs = 50;
// At 50 ms a tick, 1200 ticks make 60 seconds.
constexpr int pendingTicks = 1200;

}  // namespace

// ---------------------------------------------------------------- VirtualList

VirtualList::VirtualList(SearchList* parent, wxWindowID id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL,
                 wxDefaultValidator, "listCtrl") {
  // The order is fixed: OnGetItemText takes column 1 as the caption.
  AppendColumn(constantText("sch.No"), wxLIST_FORMAT_LEFT, 40);
  AppendColumn(constantText("sch.node"), wxLIST_FORMAT_LEFT, 120);
  AppendColumn(constantText("sch.string"), wxLIST_FORMAT_LEFT, 300);
}

VirtualList::~VirtualList() = default;

wxString VirtualList::OnGetItemText(long row, long column) const {
  const ListedHit* h = hit(row);
  if (!h) return wxString();
  auto* owner = static_cast<SearchList*>(GetParent());
  if (!owner->nodeOf(*h)) {
    // Deleted since the search: shown blank until the row is dropped.
    owner->dropDeletedSoon();
    return wxString();
  }
  // Only column 1 pays for the caption, which takes the store lock and a node lookup for each cell
  // drawn.
  return hitCellText(row, column, *h, column == 1 ? owner->captionOf(*h) : wxString());
}

void VirtualList::clear() {
  if (!hits) return;
  SetItemCount(0);
  hits.reset();
  Refresh();
}

void VirtualList::setHits(std::vector<ListedHit> rows) {
  // An empty result leaves hits null, the one form an empty list has here.
  clear();
  if (rows.empty()) return;
  hits = std::make_unique<std::vector<ListedHit>>(std::move(rows));
  SetItemCount(long(hits->size()));
  Refresh();
}

const ListedHit* VirtualList::hit(long row) const {
  if (!hits || row < 0 || row >= long(hits->size())) return nullptr;
  return &(*hits)[size_t(row)];
}

bool VirtualList::dropDeleted() {
  if (!hits) return false;
  auto* owner = static_cast<SearchList*>(GetParent());
  const long selected = firstSelected();
  const ListedHit* selectedHit = hit(selected);
  // Copied by value because dropping rows rearranges the vector. Afterwards selectedHit is only
  // tested for null, never read through.
  const ListedHit keep = selectedHit ? *selectedHit : ListedHit{0, 0, wxString()};
  if (dropMissingHits(*hits, [&](int32_t id) {
        return owner->nodeOf(ListedHit{id, 0, wxString()}) != nullptr;
      }) == 0)
    return false;
  // The control keeps its selection by row index, so the old index is cleared while it still
  // exists. With row 4 selected and row 1 dropped, the hit is found again at row 3; if the
  // selected hit itself went, nothing stays selected.
  if (selected >= 0) SetItemState(selected, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  if (hits->empty()) {
    SetItemCount(0);
    hits.reset();
  } else {
    SetItemCount(long(hits->size()));
    // The selected row stays selected where it moved to.
    for (size_t i = 0; selectedHit && i < hits->size(); ++i)
      if ((*hits)[i].nodeId == keep.nodeId && (*hits)[i].hitNumber == keep.hitNumber &&
          (*hits)[i].snippet == keep.snippet) {
        SetItemState(long(i), wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                     wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        break;
      }
  }
  Refresh();
  return true;
}

// ---------------------------------------------------------------- SearchList

// clang-format off
wxBEGIN_EVENT_TABLE(SearchList, wxMiniFrame)
  EVT_LIST_ITEM_ACTIVATED(SearchList::listId, SearchList::onItemActivated)
  EVT_BUTTON(SearchList::clearId, SearchList::onClear)
  EVT_BUTTON(SearchList::jumpId, SearchList::onJump)
  EVT_BUTTON(SearchList::closeId, SearchList::onCloseButton)
  EVT_CLOSE(SearchList::onClose)
  EVT_ACTIVATE(SearchList::onActivate)
wxEND_EVENT_TABLE()
// clang-format on

SearchList::SearchList(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                       IGetPanel* panel, SearchList** ownerField)
    : wxMiniFrame(parent, id, constantText("sch.Title"), position, size, wxDEFAULT_FRAME_STYLE, "frame"),
      panel(panel),
      ownerField(ownerField),
      pendingTimer(this, pendingTimerId) {
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  listCtrl = new VirtualList(this, listId);
  sizer->Add(listCtrl, 1, wxEXPAND);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxButton(this, clearId, constantText("sch.clear")), 0, wxALL, 5);
  row->AddStretchSpacer();
  row->Add(new wxButton(this, jumpId, constantText("sch.jump")), 0, wxTOP | wxBOTTOM, 5);
  row->Add(new wxButton(this, closeId, constantText("sch.close")), 0, wxALL, 5);
  sizer->Add(row, 0, wxEXPAND);
  SetSizer(sizer);
  Layout();
  Bind(wxEVT_TIMER, &SearchList::onPendingFind, this, pendingTimerId);
}

SearchList::~SearchList() {
  pendingTimer.Stop();
  // Not while the main window itself is going: its field goes with it.
  wxWindow* parent = GetParent();
  // onClose has usually cleared the field already; this covers a window deleted in another way.
  // The comparison leaves alone a field that points to a different window.
  if (ownerField && *ownerField == this && !(parent && parent->IsBeingDeleted())) *ownerField = nullptr;
}

void SearchList::setResults(std::vector<SearchHit> hits, const wxString& searched, uint8_t caseFlag) {
  text = searched;
  flags = caseFlag;
  // A jump still waiting belongs to the old search, and its hit number would be applied to the new
  // text.
  pending = PendingFind();
  pendingTimer.Stop();
  {
    DocumentStoreGuard lock;
    Database* db = docManager && panel ? docManager->documentOfWindow(panel->getFrame()) : nullptr;
    // With serial 0, nodeOf finds no node at all, so the rows show blank and are dropped.
    documentSerial = db ? db->serial : 0;
  }
  listCtrl->clear();
  listCtrl->setHits(listedHits(hits));
  if (listCtrl->count() > 0)
    listCtrl->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  listCtrl->SetFocus();
}

Node* SearchList::nodeOf(const ListedHit& hit) const {
  DocumentStoreGuard lock;
  Database* db = docManager && documentSerial ? docManager->documentById(documentSerial) : nullptr;
  return db && db->isOpen() ? db->getNode(hit.nodeId) : nullptr;
}

wxString SearchList::captionOf(const ListedHit& hit) const {
  // Held across both the lookup and the read of the caption. nodeOf takes the guard again inside,
  // so it must allow nesting on one thread.
  DocumentStoreGuard lock;
  Node* node = nodeOf(hit);
  return node ? node->getAttr(Key::cap) : wxString();
}

void SearchList::jumpTo(long index) {
  const ListedHit* row = listCtrl->hit(index);
  if (!row) return;
  // A copy, since the row lies in the vector that dropping rows changes.
  const ListedHit hit = *row;
  Node* node = nodeOf(hit);
  TabPage* page = panel ? panel->currentPage() : nullptr;
  Node* shown = page ? page->node() : nullptr;
  const JumpPlan plan = planJump(hit, node != nullptr, shown ? shown->id : 0);
  pending = PendingFind();
  pendingTimer.Stop();
  if (!node) {
    // Not inside a paint here, so the rows can go at once.
    dropDeletedNow();
    return;
  }
  if (plan.selectNode) {
    TreePanel* tree = panel ? panel->treePanel() : nullptr;
    if (tree) tree->selectNode(node, true);
  }
  if (!plan.findInPage) return;
  // The page loads the node it was given in the background: the hit is
  // found once the page shows that node loaded.
  pending.nodeId = hit.nodeId;
  pending.hitNumber = hit.hitNumber;
  // The first look is made directly, so a hit in a page already loaded is found without waiting
  // for a tick. The handler clears pending.nodeId when it finds the hit or gives up, and the timer
  // starts only if the id is still set.
  wxTimerEvent now(pendingTimer);
  onPendingFind(now);
  if (pending.nodeId) pendingTimer.Start(pendingTickMs);
}

// Each look ends in one of three ways: the hit is found, the wait is given up, or pending stays
// set for the next tick. Node id 0 means that no jump waits.
void SearchList::onPendingFind(wxTimerEvent&) {
  if (!pending.nodeId) {
    pendingTimer.Stop();
    return;
  }
  Node* node = nodeOf(ListedHit{pending.nodeId, pending.hitNumber, wxString()});
  TabPage* page = panel ? panel->currentPage() : nullptr;
  const bool showsNode = node && page && page->node() == node;
  // Loaded, and loaded at the node's address: just after the node is given,
  // the browser still counts the page it showed before as loaded.
  if (showsNode && page->browser()->IsContentLoaded() && page->getCurrentUrl() == page->nodeUrl(node)) {
    const int32_t number = pending.hitNumber;
    // Cleared before the find, so that a further tick cannot run the same find again.
    pending = PendingFind();
    pendingTimer.Stop();
    page->findNth(text, flags != 0, number);
    return;
  }
  // A page loading the node is waited for however long it takes; one that
  // went on to another page, or never comes to show the node, ends the wait.
  if (showsNode) pending.seen = true;
  // Ticks count only while the node has not been shown yet. The direct look counts as 1, so the
  // limit is passed at 1201, after 1200 timer ticks. Once seen is set, the first look that misses
  // the node ends the wait.
  if (!node || (!showsNode && (pending.seen || ++pending.ticks > pendingTicks))) {
    pending = PendingFind();
    pendingTimer.Stop();
  }
}

void SearchList::dropDeletedSoon() {
  // One paint can ask for many cells of deleted rows; the flag folds them into a single drop.
  if (dropPosted) return;
  dropPosted = true;
  CallAfter([this] {
    // Reset first, so a repaint caused by the drop can post another.
    dropPosted = false;
    dropDeletedNow();
  });
}

void SearchList::dropDeletedNow() { listCtrl->dropDeleted(); }

void SearchList::onActivate(wxActivateEvent& event) {
  // Nodes may have been deleted while another window was in use, so the rows are checked on
  // return.
  if (event.GetActive()) dropDeletedNow();
  event.Skip();
}

void SearchList::onItemActivated(wxListEvent& event) { jumpTo(event.GetIndex()); }

void SearchList::onClear(wxCommandEvent&) {
  pending = PendingFind();
  pendingTimer.Stop();
  listCtrl->clear();
}

void SearchList::onJump(wxCommandEvent&) {
  const long selected = listCtrl->firstSelected();
  if (selected >= 0) jumpTo(selected);
}

void SearchList::onCloseButton(wxCommandEvent&) { Close(); }

void SearchList::onClose(wxCloseEvent& event) {
  const wxRect place = GetRect();
  const int values[] = {place.x, place.y, place.width, place.height};
  // Stored before the choice below, so both hiding and destroying keep the place.
  if (settingsIni) settingsIni->setInts("schframe", values, 4);
  // A close that cannot be vetoed destroys the window even when it holds hits. Hiding does not
  // stop a jump that is still waiting.
  if (listCtrl->count() > 0 && event.CanVeto()) {
    Hide();
    event.Veto();
    return;
  }
  // Destroy may delete the window only later, so the owner's field is cleared now and the owner
  // cannot reach a window that is on its way out.
  if (ownerField && *ownerField == this) *ownerField = nullptr;
  Destroy();
}
