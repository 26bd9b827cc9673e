/*
 * Mirrors a UrlHistoryList in the items, selection and text of a bitmap combo box. The public
 * calls go to the list, which reads node facts and changes the box through the nested Shown
 * object. Shown makes each change at once or, while held, queues it for replay in the same order,
 * so the entries are current even when the box lags behind. Taking the focus or opening the
 * drop-down replays the queue first.
 */
#include "ui/controls/combourlhistory.h"

#include <functional>
#include <vector>

#include "core/urlutil.h"
#include "store/documentlock.h"
#include "store/node.h"
#include "ui/controls/treeiconlist.h"

// The combo's side of the history: node facts for the list, and the items
// that mirror its entries.
class ComboUrlHistory::Shown : public UrlHistoryContext, public UrlHistoryView {
 public:
  explicit Shown(wxBitmapComboBox& combo) : combo(combo) {}

  int nodeId(const Node* node) const override { return node->id; }
  // The node must not be null here, nor in nodeId. The guard lives until the return, so it covers
  // the whole attribute read.
  wxString nodeCaption(const Node* node) const override {
    DocumentStoreGuard guard;
    return const_cast<Node*>(node)->getAttr(Key::cap);
  }
  wxString nodeIconName(const Node* node) const override {
    // An entry without a node has no icon name; this is settled before the guard is taken.
    if (!node) return wxString();
    DocumentStoreGuard guard;
    return const_cast<Node*>(node)->getAttr(Key::i);
  }
  wxString decodeUrl(const wxString& url) const override { return urlDecode(url); }
  wxString baseUrl() const override { return serverBaseUrl; }

  void insertItem(int index, const wxString& label, const UrlHistoryImage& image) override {
    // Label and bitmap are captured by value now, so a replay uses the icon as it was at the time
    // of the change. The index counts the items left by the earlier changes, which is why the
    // order must be kept.
    apply([this, index, label, bitmap = bitmapOf(image)] { combo.Insert(label, bitmap, unsigned(index)); });
  }
  void removeItem(int index) override {
    apply([this, index] { combo.Delete(unsigned(index)); });
  }
  void setItem(int index, const wxString& label, const UrlHistoryImage& image) override {
    // Text and icon travel in one closure, so a replay cannot separate them.
    apply([this, index, label, bitmap = bitmapOf(image)] {
      combo.SetString(unsigned(index), label);
      combo.SetItemBitmap(unsigned(index), bitmap);
    });
  }
  void selectItem(int index) override {
    // Setting the selection from code sends no selection event, so the owner's handler does not
    // run for moves made by the list.
    apply([this, index] { combo.SetSelection(index); });
  }
  void clearItems() override {
    apply([this] {
      combo.Clear();
      combo.SetValue(wxString());
    });
  }

  // The changes made while held are made on the box in their order.
  void hold() { holding = true; }
  // Holding ends and the queue is swapped out before anything runs. A change that leads back here
  // then finds an empty queue, and none is made twice. Without a hold there is nothing to do, so
  // calling it on every focus is harmless.
  void release() {
    holding = false;
    std::vector<std::function<void()>> changes;
    changes.swap(held);
    for (auto& change : changes) change();
  }

 private:
  void apply(std::function<void()> change) {
    if (holding)
      held.push_back(std::move(change));
    else
      change();
  }
  static wxBitmap bitmapOf(const UrlHistoryImage& image) {
    // An empty image or a missing icon list gives an item without a picture.
    return image && treeIcons ? treeIcons->bitmap(*image) : wxNullBitmap;
  }
  wxBitmapComboBox& combo;
  bool holding = false;
  // Filled only while `holding` is true; release empties it.
  std::vector<std::function<void()>> held;
};

// The history is built on *shown, so `shown` must be declared before `history` in the class.
// Destruction runs in reverse, and the list goes while the object it refers to still exists.
ComboUrlHistory::ComboUrlHistory(wxWindow* parent, wxWindowID id, int capacity)
    : wxBitmapComboBox(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                       wxCB_DROPDOWN | wxTE_PROCESS_ENTER, wxDefaultValidator, "bitmapComboBox"),
      shown(std::make_unique<Shown>(*this)),
      history(std::make_unique<UrlHistoryList>(*shown, *shown, capacity)) {
  // What the user is about to read or choose is brought up to date first.
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
    // The box is brought up to date before Skip passes the event on to the normal handling.
    showHeld();
    event.Skip();
  });
  Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& event) {
    showHeld();
    event.Skip();
  });
}

// Defined here because destroying the unique_ptr needs the complete Shown type, which only this
// source has.
ComboUrlHistory::~ComboUrlHistory() = default;

int ComboUrlHistory::addNode(const UrlHistory& entry) { return history->addNode(entry); }
int ComboUrlHistory::addUrl(const wxString& url) { return history->addUrl(url); }
const UrlHistory* ComboUrlHistory::older() { return history->older(); }
const UrlHistory* ComboUrlHistory::newer() { return history->newer(); }
const UrlHistory* ComboUrlHistory::current() const { return history->current(); }
const UrlHistory* ComboUrlHistory::select(int index) { return history->select(index); }
void ComboUrlHistory::refreshNode(Node* node) { history->refreshNode(node); }
int ComboUrlHistory::removeNode(int nodeId) { return history->removeNode(nodeId); }
void ComboUrlHistory::clear() { history->clear(); }
void ComboUrlHistory::holdDisplay() {
  // A focused box has already had the event that would release it, so a hold begun now could last
  // while the user reads or types.
  if (!HasFocus()) shown->hold();
}
void ComboUrlHistory::showHeld() { shown->release(); }
int ComboUrlHistory::count() const { return history->count(); }
int ComboUrlHistory::currentIndex() const { return history->currentIndex(); }
int ComboUrlHistory::capacity() const { return history->getCapacity(); }
void ComboUrlHistory::setCapacity(int newCapacity) { history->setCapacity(newCapacity); }
