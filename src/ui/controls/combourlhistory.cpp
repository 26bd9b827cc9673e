#include "ui/controls/combourlhistory.h"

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
  wxString nodeCaption(const Node* node) const override {
    DocumentStoreGuard guard;
    return const_cast<Node*>(node)->getAttr(Key::cap);
  }
  wxString nodeIconName(const Node* node) const override {
    if (!node) return wxString();
    DocumentStoreGuard guard;
    return const_cast<Node*>(node)->getAttr(Key::i);
  }
  wxString decodeUrl(const wxString& url) const override { return urlDecode(url); }
  wxString baseUrl() const override { return serverBaseUrl; }

  void insertItem(int index, const wxString& label, const UrlHistoryImage& image) override {
    combo.Insert(label, bitmapOf(image), unsigned(index));
  }
  void removeItem(int index) override { combo.Delete(unsigned(index)); }
  void setItem(int index, const wxString& label, const UrlHistoryImage& image) override {
    combo.SetString(unsigned(index), label);
    combo.SetItemBitmap(unsigned(index), bitmapOf(image));
  }
  void selectItem(int index) override { combo.SetSelection(index); }
  void clearItems() override {
    combo.Clear();
    combo.SetValue(wxString());
  }

 private:
  static wxBitmap bitmapOf(const UrlHistoryImage& image) {
    return image && treeIcons ? treeIcons->bitmap(*image) : wxNullBitmap;
  }
  wxBitmapComboBox& combo;
};

ComboUrlHistory::ComboUrlHistory(wxWindow* parent, wxWindowID id, int capacity)
    : wxBitmapComboBox(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                       wxCB_DROPDOWN | wxTE_PROCESS_ENTER, wxDefaultValidator, "bitmapComboBox"),
      shown(std::make_unique<Shown>(*this)),
      history(std::make_unique<UrlHistoryList>(*shown, *shown, capacity)) {}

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
int ComboUrlHistory::count() const { return history->count(); }
int ComboUrlHistory::currentIndex() const { return history->currentIndex(); }
int ComboUrlHistory::capacity() const { return history->getCapacity(); }
void ComboUrlHistory::setCapacity(int newCapacity) { history->setCapacity(newCapacity); }
