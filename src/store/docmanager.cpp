#include "store/docmanager.h"

#include <algorithm>

#include "store/database.h"
#include "store/windowcommand.h"

std::recursive_mutex documentStoreLock;
DocManager* docManager = nullptr;

namespace {
constexpr int msPerMinute = 60000;
}  // namespace

DocManager::DocManager() = default;

DocManager::~DocManager() {
  DocumentStoreGuard lock;
  wxTimer::Stop();
  entries_.clear();
}

void DocManager::setHandlerResolver(HandlerOf resolver) {
  DocumentStoreGuard lock;
  resolver_ = resolver;
}

const DocEntry* DocManager::entryOf(const wxEvtHandler* window) const {
  for (const DocEntry& e : entries_)
    if (e.window == window) return &e;
  return nullptr;
}

const DocEntry* DocManager::entryBySerial(int32_t serial) const {
  if (serial <= 0) return nullptr;
  for (const DocEntry& e : entries_)
    if (e.document && e.document->serial == serial) return &e;
  return nullptr;
}

void DocManager::addWindow(wxEvtHandler* window) {
  DocumentStoreGuard lock;
  if (!window || entryOf(window)) return;
  DocEntry entry;
  entry.window = window;
  entries_.push_back(std::move(entry));
  broadcastWindowList();
}

void DocManager::removeWindow(wxEvtHandler* window) {
  DocumentStoreGuard lock;
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [window](const DocEntry& e) { return e.window == window; });
  if (it == entries_.end()) return;
  entries_.erase(it);
  broadcastWindowList();
}

void DocManager::clearWindow(wxEvtHandler* window) {
  DocumentStoreGuard lock;
  DocEntry* e = const_cast<DocEntry*>(entryOf(window));
  if (!e) return;
  e->title.clear();
  e->document = nullptr;
  e->scrollPositions.clear();
  e->hoistPositions.clear();
  broadcastWindowList();
}

bool DocManager::setDocument(wxEvtHandler* window, Database* document) {
  DocumentStoreGuard lock;
  DocEntry* e = const_cast<DocEntry*>(entryOf(window));
  if (!e) return false;
  e->document = document;
  if (!document) return false;
  wxString guid = document->dbid();
  if (guid.empty()) return false;
  for (const DocEntry& other : entries_)
    if (&other != e && other.document && other.document->dbid() == guid) return true;
  return false;
}

void DocManager::setTitle(wxEvtHandler* window, const wxString& title) {
  DocumentStoreGuard lock;
  DocEntry* e = const_cast<DocEntry*>(entryOf(window));
  if (!e) return;
  e->title = title;
  broadcastWindowList();
}

size_t DocManager::count() const {
  DocumentStoreGuard lock;
  return entries_.size();
}

wxString DocManager::title(size_t index) const {
  DocumentStoreGuard lock;
  if (index >= entries_.size()) return wxString();
  const wxString& t = entries_[index].title;
  return t.empty() ? wxString("*") : t;
}

wxEvtHandler* DocManager::window(size_t index) const {
  DocumentStoreGuard lock;
  return index < entries_.size() ? entries_[index].window : nullptr;
}

wxEvtHandler* DocManager::findWindowByTitle(const wxString& title) const {
  DocumentStoreGuard lock;
  for (const DocEntry& e : entries_)
    if (e.title == title) return e.window;
  return nullptr;
}

Database* DocManager::documentById(int32_t serial) const {
  DocumentStoreGuard lock;
  const DocEntry* e = entryBySerial(serial);
  return e ? e->document : nullptr;
}

wxEvtHandler* DocManager::windowDataById(int32_t serial) const {
  DocumentStoreGuard lock;
  const DocEntry* e = entryBySerial(serial);
  if (!e) return nullptr;
  return resolver_ ? resolver_(e->window) : e->window;
}

Database* DocManager::documentOfWindow(wxEvtHandler* window) const {
  DocumentStoreGuard lock;
  const DocEntry* e = entryOf(window);
  return e ? e->document : nullptr;
}

DocEntry* DocManager::findEntryByDocId(int32_t serial) {
  DocumentStoreGuard lock;
  return const_cast<DocEntry*>(entryBySerial(serial));
}

void DocManager::setScrollPosition(int32_t serial, int32_t nodeId, int32_t x, int32_t y) {
  DocumentStoreGuard lock;
  if (DocEntry* e = findEntryByDocId(serial)) e->scrollPositions[nodeId] = {x, y};
}

std::optional<std::pair<int32_t, int32_t>> DocManager::scrollPosition(int32_t serial, int32_t nodeId) const {
  DocumentStoreGuard lock;
  const DocEntry* e = entryBySerial(serial);
  if (!e) return std::nullopt;
  auto it = e->scrollPositions.find(nodeId);
  if (it == e->scrollPositions.end()) return std::nullopt;
  return it->second;
}

bool DocManager::scrollPositionOut(int32_t serial, ScrollMap::const_iterator& first,
                                   ScrollMap::const_iterator& end) const {
  DocumentStoreGuard lock;
  const DocEntry* e = entryBySerial(serial);
  if (!e) return false;
  first = e->scrollPositions.begin();
  end = e->scrollPositions.end();
  return true;
}

std::optional<ScrollMap> DocManager::scrollPositionsOf(int32_t serial) const {
  DocumentStoreGuard lock;
  const DocEntry* e = entryBySerial(serial);
  if (!e || e->scrollPositions.empty()) return std::nullopt;
  return e->scrollPositions;
}

void DocManager::setHoistPosition(int32_t serial, int32_t nodeId, int32_t position) {
  DocumentStoreGuard lock;
  if (DocEntry* e = findEntryByDocId(serial)) e->hoistPositions[nodeId] = position;
}

int32_t DocManager::takeHoistPosition(int32_t serial, int32_t nodeId) {
  DocumentStoreGuard lock;
  DocEntry* e = findEntryByDocId(serial);
  if (!e) return 0;
  auto it = e->hoistPositions.find(nodeId);
  if (it == e->hoistPositions.end()) return 0;
  int32_t position = it->second;
  e->hoistPositions.erase(it);
  return position;
}

bool DocManager::startAutosave(int flag, int minutes) {
  if (flag == 0) return false;
  // A zero period would make the timer fire continuously.
  return wxTimer::Start(std::max(minutes, 1) * msPerMinute, wxTIMER_CONTINUOUS);
}

void DocManager::stop() {
  if (IsRunning()) wxTimer::Stop();
}

void DocManager::Notify() { broadcast(cmd::save, 1); }

void DocManager::broadcast1427() { broadcast(cmd::favouritesChanged); }
void DocManager::broadcast1428() { broadcast(cmd::recentChanged); }
void DocManager::broadcast1430() { broadcast(cmd::webSearchListChanged); }
void DocManager::broadcast1431() { broadcast(cmd::textHistoryChanged); }
void DocManager::broadcast1432() { broadcast(cmd::tipSettingChanged); }
void DocManager::broadcastWindowList() { broadcast(cmd::windowListChanged); }

void DocManager::broadcast(int id, int value) {
  DocumentStoreGuard lock;
  WindowCommand command;
  command.id = id;
  command.intValue = value;
  for (const DocEntry& e : entries_) postWindowCommand(e.window, command);  // handled later
}
