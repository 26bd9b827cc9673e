#include "core/crypt.h"

#include <cstring>
#include <vector>

#include <wx/strconv.h>

#include "core/utf8text.h"

// ---------------------------------------------------------------- RC4

Crypt::Crypt() : hashName("md5"), cipherName("arcfour") { std::memset(rc4State, 0, sizeof rc4State); }

void rc4KeySchedule(unsigned char state[256], const unsigned char* key, size_t keyLength) {
  for (int i = 0; i < 256; ++i) state[i] = static_cast<unsigned char>(i);
  unsigned j = 0;
  for (unsigned i = 0; i < 256; ++i) {
    j = (j + state[i] + key[i % keyLength]) & 0xFF;
    unsigned char t = state[i];
    state[i] = state[j];
    state[j] = t;
  }
}

void Crypt::setKey(const wxString& password) {
  std::string bytes = toUtf8Strict(password);
  Md5Context md5;
  unsigned char digest[16];
  md5Init(md5);
  md5Update(md5, bytes.data(), bytes.size());
  md5Final(md5, digest);
  rc4KeySchedule(rc4State, digest, sizeof digest);
}

void Crypt::crypt(unsigned char* out, const unsigned char* in, size_t length) const {
  // A word-sized work copy of the state: faster than byte loads and stores.
  uint32_t s[256];
  for (int k = 0; k < 256; ++k) s[k] = rc4State[k];
  uint32_t i = 0, j = 0;
  for (size_t k = 0; k < length; ++k) {
    i = (i + 1) & 0xFF;
    uint32_t si = s[i];
    j = (j + si) & 0xFF;
    uint32_t sj = s[j];
    s[i] = sj;
    s[j] = si;
    out[k] = static_cast<unsigned char>(in[k] ^ s[(si + sj) & 0xFF]);
  }
}

// ---------------------------------------------------------------- text

// The toolkit's UTF-8 converter lets surrogate code points through in both
// directions; they are no Unicode scalar values, so they count as failures.
static bool hasNonScalar(const wxString& text) {
  for (wxUniChar c : text) {
    wxUint32 v = c.GetValue();
    if ((v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF) return true;
  }
  return false;
}

std::string toUtf8Strict(const wxString& text) {
  size_t end = text.find(wxUniChar(0));
  wxString head = end == wxString::npos ? text : text.Left(end);
  if (hasNonScalar(head)) return std::string();
  wxScopedCharBuffer buf = head.utf8_str();
  if (!buf.data()) return std::string();
  return std::string(buf.data(), buf.length());
}

wxString fromUtf8Strict(const char* bytes, size_t length) {
  const void* nul = std::memchr(bytes, 0, length);
  if (nul) length = static_cast<const char*>(nul) - bytes;
  wxString text;
  decodeUtf8Strict(bytes, length, text);  // empty when not valid UTF-8
  return text;
}

wxString encryptToHex(const wxString& text, const wxString& password) {
  std::string bytes = toUtf8Strict(text);
  if (bytes.empty()) return wxString();
  Crypt c;
  c.setKey(password);
  auto* p = reinterpret_cast<unsigned char*>(bytes.data());
  c.crypt(p, p, bytes.size());
  return hexEncode(p, bytes.size());
}

wxString decryptHex(const wxString& hex, const wxString& password) {
  std::vector<unsigned char> buf((hex.length() + 1) / 2 + 1);
  int n = hexDecode(hex, buf.data());
  Crypt c;
  c.setKey(password);
  c.crypt(buf.data(), buf.data(), n);
  return fromUtf8Strict(reinterpret_cast<const char*>(buf.data()), n);
}

wxString md5Hex(const wxString& text) {
  std::string bytes = toUtf8Strict(text);
  Md5Context md5;
  unsigned char digest[16];
  md5Init(md5);
  md5Update(md5, bytes.data(), bytes.size());
  md5Final(md5, digest);
  return hexEncode(digest, sizeof digest);
}

bool isKnownCryptAlgorithm(const wxString& name) { return name == "md5" || name == "arcfour"; }

// ---------------------------------------------------------------- hex

wxString hexEncode(const unsigned char* bytes, size_t length) {
  static const char digits[] = "0123456789abcdef";
  std::string out(length * 2, '0');
  for (size_t k = 0; k < length; ++k) {
    out[2 * k] = digits[bytes[k] >> 4];
    out[2 * k + 1] = digits[bytes[k] & 0x0F];
  }
  return wxString::FromAscii(out.data(), out.size());
}

static unsigned hexValue(wxUniChar c) {
  wxUint32 v = c.GetValue();
  if (v >= '0' && v <= '9') return v - '0';
  if (v >= 'a' && v <= 'f') return v - 'a' + 10;
  if (v >= 'A' && v <= 'F') return v - 'A' + 10;
  return 0;
}

int hexDecode(const wxString& hex, unsigned char* buffer) {
  size_t len = hex.length();
  size_t n = (len + 1) / 2;
  for (size_t k = 0; k < n; ++k) {
    unsigned hi = hexValue(hex[2 * k]);
    unsigned lo = 2 * k + 1 < len ? hexValue(hex[2 * k + 1]) : 0;
    buffer[k] = static_cast<unsigned char>(hi << 4 | lo);
  }
  buffer[n] = 0;
  return static_cast<int>(n);
}

// ---------------------------------------------------------------- Base64

static const char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Encode(const unsigned char* bytes, size_t length, char* buffer) {
  char* o = buffer;
  size_t k = 0;
  for (; k + 3 <= length; k += 3) {
    uint32_t v = uint32_t(bytes[k]) << 16 | uint32_t(bytes[k + 1]) << 8 | bytes[k + 2];
    *o++ = base64Alphabet[v >> 18];
    *o++ = base64Alphabet[(v >> 12) & 63];
    *o++ = base64Alphabet[(v >> 6) & 63];
    *o++ = base64Alphabet[v & 63];
  }
  size_t rest = length - k;
  if (rest) {
    uint32_t v = uint32_t(bytes[k]) << 16 | (rest == 2 ? uint32_t(bytes[k + 1]) << 8 : 0);
    *o++ = base64Alphabet[v >> 18];
    *o++ = base64Alphabet[(v >> 12) & 63];
    *o++ = rest == 2 ? base64Alphabet[(v >> 6) & 63] : '=';
    *o++ = '=';
  }
  *o = 0;
  return static_cast<int>(o - buffer);
}

static unsigned base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return 0;
}

int base64Decode(const char* text, size_t count, unsigned char* buffer) {
  uint32_t bits = 0;
  int held = 0;
  unsigned char* o = buffer;
  for (size_t k = 0; k < count; ++k) {
    bits = (bits << 6 | base64Value(text[k])) & 0xFFFFFF;
    held += 6;
    if (held >= 8) {
      held -= 8;
      *o++ = static_cast<unsigned char>(bits >> held);
    }
  }
  return static_cast<int>(o - buffer);
}
