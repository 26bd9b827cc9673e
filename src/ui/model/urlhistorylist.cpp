#include "ui/model/urlhistorylist.h"

namespace {

constexpr size_t kLongestAddressLabel = 100;

}  // namespace

wxString addressLabel(const wxString& decodedUrl, const wxString& baseUrl) {
  if (!baseUrl.empty() && decodedUrl.StartsWith(baseUrl)) return decodedUrl.Mid(baseUrl.length() - 1);
  if (decodedUrl.length() > kLongestAddressLabel) return decodedUrl.Left(kLongestAddressLabel) + "...";
  return decodedUrl;
}

int UrlHistoryList::findNode(const Node* node) const {
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].entry.node == node) return int(i);
  return -1;
}

int UrlHistoryList::findNodeId(int nodeId) const {
  for (size_t i = 0; i < entries.size(); ++i) {
    const Node* node = entries[i].entry.node;
    if (node && context.nodeId(node) == nodeId) return int(i);
  }
  return -1;
}

int UrlHistoryList::findUrl(const wxString& url) const {
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].entry.url == url) return int(i);
  return -1;
}

void UrlHistoryList::removeAt(int index) {
  entries.erase(entries.begin() + index);
  view.removeItem(index);
}

wxString UrlHistoryList::labelOfNode(const Node* node) const { return context.nodeCaption(node); }

// The last step of both add operations: the new entry goes in at the current
// position (newer entries stay before it), the oldest beyond the capacity goes.
int UrlHistoryList::insert(const Item& item, const wxString& label) {
  if (entries.empty()) {
    entries.push_back(item);
    view.insertItem(0, label, item.image);
  } else {
    entries.insert(entries.begin() + currentPos, item);
    view.insertItem(currentPos, label, item.image);
    if (count() > capacity) removeAt(count() - 1);
  }
  view.selectItem(currentPos);
  return currentPos;
}

int UrlHistoryList::moveToNewer() {
  --currentPos;
  view.selectItem(currentPos);
  return currentPos;
}

int UrlHistoryList::addNode(const UrlHistory& newEntry) {
  Item item{newEntry, context.nodeIconName(newEntry.node)};
  int found = entries.empty() ? -1 : findNode(newEntry.node);
  if (found >= 0) {
    UrlHistory& old = entries[found].entry;
    // The node shows an outside address (its stored web page): an address visit.
    if (old.url != newEntry.url && !newEntry.url.StartsWith(context.baseUrl())) return addUrl(newEntry.url);
    if (found == currentPos || found == currentPos - 1) {
      if (newEntry.groupId > 1 && old.groupId == 1) old.groupId = newEntry.groupId;
      return found == currentPos ? currentPos : moveToNewer();
    }
    if (newEntry.groupId == 1 && old.groupId > 1) item.entry.groupId = old.groupId;
    if (found < currentPos) --currentPos;
    removeAt(found);
  }
  return insert(item, labelOfNode(newEntry.node));
}

int UrlHistoryList::addUrl(const wxString& url) {
  Item item{UrlHistory(url, 0, nullptr), std::nullopt};
  int found = entries.empty() ? -1 : findUrl(url);
  if (found >= 0) {
    if (found == currentPos) return currentPos;
    if (found == currentPos - 1) return moveToNewer();
    if (found < currentPos) --currentPos;
    item.entry.node = entries[found].entry.node;
    item.entry.groupId = entries[found].entry.groupId;
    item.image = entries[found].image;
    removeAt(found);
  }
  return insert(item, addressLabel(context.decodeUrl(url), context.baseUrl()));
}

const UrlHistory* UrlHistoryList::older() {
  if (entries.empty() || currentPos >= count() - 1) return nullptr;
  ++currentPos;
  view.selectItem(currentPos);
  return &entries[currentPos].entry;
}

const UrlHistory* UrlHistoryList::newer() {
  if (currentPos <= 0) return nullptr;
  moveToNewer();
  return &entries[currentPos].entry;
}

const UrlHistory* UrlHistoryList::current() const {
  return entries.empty() ? nullptr : &entries[currentPos].entry;
}

const UrlHistory* UrlHistoryList::select(int index) {
  if (index < 0 || index >= count()) return nullptr;
  currentPos = index;
  return &entries[index].entry;
}

void UrlHistoryList::refreshNode(const Node* node) {
  int found = findNodeId(context.nodeId(node));
  if (found < 0) return;
  entries[found].image = context.nodeIconName(node);
  view.setItem(found, labelOfNode(node), entries[found].image);
  if (found == currentPos) view.selectItem(currentPos);
}

int UrlHistoryList::removeNode(int nodeId) {
  int found = findNodeId(nodeId);
  if (found < 0) return HistoryRemoval::noEntry;
  removeAt(found);
  if (found != currentPos) {
    if (found < currentPos) --currentPos;
    return HistoryRemoval::otherRemoved;
  }
  if (entries.empty()) {
    currentPos = 0;
    return HistoryRemoval::emptied;
  }
  if (currentPos >= count()) --currentPos;
  view.selectItem(currentPos);
  return HistoryRemoval::currentRemoved;
}

void UrlHistoryList::clear() {
  entries.clear();
  view.clearItems();
  currentPos = 0;
}
