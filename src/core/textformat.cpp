#include "core/textformat.h"

wxString formatText(const wxString& format, const std::vector<wxString>& values) {
  wxString out;
  auto next = values.begin();
  for (auto it = format.begin(); it != format.end(); ++it) {
    auto following = it + 1;
    if (*it == '%' && following != format.end() && (*following == 's' || *following == '%')) {
      if (*following == '%') {
        out += '%';
      } else if (next != values.end()) {
        out += *next++;
      }
      it = following;
      continue;
    }
    out += *it;
  }
  return out;
}
