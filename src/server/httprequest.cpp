/*
 * Turns the bytes of a connection into a request in two steps: readHead takes the request line and
 * headers through a line reader with a budget per line, and readBody then takes as many bytes as
 * "content-length" says. The path is classified and its query parsed as soon as the request line
 * is complete, so parameters from a form body come later and replace those of the same name. The
 * request counts as valid only after both steps.
 */
#include "server/httprequest.h"

#include <algorithm>
#include <cctype>

#include "core/nodepageaddress.h"
#include "core/utf8text.h"
#include "server/httpreader.h"
#include "server/httptext.h"

namespace {

constexpr std::string_view formContentType = "application/x-www-form-urlencoded";

// Bodies arrive in pieces of this size, so a large "content-length" costs
// memory only as its bytes really come in.
constexpr size_t bodyPieceBytes = 64 * 1024;

struct PrefixKind {
  const char* prefix;
  int kind;
  size_t restFrom;  // where rest starts in the path
};

// First match wins; "/appdata/" keeps its '/' in rest.
const PrefixKind prefixKinds[] = {
    {kNodePagePath.data(), httpKindDoc, kNodePagePath.size()},
    {"/appdata/", httpKindAppData, 8},
    {"/H/", httpKindHelp, 3},
    {"/file/", httpKindFile, 6},
    {"/app/", httpKindApp, 5},
    {"/sys/", httpKindSys, 5},
    {"/open/", httpKindOpen, 6},
};

// "content-length" read strtoll-style (leading blanks, sign, digits as far as
// they go). Not a number or negative gives 0; -1 when it is over the bound.
int64_t contentLength(std::string_view value) {
  size_t i = 0;
  while (i < value.size() && (unsigned char)value[i] < 128 && std::isspace((unsigned char)value[i])) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  int64_t n = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    n = n * 10 + (value[i] - '0');
    // Checking after each digit keeps n from overflowing: it never gets past ten times the bound
    // plus 9. For 268435457 the last digit takes n one over the bound and gives -1, while a
    // negative number of any length gives 0.
    if (n > httpMaxBodyBytes) return negative ? 0 : -1;
  }
  return negative ? 0 : n;
}

// The blanks a header name and value are trimmed of.
bool isTrimmedBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trimmedRight(std::string_view text) {
  while (!text.empty() && isTrimmedBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view trimmedLeft(std::string_view text) {
  while (!text.empty() && isTrimmedBlank(text.front())) text.remove_prefix(1);
  return text;
}

// header() and param() return references, so their empty result needs an object that outlives the
// call.
const std::string noText;

}  // namespace

HttpRequest::HttpRequest(HttpByteSource& source) {
  if (readHead(source)) readBody(source);
}

bool HttpRequest::readHead(HttpByteSource& source) {
  HttpLineReader reader(source);
  valid = false;
  // Remembered so that readBody fails, without touching the source, when the head was not read.
  headRead_ = readRequestLine(reader) && readHeaders(reader);
  return headRead_;
}

bool HttpRequest::readBody(HttpByteSource& source) {
  valid = headRead_ && readBodyBytes(source);
  return valid;
}

const std::string& HttpRequest::header(std::string_view lowerCaseName) const {
  auto it = headers.find(lowerCaseName);
  return it == headers.end() ? noText : it->second;
}

const std::string& HttpRequest::param(std::string_view name) const {
  auto it = params.find(name);
  return it == params.end() ? noText : it->second;
}

bool HttpRequest::asksToClose() const { return asciiLower(header("connection")) == "close"; }

bool HttpRequest::readRequestLine(HttpLineReader& reader) {
  reader.startLine(httpMaxLineBytes);
  method = reader.readSocketToken();
  url = reader.readSocketToken();
  // This also consumes the line end. For "GET /x" without a version the url token has already
  // taken the line end, so this read takes the empty line and the header loop waits for more.
  reader.readSocketLine();  // the HTTP version, not used
  if (!reader.ok()) return false;
  classifyPath();
  return true;
}

bool HttpRequest::readHeaders(HttpLineReader& reader) {
  for (int lines = 0;; ++lines) {
    reader.startLine(httpMaxLineBytes);
    const std::string line = reader.readSocketLine();
    if (!reader.ok()) return false;
    if (line.empty()) return true;
    // Tested after the empty line, so 100 header lines and their end are accepted and a 101st line
    // is refused.
    if (lines == httpMaxHeaderLines) return false;
    addHeaderLine(line);
  }
}

void HttpRequest::addHeaderLine(std::string_view line) {
  // The first colon divides the line: "HOST :\tlocalhost:80" is stored as "host" with the value
  // "localhost:80". Blanks at the end of the value are kept.
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) {
    headers[asciiLower(trimmedLeft(trimmedRight(line)))] = std::string();
    return;
  }
  headers[asciiLower(trimmedRight(line.substr(0, colon)))] = std::string(trimmedLeft(line.substr(colon + 1)));
}

bool HttpRequest::readBodyBytes(HttpByteSource& source) {
  auto it = headers.find("content-length");
  if (it == headers.end()) return true;
  int64_t length = contentLength(it->second);
  if (length < 0) return false;
  const size_t total = static_cast<size_t>(length);
  // Reserves one piece at most; the body then grows only after the previous piece has arrived in
  // full.
  body.reserve(std::min(total, bodyPieceBytes));
  while (body.size() < total) {
    size_t start = body.size();
    size_t piece = std::min(bodyPieceBytes, total - start);
    body.resize(start + piece);
    size_t got = source.receiveAll(&body[start], piece);
    if (got != piece || source.state() != httpStreamOk) {
      // Drops the zero bytes that resize added beyond what was received.
      body.resize(start + std::min(got, piece));
      return false;
    }
  }
  if (header("content-type") == formContentType) parseQuery(body);
  return source.state() == httpStreamOk;
}

void HttpRequest::classifyPath() {
  const std::string_view whole = url;
  const size_t question = whole.find('?');
  const std::string_view path = whole.substr(0, question);
  if (question != std::string_view::npos) parseQuery(whole.substr(question + 1));
  kind = httpKindNone;
  rest.clear();
  for (const PrefixKind& p : prefixKinds) {
    if (path.starts_with(p.prefix)) {
      kind = p.kind;
      // For "/appdata/html/a.html" restFrom is 8, one less than the prefix length, so rest is
      // "/html/a.html".
      rest = path.substr(p.restFrom);
      return;
    }
  }
  if (path == "/favicon.ico") kind = httpKindFavicon;
}

void HttpRequest::parseQuery(std::string_view query) {
  // The separators are ASCII, so splitting the bytes splits the characters.
  if (!isValidUtf8(query.data(), query.size())) return;
  const size_t length = query.size();
  size_t p = 0;
  while (p < length) {
    size_t end = query.find('&', p);
    if (end == std::string_view::npos) end = length;
    size_t eq = query.find('=', p);
    // An '=' beyond the '&' belongs to a later pair. In "x&a=1" the first pair ends at 1 and the
    // '=' is at 3, so eq becomes 1 and x gets "true"; "a=" has its '=' before the end and gets the
    // empty value.
    if (eq == std::string_view::npos || eq > end) eq = end;
    std::string name = decodeQueryComponent(query.substr(p, eq - p));
    params[std::move(name)] =
        eq + 1 > end ? std::string("true") : decodeQueryComponent(query.substr(eq + 1, end - eq - 1));
    p = end + 1;
  }
}
