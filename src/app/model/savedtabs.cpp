/*
 * Converts a window's tabs to one line of text and back. The writer shortens the server's base
 * address to "+", because that base can differ when the list is read; the parser keeps the "+" and
 * savedTabAddress puts the base of that moment in its place. Parsing searches for entries instead
 * of validating the text, so junk between them is skipped.
 */
#include "app/model/savedtabs.h"

#include <regex>
#include <string>

std::vector<SavedTab> parseSavedTabs(const wxString& text) {
  static const std::regex entry(R"((\d+)/(\d+)(?:<([^>]+)>x(\d+)y(\d+))?(\*?),?)");
  std::vector<SavedTab> tabs;
  const std::string source = text.utf8_string();
  auto at = source.cbegin();
  std::smatch match;
  while (at != source.cend() && std::regex_search(at, source.cend(), match, entry)) {
    SavedTab tab;
    // Numbers beyond 32 bits are no node or group of a document.
    auto number = [](const std::string& digits) {
      // The length test keeps std::stoll within its range: eleven digits give 0, while 4294967295
      // has ten and is cut to 2147483647.
      return digits.size() > 10 ? 0 : int32_t(std::min<long long>(std::stoll(digits), INT32_MAX));
    };
    tab.group = number(match[1].str());
    tab.node = number(match[2].str());
    if (match[3].matched) tab.address = wxString::FromUTF8(match[3].str());
    tab.selected = match[6].length() > 0;
    tabs.push_back(tab);
    if (match.length(0) == 0) break;
    at = match[0].second;
  }
  return tabs;
}

wxString formatSavedTabs(const std::vector<TabState>& tabs, const wxString& serverBase,
                         bool keepWebAddresses) {
  const wxString filePrefix = serverBase + "file/";
  wxString list;
  for (const TabState& tab : tabs) {
    wxString item;
    if (tab.nodeMode) {
      item = wxString::Format("%ld/%ld", long(tab.group), long(tab.node));
    } else {
      const wxString& address = tab.address;
      if (address.empty() || address == "about:blank") continue;
      // Every address starts with an empty base, so without the first test an empty serverBase
      // would claim all web addresses.
      if (!serverBase.empty() && address.StartsWith(serverBase)) {
        // Stored files of the server come back under its next address; its other pages never.
        if (!address.StartsWith(filePrefix) || !keepWebAddresses) continue;
        item = wxString::Format("%ld/0<+%s>x0y0", long(tab.group), address.Mid(serverBase.length()));
      } else {
        if (!keepWebAddresses) continue;
        // A ">" would end the address early when the list is read: it is written escaped.
        wxString escaped = address;
        escaped.Replace(">", "%3E");
        item = wxString::Format("%ld/0<%s>x0y0", long(tab.group), escaped);
      }
    }
    if (tab.selected) item += "*";
    if (!list.empty()) list += ",";
    list += item;
  }
  return list;
}

wxString savedTabAddress(const wxString& address, const wxString& serverBase) {
  return address.StartsWith("+") ? serverBase + address.Mid(1) : address;
}
