#include "webcontrol/pagehelper.h"

const char* const pageHelperMissing = "\x01";

const std::string& pageHelperSource() {
  // data/html/pagehelper.js, made into a literal by the build.
  static const std::string source =
#include "pagehelperjs.inc"
      ;
  return source;
}

const std::string& documentStartSource() {
  // data/html/documentstart.js, made into a literal by the build.
  static const std::string source =
#include "documentstartjs.inc"
      ;
  return source;
}

std::string pageHelperCall(const std::string& call) {
  return "globalThis.__qv ? JSON.stringify(__qv." + call + ") : \"\\u0001\"";
}

std::string pageHelperTextCall(const std::string& call) {
  return "globalThis.__qv ? String(__qv." + call + ") : \"\\u0001\"";
}
