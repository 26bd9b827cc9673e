// A page tab's history of visited node pages and addresses, newest first,
// without a window. It keeps its entries and a view's items in step: item i
// of the view always shows entry i. Repeated visits of one node or address
// merge into one entry; back and forward move a current position; the list
// is kept to a capacity (but never below one entry).
#pragma once

#include <optional>
#include <vector>

#include <wx/string.h>

class Node;

// One entry: the address shown, the node for a node page (not owned; null for
// any other address) and the group the node was shown in (1 the document's
// root; 0 for an address that took no group from an earlier entry).
struct UrlHistory {
  UrlHistory(const wxString& url, int groupId, Node* node) : url(url), node(node), groupId(groupId) {}
  wxString url;
  Node* node;
  int groupId;
};

// An item's image: a node icon name, or none.
using UrlHistoryImage = std::optional<wxString>;

// What the history needs from its surroundings.
class UrlHistoryContext {
 public:
  virtual ~UrlHistoryContext() = default;
  virtual int nodeId(const Node* node) const = 0;
  virtual wxString nodeCaption(const Node* node) const = 0;   // key "cap"
  virtual wxString nodeIconName(const Node* node) const = 0;  // key "i"
  virtual wxString decodeUrl(const wxString& url) const = 0;  // urlDecode
  virtual wxString baseUrl() const = 0;                       // serverBaseUrl
};

// The items that show the entries (a combo box, or a test's recording).
class UrlHistoryView {
 public:
  virtual ~UrlHistoryView() = default;
  virtual void insertItem(int index, const wxString& label, const UrlHistoryImage& image) = 0;
  virtual void removeItem(int index) = 0;
  virtual void setItem(int index, const wxString& label, const UrlHistoryImage& image) = 0;
  virtual void selectItem(int index) = 0;
  virtual void clearItems() = 0;
};

// The label of an address item: the decoded address; from the base's final
// "/" on when it begins with `baseUrl`; otherwise cut to 100 characters
// followed by "..." when longer.
wxString addressLabel(const wxString& decodedUrl, const wxString& baseUrl);

// What UrlHistoryList::removeNode did. emptied is currentRemoved with the bit
// of an emptied list, so `& currentRemoved` asks whether the shown entry went.
namespace HistoryRemoval {
enum : int {
  noEntry = 0,         // no entry had the node
  otherRemoved = 2,    // an entry other than the current one went
  currentRemoved = 4,  // the current entry went; another is current now
  emptied = 5,         // the current entry went and the list is empty
};
}  // namespace HistoryRemoval

class UrlHistoryList {
 public:
  UrlHistoryList(const UrlHistoryContext& context, UrlHistoryView& view, int capacity)
      : context(context), view(view), capacity(capacity) {}

  // Records a visit of a node page; returns the current index.
  int addNode(const UrlHistory& entry);
  // Records a visit of any other address; returns the current index.
  int addUrl(const wxString& url);
  // Back: one entry older, or null at the oldest (or when empty).
  const UrlHistory* older();
  // Forward: one entry newer, or null at the newest.
  const UrlHistory* newer();
  // The current entry; null when the list is empty.
  const UrlHistory* current() const;
  // Makes `index` current (the view has selected it already); null and no
  // change for an index outside the list.
  const UrlHistory* select(int index);
  // The first entry of that node gets the node's current caption and icon.
  void refreshNode(const Node* node);
  // Removes the first entry of the node; answers one of HistoryRemoval.
  int removeNode(int nodeId);
  // Forgets every entry; the current index becomes 0.
  void clear();

  int count() const { return int(entries.size()); }
  int currentIndex() const { return currentPos; }
  const UrlHistory& entry(int index) const { return entries[index].entry; }
  int getCapacity() const { return capacity; }
  void setCapacity(int newCapacity) { capacity = newCapacity; }

 private:
  struct Item {
    UrlHistory entry;
    UrlHistoryImage image;
  };
  int findNode(const Node* node) const;
  int findNodeId(int nodeId) const;
  int findUrl(const wxString& url) const;
  void removeAt(int index);
  int insert(const Item& item, const wxString& label);
  int moveToNewer();
  wxString labelOfNode(const Node* node) const;

  const UrlHistoryContext& context;
  UrlHistoryView& view;
  std::vector<Item> entries;
  int capacity;
  int currentPos = 0;
};
