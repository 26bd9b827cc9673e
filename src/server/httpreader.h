// Reads the request line and the header lines of a request in one pass over
// the bytes the source has received, with a byte budget per line so that no
// peer can make the server read or hold an unbounded line.
#pragma once

#include <cstddef>
#include <string>

#include "server/httpstream.h"

class HttpLineReader {
 public:
  explicit HttpLineReader(HttpByteSource& source);

  // Starts a new line that may take at most `maxBytes` bytes from the source,
  // leading blanks and line end included.
  void startLine(size_t maxBytes);

  // Reads bytes until one is neither blank nor tab and returns it; after a CR
  // it also takes the byte that follows (the LF) and returns CR. Stops early
  // (returning 0) when a read fails or the line's budget is spent.
  unsigned char skipSocketBlanks();

  // The next token: ended by blank, tab, LF (consumed), or CR (consumed with
  // the byte after it). A CR right after the leading blanks gives the empty
  // token. Invalid UTF-8 gives the empty string; else the bytes as sent.
  std::string readSocketToken();

  // The rest of the line: like readSocketToken, but blanks and tabs stay in
  // it; a CR or LF right after the leading blanks gives the empty line.
  // Invalid UTF-8 has its bad bytes replaced by U+FFFD (as UTF-8), so only
  // a line with nothing in it is empty.
  std::string readSocketLine();

  // True while every read worked and no line has gone over its budget.
  bool ok() const { return !overLimit_ && source_.state() == httpStreamOk; }

 private:
  unsigned char nextByte();
  std::string readUntilEnd(bool blanksEnd);

  HttpByteSource& source_;
  size_t budget_ = 0;
  bool overLimit_ = false;
};
