// One HTTP/1.0 request as the local page server reads it from a connection:
// request line, headers, body, the decoded parameters and the kind of URL
// that selects the handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "server/httpstream.h"

class HttpLineReader;

// Header fields or parameters by name, looked up by a string_view.
using HttpFields = std::map<std::string, std::string, std::less<>>;

// Bounds on what one request may make the server read and hold. A request
// over a bound is invalid, so the connection closes without an answer.
inline constexpr size_t httpMaxLineBytes = 8 * 1024;  // request line; each header line (line end included)
inline constexpr int httpMaxHeaderLines = 100;        // header lines per request
inline constexpr int64_t httpMaxBodyBytes = 256 * 1024 * 1024;  // largest "content-length" taken

// The kinds of URL, by the prefix of the path.
enum HttpUrlKind : int {
  httpKindNone = 0,     // anything else
  httpKindDoc = 1,      // "/doc/"
  httpKindApp = 2,      // "/app/"
  httpKindSys = 3,      // "/sys/"
  httpKindOpen = 4,     // "/open/"
  httpKindAppData = 5,  // "/appdata/"
  httpKindHelp = 6,     // "/H/"
  httpKindFile = 7,     // "/file/"
  httpKindFavicon = 9   // exactly "/favicon.ico"
};

class HttpRequest {
 public:
  // An empty, invalid request (for building one by hand).
  HttpRequest() = default;
  // Reads and parses one request (request line, headers, body) from `source`;
  // valid tells whether all of it was read within the bounds.
  explicit HttpRequest(HttpByteSource& source);

  // The two halves of reading, for a connection that decides between them
  // whether to serve the request at all (a refused request has no body byte
  // read). readHead reads the request line and the headers; readBody then
  // reads the body "content-length" announces and sets valid. Each is false
  // when its part could not be read within the bounds.
  bool readHead(HttpByteSource& source);
  bool readBody(HttpByteSource& source);

  // The value of a header by its lower-case name, or "" when absent.
  const std::string& header(std::string_view lowerCaseName) const;
  // The value of a parameter (case-sensitive name), or "" when absent.
  const std::string& param(std::string_view name) const;
  // True when the "connection" header, lower-cased, is exactly "close".
  bool asksToClose() const;

  // Splits url at its first '?': the query goes into params, the path sets
  // kind and rest.
  void classifyPath();
  // Adds the name=value pairs of a query (split at '&', each part decoded)
  // to params; a later pair replaces an earlier one; a pair without '='
  // has the value "true". A query that is not valid UTF-8 adds nothing.
  void parseQuery(std::string_view query);

  // Text is UTF-8: the request line's tokens are the bytes sent (empty when
  // they were not valid UTF-8), header lines have invalid bytes as U+FFFD.
  std::string method;       // first token of the request line
  std::string url;          // second token, query included
  std::string rest;         // path after the kind's prefix, not decoded
  int kind = httpKindNone;  // HttpUrlKind
  HttpFields params;        // from the query, then a form body
  HttpFields headers;       // by lower-case name; the last one sent wins
  std::string body;         // bytes, present only with "content-length"
  bool valid = false;

 private:
  bool headRead_ = false;  // readHead succeeded
  bool readRequestLine(HttpLineReader& reader);
  bool readHeaders(HttpLineReader& reader);
  bool readBodyBytes(HttpByteSource& source);
  void addHeaderLine(std::string_view line);
};
