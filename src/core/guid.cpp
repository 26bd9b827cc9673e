#include "core/guid.h"

#include <cerrno>
#include <random>
#include <sys/random.h>

bool systemRandomBytes(void* buffer, size_t length) {
  unsigned char* p = static_cast<unsigned char*>(buffer);
  while (length > 0) {
    ssize_t n = getrandom(p, length, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    length -= size_t(n);
  }
  return true;
}

wxString newGuidString() {
  unsigned char b[16];
  if (!systemRandomBytes(b, sizeof b)) {
    // No system random source: the standard library's device is the fallback.
    std::random_device device;
    for (unsigned char& byte : b) byte = static_cast<unsigned char>(device());
  }
  b[6] = (b[6] & 0x0F) | 0x40;  // version 4
  b[8] = (b[8] & 0x3F) | 0x80;  // RFC 4122 variant
  return wxString::Format("%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                          b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                          b[15]);
}
