// The program's cipher and digest: RC4 keyed by the MD5 digest of a text,
// MD5 as lower-case hex, and hex and Base64 encodings of bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <wx/string.h>

// One keyed RC4 state. Every crypt() call starts the key stream afresh, so a
// keyed object is read-only while enciphering and may serve several threads;
// setKey() must not run while another thread enciphers with it.
class Crypt {
 public:
  // Names "md5" and "arcfour", empty mode, no key (an all-zero state).
  Crypt();

  // Keys the RC4 state with the 16-byte MD5 digest of the password's UTF-8 bytes.
  void setKey(const wxString& password);

  // XORs `length` bytes of `in` with the key stream from the start and writes
  // them to `out` (which may be `in`). The same call deciphers.
  void crypt(unsigned char* out, const unsigned char* in, size_t length) const;

  wxString hashName;
  wxString cipherName;
  // Two characters: the first "r" reverses header bytes, the second "r" body
  // bytes before enciphering. Empty at construction.
  wxString mode;
  unsigned char rc4State[256];
};

// The RC4 key schedule of `key` (1..256 raw bytes) into `state`.
void rc4KeySchedule(unsigned char state[256], const unsigned char* key, size_t keyLength);

// Hex of the text's UTF-8 bytes enciphered with `password`; empty for an empty text.
wxString encryptToHex(const wxString& text, const wxString& password);
// Reverse of encryptToHex: the deciphered bytes read as UTF-8 up to the first
// NUL; empty when they are not valid UTF-8.
wxString decryptHex(const wxString& hex, const wxString& password);
// The MD5 digest of the text's UTF-8 bytes as 32 lower-case hex digits.
wxString md5Hex(const wxString& text);
// True when the name is exactly "md5" or "arcfour" (case-sensitive).
bool isKnownCryptAlgorithm(const wxString& name);

// Two lower-case hex digits per byte, high nibble first.
wxString hexEncode(const unsigned char* bytes, size_t length);
// Reads the hex text in pairs (a last single digit is the high nibble of a
// last byte), writes the bytes and a NUL to `buffer` and returns their number,
// (length + 1) / 2. `buffer` holds at least that plus one. Characters that are
// not hex digits count as 0.
int hexDecode(const wxString& hex, unsigned char* buffer);

// MD5 of RFC 1321.
struct Md5Context {
  uint32_t state[4];
  uint64_t bitCount;
  unsigned char block[64];
};
void md5Init(Md5Context& context);
void md5Update(Md5Context& context, const void* bytes, size_t length);
// Writes the 16-byte digest; the context must be initialised again before reuse.
void md5Final(Md5Context& context, unsigned char digest[16]);

// Standard padded Base64 (RFC 4648) of the bytes into `buffer`, followed by a
// NUL; returns the number of characters without the NUL. `buffer` holds
// (length * 4 + 8) / 3 + 1 bytes.
int base64Encode(const unsigned char* bytes, size_t length, char* buffer);
// Decodes `count` characters of the standard alphabet (padding already
// removed) into `buffer` and returns count * 6 / 8 bytes; leftover bits are
// dropped and characters outside the alphabet count as 0. `buffer` holds
// count * 3 / 4 bytes.
int base64Decode(const char* text, size_t count, unsigned char* buffer);

// The strict UTF-8 conversions of enciphered and stored text. Both stop at the
// first NUL; text that cannot be converted gives an empty result.
std::string toUtf8Strict(const wxString& text);
wxString fromUtf8Strict(const char* bytes, size_t length);
