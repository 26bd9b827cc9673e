#include "core/pagetoken.h"

#include <random>

#include "core/guid.h"

namespace {

std::string drawToken() {
  unsigned char bytes[16];
  if (!systemRandomBytes(bytes, sizeof bytes)) {
    // No system random source: the standard library's device is the fallback.
    std::random_device device;
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(device());
  }
  static const char digits[] = "0123456789abcdef";
  std::string token;
  for (unsigned char byte : bytes) {
    token += digits[byte >> 4];
    token += digits[byte & 15];
  }
  return token;
}

}  // namespace

const std::string& pageScriptToken() {
  static const std::string token = drawToken();
  return token;
}

bool isPageScriptToken(std::string_view value) {
  const std::string& token = pageScriptToken();
  if (value.size() != token.size()) return false;
  unsigned char difference = 0;
  for (size_t i = 0; i < token.size(); ++i) difference |= static_cast<unsigned char>(value[i] ^ token[i]);
  return difference == 0;
}
