#include "core/textformat.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/inipropsimple.h"

namespace {

constexpr int kMaxWidth = 1000;

struct Placeholder {
  size_t end = 0;     // index after the conversion character
  int position = 0;   // 1-based "N$", 0 for none
  std::string flags;  // of "-+ #0"
  int width = -1, precision = -1;
  wchar_t conversion = 0;
  bool usable = true;  // false: "*", a width or precision above the limit
};

bool isDigit(wxUniChar c) { return c >= '0' && c <= '9'; }

// Reads digits at i; -1 for none, kMaxWidth + 1 for a value above the limit.
int readNumber(const wxString& f, size_t& i) {
  if (i >= f.length() || !isDigit(f[i])) return -1;
  long value = 0;
  for (; i < f.length() && isDigit(f[i]); ++i)
    if (value <= kMaxWidth) value = value * 10 + (f[i] - '0');
  return value > kMaxWidth ? kMaxWidth + 1 : int(value);
}

// Parses the placeholder whose "%" is at `start`; false when the format ends
// inside it.
bool parsePlaceholder(const wxString& f, size_t start, Placeholder& p) {
  size_t i = start + 1;
  size_t save = i;
  int n = readNumber(f, i);
  if (n > 0 && i < f.length() && f[i] == '$')
    p.position = n, ++i;
  else
    i = save;
  while (i < f.length() && wxString("-+ #0").Find(f[i]) != wxNOT_FOUND) p.flags += char(f[i++]);
  if (i < f.length() && f[i] == '*')
    p.usable = false, ++i;
  else
    p.width = readNumber(f, i);
  if (i < f.length() && f[i] == '.') {
    ++i;
    if (i < f.length() && f[i] == '*')
      p.usable = false, ++i;
    else
      p.precision = std::max(0, readNumber(f, i));
  }
  if (p.width > kMaxWidth || p.precision > kMaxWidth) p.usable = false;
  while (i < f.length() && wxString("hlLqjzt").Find(f[i]) != wxNOT_FOUND) ++i;
  if (i >= f.length()) return false;
  p.conversion = wchar_t(f[i].GetValue());
  p.end = i + 1;
  return true;
}

wxString padded(wxString text, const Placeholder& p) {
  if (p.precision >= 0 && int(text.length()) > p.precision) text.Truncate(size_t(p.precision));
  if (p.width > int(text.length())) {
    wxString pad(' ', size_t(p.width) - text.length());
    text = p.flags.find('-') != std::string::npos ? text + pad : pad + text;
  }
  return text;
}

// The placeholder filled with `arg`; false when they do not fit together.
bool fill(const Placeholder& p, const FormatArg& arg, wxString& out) {
  if (!p.usable) return false;
  switch (p.conversion) {
    case 's':
      out = padded(arg.isText ? arg.text : wxString::Format("%lld", (long long)arg.number), p);
      return true;
    case 'c': {
      if (arg.isText || arg.number <= 0 || arg.number > 0x10FFFF ||
          (arg.number >= 0xD800 && arg.number < 0xE000))
        return false;
      Placeholder noPrecision = p;
      noPrecision.precision = -1;
      out = padded(wxString(wxUniChar(unsigned(arg.number))), noPrecision);
      return true;
    }
    case 'd':
    case 'i':
    case 'u':
    case 'o':
    case 'x':
    case 'X': {
      if (arg.isText) return false;
      std::string spec = "%" + p.flags;
      if (p.width >= 0) spec += std::to_string(p.width);
      if (p.precision >= 0) spec += "." + std::to_string(p.precision);
      spec += "ll";
      spec += char(p.conversion);
      std::vector<char> buffer(size_t(std::max(p.width, 0) + std::max(p.precision, 0) + 32));
      if (p.conversion == 'd' || p.conversion == 'i')
        snprintf(buffer.data(), buffer.size(), spec.c_str(), (long long)arg.number);
      else
        snprintf(buffer.data(), buffer.size(), spec.c_str(), (unsigned long long)arg.number);
      out = wxString(buffer.data());
      return true;
    }
    default: return false;
  }
}

}  // namespace

wxString formatText(const wxString& format, std::initializer_list<FormatArg> args) {
  const std::vector<FormatArg> list(args);
  wxString out;
  size_t next = 0;  // the argument of the next placeholder without a position
  size_t i = 0;
  while (i < format.length()) {
    size_t percent = format.find('%', i);
    if (percent == wxString::npos) {
      out += format.Mid(i);
      break;
    }
    out += format.Mid(i, percent - i);
    if (percent + 1 < format.length() && format[percent + 1] == '%') {
      out += '%';
      i = percent + 2;
      continue;
    }
    Placeholder p;
    if (!parsePlaceholder(format, percent, p)) {
      out += format.Mid(percent);
      break;
    }
    size_t index = p.position > 0 ? size_t(p.position - 1) : next++;
    wxString filled;
    if (index < list.size() && fill(p, list[index], filled))
      out += filled;
    else
      out += format.Mid(percent, p.end - percent);
    i = p.end;
  }
  return out;
}

wxString formatConstant(const wxString& key, std::initializer_list<FormatArg> args) {
  return formatText(constantText(key), args);
}

wxString fillTextPlaceholder(const wxString& format, const wxString& value) {
  wxString out;
  size_t from = 0;
  for (size_t at = format.find("%s"); at != wxString::npos; at = format.find("%s", from)) {
    out += format.substr(from, at - from) + value;
    from = at + 2;
  }
  return out + format.substr(from);
}
