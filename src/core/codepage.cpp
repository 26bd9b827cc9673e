#include "core/codepage.h"

#include <climits>
#include <cwchar>

wxString decodeSystemCodePage(const std::string& bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  std::mbstate_t state{};
  size_t i = 0;
  while (i < bytes.size()) {
    wchar_t wc = 0;
    size_t n = std::mbrtowc(&wc, bytes.data() + i, bytes.size() - i, &state);
    if (n == size_t(-1) || n == size_t(-2)) {  // invalid or cut off: one byte is replaced
      out.push_back(wchar_t(0xFFFD));
      state = std::mbstate_t{};
      ++i;
      continue;
    }
    out.push_back(n == 0 ? L'\0' : wc);
    i += n == 0 ? 1 : n;
  }
  return wxString(out);
}

std::string encodeSystemCodePage(const wxString& text) {
  std::string out;
  out.reserve(text.length());
  std::mbstate_t state{};
  char buf[MB_LEN_MAX];
  for (wxUniChar c : text) {
    size_t n = std::wcrtomb(buf, wchar_t(c.GetValue()), &state);
    if (n == size_t(-1)) {
      out += '?';
      state = std::mbstate_t{};
    } else {
      out.append(buf, n);
    }
  }
  return out;
}
