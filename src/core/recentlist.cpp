#include "core/recentlist.h"

#include <algorithm>

#include "core/inipropsimple.h"

RecentList* favouriteFiles = nullptr;
RecentList* recentFiles = nullptr;

RecentList::RecentList(IniPropSimple* store, const wxString& prefix) : store(store), prefix(prefix) {
  if (!store) return;
  for (size_t n = 1; store->contains(keyOf(n)); ++n) entries.push_back(store->get(keyOf(n)));
  if (entries.size() > size_t(max)) max = int(entries.size());
}

wxString RecentList::keyOf(size_t position) const { return wxString::Format("%s%zu", prefix, position); }

bool RecentList::add(const wxString& entry) {
  auto found = std::find(entries.begin(), entries.end(), entry);
  if (found == entries.begin() && found != entries.end()) return false;
  if (found != entries.end()) {
    std::rotate(entries.begin(), found, found + 1);
  } else {
    entries.push_front(entry);
    if (entries.size() > size_t(max)) entries.pop_back();
  }
  changed = true;
  return true;
}

void RecentList::removeAt(size_t index) {
  if (index < entries.size()) entries.erase(entries.begin() + std::ptrdiff_t(index));
  changed = true;
}

void RecentList::clear() {
  entries.clear();
  changed = true;
}

void RecentList::append(const wxString& entry) { entries.push_back(entry); }

void RecentList::setMax(int n) {
  max = std::max(n, 1);
  while (entries.size() > size_t(max)) entries.pop_back();
}

void RecentList::save() {
  if (!store || !changed) return;
  for (size_t i = 1; i <= entries.size(); ++i) store->set(keyOf(i), entries[i - 1]);
  for (size_t n = entries.size() + 1; store->contains(keyOf(n)); ++n) store->remove(keyOf(n));
}
