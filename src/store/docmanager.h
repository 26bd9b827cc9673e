// The registry of open main windows and their documents, the autosave timer,
// and the broadcasts of shared-state changes to every window; with
// documentStoreLock, the one lock of the document store.
//
// documentStoreLock contract (every thread):
// - It guards every Database, its Node records and the DocManager entries.
//   The page server's connection threads touch those only while holding it;
//   the main thread holds it while it changes, saves, reads the node table of
//   or closes a document (closing includes clearWindow, removeWindow and
//   deleting the Database).
// - It is taken before any other lock of the system (an ini store's, the web
//   history's, the log's) and never while one of them is held.
// - Nobody holds it while writing to a socket, while calling the web history,
//   or while waiting for a server thread (exit releases it before stopping the
//   server, so a connection waiting for it can end).
// - Every DocManager operation takes it for its own duration, so callers need
//   not; a caller that keeps a Database* or a DocEntry* obtained here keeps
//   holding it for as long as it uses them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "core/commands.h"
#include "store/documentlock.h"

class Database;

// Node id -> scroll position (x, y) that the page reported.
using ScrollMap = std::map<int32_t, std::pair<int32_t, int32_t>>;

// One registered main window.
struct DocEntry {
  wxEvtHandler* window = nullptr;  // not owned
  Database* document = nullptr;    // not owned; null while no document is shown
  wxString title;                  // the Window menu entry; empty until set
  ScrollMap scrollPositions;
  std::map<int32_t, int32_t> hoistPositions;  // node id -> position before a hoist
};

class DocManager : public wxTimer {
 public:
  // Gives the current event handler of a window (the window itself unless
  // handlers were pushed on it). Set by the shell, which knows the window type.
  using HandlerOf = wxEvtHandler* (*)(wxEvtHandler* window);

  // An empty registry; the timer is not started.
  DocManager();
  // Stops the timer and frees the entries.
  ~DocManager() override;

  void setHandlerResolver(HandlerOf resolver);

  // ---- registry (main thread); 1429 is broadcast after each change
  // Appends an entry (no document, empty title); a registered window is ignored.
  void addWindow(wxEvtHandler* window);
  // Removes the window's entry; nothing (and no broadcast) when unregistered.
  void removeWindow(wxEvtHandler* window);
  // The window's document was closed: no document, empty title, no positions.
  void clearWindow(wxEvtHandler* window);
  // Records the window's document (no broadcast); true when another registered
  // window shows a document with the same GUID ("dbid"). False when unregistered.
  bool setDocument(wxEvtHandler* window, Database* document);
  // Sets the window's title; nothing when unregistered.
  void setTitle(wxEvtHandler* window, const wxString& title);

  // Number of entries, in registration order.
  size_t count() const;
  // The title of entry i, "*" when it is empty, "" when i is past the end.
  wxString title(size_t index) const;
  // The window of entry i, or null past the end.
  wxEvtHandler* window(size_t index) const;
  // The first window whose title equals the text exactly, or null.
  wxEvtHandler* findWindowByTitle(const wxString& title) const;

  // ---- lookups (any thread)
  // The open document with that serial, or null (serials start at 1).
  Database* documentById(int32_t serial) const;
  // The current event handler of the window showing that serial, or null.
  wxEvtHandler* windowDataById(int32_t serial) const;
  // The document of a registered window, or null.
  Database* documentOfWindow(wxEvtHandler* window) const;
  // The entry showing that serial, or null; use it only under documentStoreLock.
  DocEntry* findEntryByDocId(int32_t serial);

  // ---- positions per node; nothing happens for a serial that is not open
  void setScrollPosition(int32_t serial, int32_t nodeId, int32_t x, int32_t y);
  // The stored (x, y) of the node, or none.
  std::optional<std::pair<int32_t, int32_t>> scrollPosition(int32_t serial, int32_t nodeId) const;
  // The whole map of the document as [first, end); false (outputs untouched)
  // when the serial is not open. Walk it while holding documentStoreLock.
  bool scrollPositionOut(int32_t serial, ScrollMap::const_iterator& first,
                         ScrollMap::const_iterator& end) const;
  // A copy of the document's scroll positions; none when nothing was recorded.
  std::optional<ScrollMap> scrollPositionsOf(int32_t serial) const;
  void setHoistPosition(int32_t serial, int32_t nodeId, int32_t position);
  // The stored position, then erased; 0 when there is none.
  int32_t takeHoistPosition(int32_t serial, int32_t nodeId);

  // ---- timer and broadcasts (main thread)
  // Starts the repeating autosave timer with minutes * 60000 ms when flag is
  // not 0 (a period below one minute counts as one); true when it started.
  bool startAutosave(int flag, int minutes);
  // Stops the timer when it runs.
  void stop();
  // A tick: queues 5003 with int 1 to every registered window.
  void Notify() override;
  void broadcast1427();
  void broadcast1428();
  void broadcast1430();
  void broadcast1431();
  void broadcast1432();
  void broadcastWindowList();

 private:
  // Queues the menu command (with the int value) to every window, in order.
  void broadcast(int id, int value = 0);
  const DocEntry* entryOf(const wxEvtHandler* window) const;
  const DocEntry* entryBySerial(int32_t serial) const;

  std::vector<DocEntry> entries_;
  HandlerOf resolver_ = nullptr;
};

// The registry; made and deleted by start-up and exit.
extern DocManager* docManager;
