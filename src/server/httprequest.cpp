#include "server/httprequest.h"

#include <algorithm>
#include <cctype>

#include "core/nodepageaddress.h"
#include "server/httpreader.h"
#include "server/httptext.h"

namespace {

const wxString formContentType = "application/x-www-form-urlencoded";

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
int64_t contentLength(const wxString& value) {
  size_t i = 0;
  while (i < value.length() && value[i] < 128 && std::isspace(static_cast<int>(value[i].GetValue()))) ++i;
  bool negative = false;
  if (i < value.length() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  int64_t n = 0;
  for (; i < value.length() && value[i] >= '0' && value[i] <= '9'; ++i) {
    n = n * 10 + (value[i] - '0');
    if (n > httpMaxBodyBytes) return negative ? 0 : -1;
  }
  return negative ? 0 : n;
}

}  // namespace

HttpRequest::HttpRequest(HttpByteSource& source) {
  if (readHead(source)) readBody(source);
}

bool HttpRequest::readHead(HttpByteSource& source) {
  HttpLineReader reader(source);
  valid = false;
  headRead_ = readRequestLine(reader) && readHeaders(reader);
  return headRead_;
}

bool HttpRequest::readBody(HttpByteSource& source) {
  valid = headRead_ && readBodyBytes(source);
  return valid;
}

wxString HttpRequest::header(const wxString& lowerCaseName) const {
  auto it = headers.find(lowerCaseName);
  return it == headers.end() ? wxString() : it->second;
}

wxString HttpRequest::param(const wxString& name) const {
  auto it = params.find(name);
  return it == params.end() ? wxString() : it->second;
}

bool HttpRequest::asksToClose() const { return asciiLower(header("connection")) == "close"; }

bool HttpRequest::readRequestLine(HttpLineReader& reader) {
  reader.startLine(httpMaxLineBytes);
  method = reader.readSocketToken();
  url = reader.readSocketToken();
  reader.readSocketLine();  // the HTTP version, not used
  if (!reader.ok()) return false;
  classifyPath();
  return true;
}

bool HttpRequest::readHeaders(HttpLineReader& reader) {
  for (int lines = 0;; ++lines) {
    reader.startLine(httpMaxLineBytes);
    wxString line = reader.readSocketLine();
    if (!reader.ok()) return false;
    if (line.empty()) return true;
    if (lines == httpMaxHeaderLines) return false;
    addHeaderLine(line);
  }
}

void HttpRequest::addHeaderLine(const wxString& line) {
  size_t colon = line.find(':');
  if (colon == wxString::npos) {
    wxString name(line);
    headers[asciiLower(name.Trim(true).Trim(false))] = wxString();
    return;
  }
  wxString name = line.Left(colon);
  wxString value = line.Mid(colon + 1);
  headers[asciiLower(name.Trim(true))] = value.Trim(false);
}

bool HttpRequest::readBodyBytes(HttpByteSource& source) {
  auto it = headers.find("content-length");
  if (it == headers.end()) return true;
  int64_t length = contentLength(it->second);
  if (length < 0) return false;
  const size_t total = static_cast<size_t>(length);
  body.reserve(std::min(total, bodyPieceBytes));
  while (body.size() < total) {
    size_t start = body.size();
    size_t piece = std::min(bodyPieceBytes, total - start);
    body.resize(start + piece);
    size_t got = source.receiveAll(&body[start], piece);
    if (got != piece || source.state() != httpStreamOk) {
      body.resize(start + std::min(got, piece));
      return false;
    }
  }
  if (header("content-type") == formContentType) parseQuery(decodeHttpUtf8(body));
  return source.state() == httpStreamOk;
}

void HttpRequest::classifyPath() {
  size_t question = url.find('?');
  wxString path = url.Left(question);
  if (question != wxString::npos) parseQuery(url.Mid(question + 1));
  kind = httpKindNone;
  rest.clear();
  for (const PrefixKind& p : prefixKinds) {
    if (path.StartsWith(p.prefix)) {
      kind = p.kind;
      rest = path.Mid(p.restFrom);
      return;
    }
  }
  if (path == "/favicon.ico") kind = httpKindFavicon;
}

void HttpRequest::parseQuery(const wxString& query) {
  const size_t length = query.length();
  size_t p = 0;
  while (p < length) {
    size_t end = query.find('&', p);
    if (end == wxString::npos) end = length;
    size_t eq = query.find('=', p);
    if (eq == wxString::npos || eq > end) eq = end;
    wxString name = decodeQueryComponent(query.Mid(p, eq - p));
    params[name] = eq + 1 > end ? wxString("true") : decodeQueryComponent(query.Mid(eq + 1, end - eq - 1));
    p = end + 1;
  }
}
