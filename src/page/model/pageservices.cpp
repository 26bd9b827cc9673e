/*
 * Turns stored settings and page addresses into plain values, with no state kept between calls.
 * The page set-up is parsed completely before anything is converted, so one bad number gives the
 * whole default and never a mixture. Page information depends on whether the address begins with
 * the server's base, and search engines are read by counting up through numbered keys.
 */
#include "page/model/pageservices.h"

#include "core/inipropsimple.h"
#include "core/strutil.h"

namespace {

constexpr double millimetresPerInch = 25.4;
constexpr PrintPageSetup a4Portrait{210 / millimetresPerInch, 297 / millimetresPerInch, 0.5, 0.5, 0.5, 0.5};

// The decimal integer the piece holds (blanks around allowed); false for
// anything else.
bool wholeNumber(const wxString& piece, long& value) {
  // Trim changes the string it is called on, hence the copy. ToLong accepts only a text that is a
  // number to its end, so "20mm" fails.
  const wxString trimmed = wxString(piece).Trim(true).Trim(false);
  return !trimmed.empty() && trimmed.ToLong(&value);
}

}  // namespace

PrintPageSetup pageSetupFromSetting(const wxString& setting) {
  std::vector<wxString> pieces;
  splitString(setting, ',', pieces);
  // This check must come before the loop, which reads up to pieces[6]. Further pieces are ignored.
  if (pieces.size() < 7) return a4Portrait;
  long mm[6];
  // Piece 0, the paper id, is skipped and never checked, so mm[0] comes from piece 1.
  for (int i = 0; i < 6; ++i)
    if (!wholeNumber(pieces[i + 1], mm[i]) || mm[i] < 0) return a4Portrait;
  const long width = mm[0], height = mm[1], left = mm[2], right = mm[3], top = mm[4], bottom = mm[5];
  // Equality fails too: margins of 60 and 40 on a width of 100 leave nothing to print on. It also
  // rejects a paper of size 0.
  if (left + right >= width || top + bottom >= height) return a4Portrait;
  return PrintPageSetup{width / millimetresPerInch, height / millimetresPerInch, left / millimetresPerInch,
                        right / millimetresPerInch, top / millimetresPerInch,    bottom / millimetresPerInch};
}

PageInfo pageInfoFor(const wxString& uri, const wxString& serverBase, const wxString& headTitle) {
  PageInfo info;
  // Every text starts with an empty one, so without the first test an empty base would make each
  // page local.
  if (!serverBase.empty() && uri.StartsWith(serverBase)) {
    // From the '/' that ends the server part.
    info.address = serverBase.EndsWith("/") ? uri.Mid(serverBase.length() - 1) : uri.Mid(serverBase.length());
  } else {
    info.address = uri;
    wxString title = headTitle;
    title.Replace("\n", wxString());
    const size_t first = title.find_first_not_of(" \t");
    info.title = first == wxString::npos ? wxString() : title.Mid(first);
  }
  // Local pages always arrive here without a title, as headTitle is not used for them.
  if (info.title.empty()) info.title = info.address;
  return info;
}

void readSearchEngines(const IniPropSimple& settings, std::vector<int>& ids, std::vector<wxString>& names,
                       std::vector<wxString>* addresses) {
  for (int n = 2;; ++n) {
    const wxString key = wxString::Format("searchtext%d", n);
    if (!settings.contains(key)) return;
    const wxString value = settings.get(key);
    const size_t comma = value.find(',');
    // The loop still counts on, so the numbers in ids can have gaps and are not positions in
    // names.
    if (comma == wxString::npos) continue;
    ids.push_back(n);
    // Only the first comma divides: "A,b,c" gives the name "A" and the address "b,c".
    names.push_back(value.Left(comma));
    if (addresses) addresses->push_back(value.Mid(comma + 1));
  }
}
