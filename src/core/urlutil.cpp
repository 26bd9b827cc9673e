#include "core/urlutil.h"

#include "core/utf8text.h"

wxString serverBaseUrl;

std::string percentEncodeBytes(std::string_view bytes, std::string_view kept, HexDigits digits) {
  const char* hex = digits == HexDigits::upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (unsigned char c : bytes) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
        (c != 0 && kept.find(char(c)) != std::string_view::npos)) {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

wxString percentEncode(const wxString& text, std::string_view kept, HexDigits digits) {
  return wxString::FromAscii(percentEncodeBytes(encodeUtf8(text), kept, digits).c_str());
}

wxString urlEncode(const wxString& text) { return percentEncode(text, ".:/-_~%?=&", HexDigits::lower); }

std::string percentEncodePath(const std::string& path) {
  return percentEncodeBytes(path, "_.-~/", HexDigits::upper);
}

wxString urlDecode(const wxString& text) { return urlDecodeUtf8(encodeUtf8(text)); }

wxString protectFromUrlDecode(const wxString& text) {
  wxString out(text);
  out.Replace("%", "%25");
  out.Replace("+", "%2B");
  return out;
}

static int hexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

int hexToInt(const std::string& bytes) {
  unsigned int value = 0;  // overflow wraps, as it is not detected
  for (unsigned char c : bytes) value = value * 16 + unsigned(hexValue(c));
  return int(value);
}

wxString urlDecodeUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < bytes.size()) {
      out += char(hexToInt(bytes.substr(i + 1, 2)));
      i += 2;
    } else {
      out += c;
    }
  }
  size_t end = out.find('\0');
  if (end == std::string::npos) end = out.size();
  wxString text;
  return decodeUtf8Strict(out.data(), end, text) ? text : wxString();
}

bool isExternalWebUrl(const wxString& url) {
  if (!serverBaseUrl.empty() && url.StartsWith(serverBaseUrl)) return false;
  return url.StartsWith("http:") || url.StartsWith("https:") || url.EndsWith(".html") || url.EndsWith(".htm");
}

bool isViewableFileUrl(const wxString& url) {
  if (!url.StartsWith("file:")) return true;
  size_t dot = url.find_last_of('.');
  if (dot == wxString::npos) return true;
  wxString ext = url.substr(dot + 1).Lower();
  static const char* const viewable[] = {"html", "htm", "txt", "jpg", "jpeg", "gif", "png", "bmp", "ico"};
  for (const char* v : viewable)
    if (ext == v) return true;
  return false;
}

static bool isIpv4Address(const wxString& host) {
  int dots = 0, digits = 0;
  for (wxUniChar c : host) {
    if (c == '.') {
      if (digits == 0) return false;
      ++dots, digits = 0;
    } else if (c >= '0' && c <= '9') {
      if (++digits > 3) return false;
    } else {
      return false;
    }
  }
  return dots == 3 && digits > 0;
}

wxString baseDomain(const wxString& host) {
  if (host.StartsWith("[") || isIpv4Address(host)) return host;
  size_t last = host.find_last_of('.');
  if (last == wxString::npos || last == 0) return host;
  size_t second = host.find_last_of('.', last - 1);
  if (second == wxString::npos) return host;
  size_t lastLen = host.length() - last - 1, secondLen = last - second - 1;
  if (lastLen > 2 || secondLen > 2) return host.substr(second + 1);
  if (second == 0) return host;
  size_t third = host.find_last_of('.', second - 1);
  if (third == wxString::npos) return host;
  return host.substr(third + 1);
}

wxString webAddressHost(const wxString& url) {
  wxString rest;
  if (!url.StartsWith("http://", &rest) && !url.StartsWith("https://", &rest)) return wxString();
  wxString authority = rest.substr(0, rest.find_first_of("/?#"));
  const size_t at = authority.find_last_of('@');
  if (at != wxString::npos) authority = authority.Mid(at + 1);
  if (authority.StartsWith("[")) return authority.substr(0, authority.find(']') + 1);
  return authority.substr(0, authority.find(':'));
}
