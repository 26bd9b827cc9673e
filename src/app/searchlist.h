// The search results window of a main window: the hits of a document
// search as rows (number, node caption, text around the hit); a row jumps
// to its hit: the tree selects the node and the page finds the hit. Made by
// the window's first search and kept, hidden, while it holds hits. Rows keep
// their node by id (searchresults.h); a row whose node was deleted since is
// dropped rather than read. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/listctrl.h>
#include <wx/minifram.h>
#include <wx/timer.h>

#include "app/searchresults.h"

class IGetPanel;
class Node;
class SearchList;

// The list of the window: report mode, virtual rows, single selection.
class VirtualList : public wxListCtrl {
 public:
  VirtualList(SearchList* parent, wxWindowID id);
  ~VirtualList() override;
  wxString OnGetItemText(long row, long column) const override;
  // Empties the list (its hits go).
  void clear();
  // Takes the rows and shows them.
  void setHits(std::vector<ListedHit> rows);
  // The row's hit; null outside the rows.
  const ListedHit* hit(long row) const;
  long count() const { return hits ? long(hits->size()) : 0; }
  // The first selected row; -1 when none is.
  long firstSelected() const { return GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }
  // Drops the rows whose node is gone; true when some went.
  bool dropDeleted();

 private:
  std::unique_ptr<std::vector<ListedHit>> hits;  // null while empty
};

class SearchList : public wxMiniFrame {
 public:
  enum { listId = 300, jumpId = 301, clearId = wxID_CLEAR, closeId = wxID_CLOSE, pendingTimerId = 302 };

  // The window (not shown) over the main window `parent`; `panel` is that
  // window (not owned), `ownerField` its pointer to this window, which is
  // set to null when the window destroys itself.
  SearchList(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, IGetPanel* panel,
             SearchList** ownerField);
  ~SearchList() override;

  // Shows the hits of a search for `text` in the document of the main
  // window; flags is the search's match-case flag (non-zero: case matters).
  void setResults(std::vector<SearchHit> hits, const wxString& text, uint8_t flags);
  // Shows the row's hit: the tree selects its node (unless the current page
  // shows it already), and the page finds the hit once it shows the node.
  void jumpTo(long index);

  // The node of a row's hit in the searched document; null when it is gone.
  Node* nodeOf(const ListedHit& hit) const;
  // The caption of that node; empty when it is gone.
  wxString captionOf(const ListedHit& hit) const;
  VirtualList* list() const { return listCtrl; }
  // Drops the rows whose node is gone, soon (not inside a paint).
  void dropDeletedSoon();

 private:
  void onItemActivated(wxListEvent& event);
  void onClear(wxCommandEvent& event);
  void onJump(wxCommandEvent& event);
  void onCloseButton(wxCommandEvent& event);
  void onClose(wxCloseEvent& event);
  void onActivate(wxActivateEvent& event);
  void onPendingFind(wxTimerEvent& event);
  void dropDeletedNow();

  VirtualList* listCtrl;
  wxString text;
  uint8_t flags = 0;
  IGetPanel* panel;
  SearchList** ownerField;
  int32_t documentSerial = 0;  // of the searched document
  // A jump waiting for the page to show its node: the node, the hit number.
  struct PendingFind {
    int32_t nodeId = 0;
    int32_t hitNumber = 0;
    int ticks = 0;      // looks while the page did not show the node
    bool seen = false;  // the page has shown the node (loading)
  } pending;
  wxTimer pendingTimer;
  bool dropPosted = false;
  wxDECLARE_EVENT_TABLE();
};
