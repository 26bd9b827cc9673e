#include "server/httpreader.h"

#include <string>

#include "core/utf8text.h"
#include "server/httptext.h"

HttpLineReader::HttpLineReader(HttpByteSource& source) : source_(source) {}

void HttpLineReader::startLine(size_t maxBytes) { budget_ = maxBytes; }

// One byte of the current line; a spent budget fails like a broken socket
// but leaves the socket alone.
unsigned char HttpLineReader::nextByte() {
  if (overLimit_) return 0;
  if (budget_ == 0) {
    overLimit_ = true;
    return 0;
  }
  --budget_;
  return source_.readByte();
}

unsigned char HttpLineReader::skipSocketBlanks() {
  for (;;) {
    unsigned char c = nextByte();
    if (!ok()) return 0;
    if (c == ' ' || c == '\t') continue;
    if (c == '\r') nextByte();  // the LF of the line end, whatever it is
    return c;
  }
}

std::string HttpLineReader::readUntilEnd(bool blanksEnd) {
  unsigned char c = skipSocketBlanks();
  if (!ok() || c == '\r' || (!blanksEnd && c == '\n')) return std::string();
  std::string bytes(1, static_cast<char>(c));
  for (;;) {
    c = nextByte();
    if (!ok() || c == '\n') break;
    if (blanksEnd && (c == ' ' || c == '\t')) break;
    if (c == '\r') {
      nextByte();
      break;
    }
    bytes.push_back(static_cast<char>(c));
  }
  // A line that is not valid UTF-8 keeps its place with replacement
  // characters: read as the empty line it would end the header block, and
  // the lines after it (host, sec-fetch-site) would never reach the gate.
  if (!blanksEnd) return lossyUtf8(bytes);
  if (!isValidUtf8(bytes.data(), bytes.size())) bytes.clear();
  return bytes;
}

std::string HttpLineReader::readSocketToken() { return readUntilEnd(true); }

std::string HttpLineReader::readSocketLine() { return readUntilEnd(false); }
