// The address box of a page tab: a bitmap combo box whose items show the
// tab's history of node pages (caption and tree icon) and addresses
// (shortened address), newest first, and that serves back and forward. The
// history itself is UrlHistoryList (ui/model/urlhistorylist.h); this window
// only shows it. The owner binds the combo's selection event.
#pragma once

#include <wx/wx.h>

#include <memory>

#include <wx/bmpcbox.h>

#include "ui/model/urlhistorylist.h"

class ComboUrlHistory : public wxBitmapComboBox {
 public:
  // An empty drop-down combo whose text field reports Enter, named
  // "bitmapComboBox", keeping at most `capacity` entries (at least one).
  ComboUrlHistory(wxWindow* parent, wxWindowID id, int capacity);
  ~ComboUrlHistory() override;

  // Records a visit of a node page / of another address; returns the
  // current index.
  int addNode(const UrlHistory& entry);
  int addUrl(const wxString& url);
  // Back / forward: the entry moved to, or null at the end of the list.
  const UrlHistory* older();
  const UrlHistory* newer();
  // The current entry; null when the list is empty.
  const UrlHistory* current() const;
  // For the selection handler: makes `index` current; null for a bad index.
  const UrlHistory* select(int index);
  // The node's (first) entry shows its current caption and icon.
  void refreshNode(Node* node);
  // Removes the node's (first) entry; answers one of HistoryRemoval.
  int removeNode(int nodeId);
  // Forgets every entry and empties the combo (items and text).
  void clear();

  // Keeps the box as it is drawn now while the entries change, until
  // showHeld (or the box taking the focus or opening its list) brings it up
  // to date: what the box reads of its own items and text stays as before
  // meanwhile, so only a box without the focus is held.
  void holdDisplay();
  void showHeld();

  int count() const;
  int currentIndex() const;
  int capacity() const;
  void setCapacity(int capacity);

 private:
  class Shown;
  std::unique_ptr<Shown> shown;
  std::unique_ptr<UrlHistoryList> history;
};
