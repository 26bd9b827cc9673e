// Raw requests fed byte by byte to the parser, with the expected record beside each.
#include "server/httprequest.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Runs the parser over `raw`; endState is the state the source reports once those bytes run out.
// The default acts like a peer that closes, so a request that needs more bytes than `raw` holds
// comes out invalid rather than waiting.
HttpRequest parse(const std::string& raw, int endState = httpStreamClosed) {
  MemoryByteSource source(raw, endState);
  return HttpRequest(source);
}

// One raw request and the record expected from it. The method and url are compared in every case,
// even for invalid requests, because tokens read before the failure stay in the record.
struct RawCase {
  const char* what;
  std::string raw;
  bool valid;
  const char* method;
  const char* url;
  int kind;
  const char* rest;
  Pairs params;                     // each must be present with this value
  Pairs headers;                    // each must be present with this value
  std::vector<const char*> absent;  // params or headers (prefix "h:") that must be missing
};

// Defined above the table because the table copies it during static initialization, which runs in
// order of definition within a file.
const std::string eAcute = "\xc3\xa9";

// clang-format off
const RawCase rawCases[] = {
    {"doc page with parameter", "GET /doc/1/2/3?webwin=true HTTP/1.1\r\n\r\n", true, "GET",
     "/doc/1/2/3?webwin=true", httpKindDoc, "1/2/3", {{"webwin", "true"}}, {}, {}},
    {"appdata keeps its slash", "GET /appdata/html/a.html HTTP/1.0\r\n\r\n", true, "GET",
     "/appdata/html/a.html", httpKindAppData, "/html/a.html", {}, {}, {}},
    {"favicon with query", "GET /favicon.ico?x HTTP/1.0\r\n\r\n", true, "GET", "/favicon.ico?x",
     httpKindFavicon, "", {{"x", "true"}}, {}, {}},
    {"favicon must match whole path", "GET /favicon.ico2 HTTP/1.0\r\n\r\n", true, "GET",
     "/favicon.ico2", httpKindNone, "", {}, {}, {}},
    {"prefix is case-sensitive", "GET /Doc/1/2/3 HTTP/1.0\r\n\r\n", true, "GET", "/Doc/1/2/3",
     httpKindNone, "", {}, {}, {}},
    {"prefix needs its slash", "GET /doc HTTP/1.0\r\n\r\n", true, "GET", "/doc", httpKindNone, "", {}, {}, {}},
    {"help files", "GET /H/x.html HTTP/1.0\r\n\r\n", true, "GET", "/H/x.html", httpKindHelp, "x.html", {}, {}, {}},
    {"file link", "POST /file/3/g/a.png HTTP/1.0\r\n\r\n", true, "POST", "/file/3/g/a.png",
     httpKindFile, "3/g/a.png", {}, {}, {}},
    {"command", "GET /app/shownode?dbid=1&group=2 HTTP/1.0\r\n\r\n", true, "GET",
     "/app/shownode?dbid=1&group=2", httpKindApp, "shownode", {{"dbid", "1"}, {"group", "2"}}, {}, {}},
    {"sys", "GET /sys/x HTTP/1.0\r\n\r\n", true, "GET", "/sys/x", httpKindSys, "x", {}, {}, {}},
    {"open keeps percent forms", "GET /open/%3cC:\\a%3e HTTP/1.0\r\n\r\n", true, "GET",
     "/open/%3cC:\\a%3e", httpKindOpen, "%3cC:\\a%3e", {}, {}, {}},
    {"tabs separate tokens, bare LF ends lines", "HEAD\t/doc/1/2/3\tHTTP/1.0\nA: 1\n\n", true, "HEAD",
     "/doc/1/2/3", httpKindDoc, "1/2/3", {}, {{"a", "1"}}, {}},
    {"invalid UTF-8 url is empty", "GET /doc/\xff HTTP/1.0\r\n\r\n", true, "GET", "", httpKindNone, "", {}, {}, {}},
    {"header value keeps trailing blank", "GET / HTTP/1.0\r\nContent-Type:  text/plain \r\n\r\n", true,
     "GET", "/", httpKindNone, "", {}, {{"content-type", "text/plain "}}, {}},
    {"last repeated header wins", "GET / HTTP/1.0\r\nX-A: one\r\nx-a: two\r\n\r\n", true, "GET", "/",
     httpKindNone, "", {}, {{"x-a", "two"}}, {}},
    {"name trimmed and lower-cased, colon in value", "GET / HTTP/1.0\r\nHOST :\tlocalhost:80\r\n\r\n", true,
     "GET", "/", httpKindNone, "", {}, {{"host", "localhost:80"}}, {}},
    {"line without colon is a name", "GET / HTTP/1.0\r\nX-Flag  \r\n\r\n", true, "GET", "/", httpKindNone,
     "", {}, {{"x-flag", ""}}, {}},
    {"folded line is a line of its own", "GET / HTTP/1.0\r\nA: 1\r\n  more: 2\r\n\r\n", true, "GET", "/",
     httpKindNone, "", {}, {{"a", "1"}, {"more", "2"}}, {}},
    // Browsers send such bytes as they are (fetch with an Accept of "\xff"): the
    // lines after them must still be read, or the gate would not see them.
    {"invalid UTF-8 header line is kept with replacement characters",
     "GET / HTTP/1.0\r\nA: 1\r\nB: \xc0\xaf\r\nAccept: \xff\r\nSec-Fetch-Site: cross-site\r\n\r\n", true, "GET",
     "/", httpKindNone, "", {}, {{"a", "1"}, {"b", "\xef\xbf\xbd\xef\xbf\xbd"}, {"accept", "\xef\xbf\xbd"},
     {"sec-fetch-site", "cross-site"}}, {}},
    {"form body adds parameters",
     "POST /app/x HTTP/1.0\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 12\r\n\r\n"
     "a=1&b=%C3%A9",
     true, "POST", "/app/x", httpKindApp, "x", {{"a", "1"}, {"b", eAcute}}, {}, {}},
    {"form body replaces url parameter",
     "POST /app/x?a=url&k=keep HTTP/1.0\r\ncontent-type: application/x-www-form-urlencoded\r\n"
     "content-length: 6\r\n\r\na=body",
     true, "POST", "/app/x?a=url&k=keep", httpKindApp, "x", {{"a", "body"}, {"k", "keep"}}, {}, {}},
    {"form type with charset is not parsed",
     "POST /app/x HTTP/1.0\r\nContent-Type: application/x-www-form-urlencoded; charset=UTF-8\r\n"
     "Content-Length: 3\r\n\r\na=1",
     true, "POST", "/app/x", httpKindApp, "x", {}, {}, {"a"}},
    {"content-length not a number reads no body", "POST /app/x HTTP/1.0\r\nContent-Length: abc\r\n\r\n",
     true, "POST", "/app/x", httpKindApp, "x", {}, {}, {}},
    {"negative content-length reads no body", "POST /app/x HTTP/1.0\r\nContent-Length: -5\r\n\r\n", true,
     "POST", "/app/x", httpKindApp, "x", {}, {}, {}},
    {"huge negative content-length reads no body",
     "POST /app/x HTTP/1.0\r\nContent-Length: -99999999999999999999999\r\n\r\n", true, "POST", "/app/x",
     httpKindApp, "x", {}, {}, {}},
    // Failures: the request is invalid and the connection closes without an answer.
    {"peer closes inside the request line", "GET /doc/1", false, "GET", "/doc/1", httpKindNone, "", {}, {}, {}},
    {"peer closes before the empty line", "GET / HTTP/1.0\r\nA: 1\r\n", false, "GET", "/", httpKindNone, "",
     {}, {}, {}},
    {"request line without version waits for headers", "GET /doc/1/2/3\r\n\r\n", false, "GET", "/doc/1/2/3",
     httpKindDoc, "1/2/3", {}, {}, {}},
    {"body shorter than content-length", "POST /app/x HTTP/1.0\r\nContent-Length: 10\r\n\r\nabc", false,
     "POST", "/app/x", httpKindApp, "x", {}, {}, {}},
    {"content-length over the bound", "POST /app/x HTTP/1.0\r\nContent-Length: 268435457\r\n\r\nabc", false,
     "POST", "/app/x", httpKindApp, "x", {}, {}, {}},
    {"content-length beyond 64 bits", "POST /app/x HTTP/1.0\r\nContent-Length: 99999999999999999999999\r\n\r\n",
     false, "POST", "/app/x", httpKindApp, "x", {}, {}, {}},
};
// clang-format on

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RawCase& c, std::ostream* out) { *out << c.what; }

class RawRequest : public testing::TestWithParam<RawCase> {};

TEST_P(RawRequest, ParsesAsExpected) {
  const RawCase& c = GetParam();
  // The source closes after the last byte of `raw`, so a row that lacks its empty line or part of
  // its body tests the failure path.
  HttpRequest r = parse(c.raw);
  EXPECT_EQ(r.valid, c.valid);
  EXPECT_EQ(r.method, c.method);
  EXPECT_EQ(r.url, c.url);
  // readRequestLine returns before classifyPath when the line breaks off. Rows that fail later,
  // such as the one with a short body, name their kind and are still compared.
  if (c.valid || c.kind != httpKindNone) {  // an unfinished request line is never classified
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.rest, c.rest);
  }
  // param() gives "" for a missing name too, so this check could not tell a missing parameter from
  // an empty one; a row should expect a value with text in it.
  for (const auto& [name, value] : c.params) EXPECT_EQ(r.param(name), value) << "param " << name;
  for (const auto& [name, value] : c.headers) {
    // Presence is checked separately because header() returns "" for a missing name as well. The
    // "X-Flag" row expects an empty value and would otherwise pass even if the line had been
    // dropped.
    ASSERT_TRUE(r.headers.count(name)) << "header " << name;
    EXPECT_EQ(r.header(name), value) << "header " << name;
  }
  for (std::string name : c.absent) {
    // The two characters "h:" are cut off before the lookup among the headers; a name without
    // them, such as "a", is looked up among the parameters.
    if (name.starts_with("h:"))
      EXPECT_FALSE(r.headers.count(name.substr(2))) << "header " << name;
    else
      EXPECT_FALSE(r.params.count(name)) << "param " << name;
  }
}

// googletest accepts only letters, digits and underscores in these names and wants them unique, so
// two descriptions must not differ in punctuation alone. "tabs separate tokens, bare LF ends
// lines" becomes "tabs_separate_tokens__bare_LF_ends_lines".
INSTANTIATE_TEST_SUITE_P(Table, RawRequest, testing::ValuesIn(rawCases),
                         [](const testing::TestParamInfo<RawCase>& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

TEST(HttpRequestBody, HoldsExactlyContentLengthBytesAndLeavesTheRest) {
  std::string raw = "POST /file/1/2/a.bin HTTP/1.0\r\nContent-Length: 5\r\n\r\n";
  // The explicit length 5 keeps the NUL and what follows it; built from the bare literal, the
  // string would end after "a". The CR and LF inside show that the body is taken by count and not
  // by lines.
  raw += std::string("a\0\r\nb", 5) + "GET / HTTP/1.0\r\n\r\n";
  MemoryByteSource source(raw);
  HttpRequest first(source);
  ASSERT_TRUE(first.valid);
  EXPECT_EQ(first.body, std::string("a\0\r\nb", 5));
  // This parses only if the first request stopped exactly after its fifth body byte, since the
  // source has a single read position.
  HttpRequest second(source);  // the next request on the same connection
  EXPECT_TRUE(second.valid);
  EXPECT_EQ(second.url, "/");
}

// The connection's gate decides between the two halves: a refused request
// must not have had one byte of its body taken.
TEST(HttpRequestBody, HeadIsReadWithoutTheBody) {
  const std::string head = "POST /file/1/0/x.png HTTP/1.0\r\nContent-Length: 5\r\n\r\n";
  MemoryByteSource source(head + "HELLO");
  HttpRequest r;
  ASSERT_TRUE(r.readHead(source));
  // readHead clears valid and only readBody can set it, so a request whose body was never read
  // cannot pass for a complete one.
  EXPECT_FALSE(r.valid);
  EXPECT_EQ(r.header("content-length"), "5");
  // The line reader takes single bytes and never reads ahead, so the source stands right at the
  // "H" of the body.
  EXPECT_EQ(source.consumed(), head.size());
  ASSERT_TRUE(r.readBody(source));
  EXPECT_TRUE(r.valid);
  EXPECT_EQ(r.body, "HELLO");
}

TEST(HttpRequestBody, NoContentLengthMeansNoBodyRead) {
  MemoryByteSource source("POST /app/x HTTP/1.0\r\n\r\nleft");
  HttpRequest r(source);
  EXPECT_TRUE(r.valid);
  EXPECT_TRUE(r.body.empty());
  // The four bytes "left" stay in the source, where the next request on the connection would
  // begin.
  EXPECT_EQ(source.consumed(), std::string("POST /app/x HTTP/1.0\r\n\r\n").size());
}

TEST(HttpRequestBody, LargeDeclaredLengthIsNotAllocatedUpFront) {
  // 200000000 is under the bound of 268435456, so the length itself is accepted. The first piece
  // asks for 65536 bytes, gets 5 and fails, so the capacity stays far below the 1 MiB tested here.
  HttpRequest r = parse("POST /app/x HTTP/1.0\r\nContent-Length: 200000000\r\n\r\nshort");
  EXPECT_FALSE(r.valid);
  EXPECT_LT(r.body.capacity(), 1u << 20);
}

TEST(HttpRequestFailures, TimeOutInsideTheRequestIsInvalid) {
  // The time runs out inside a header line here and before the first byte in the next check; both
  // must end as a failed read, not as an empty line that closes the headers.
  EXPECT_FALSE(parse("GET / HTTP/1.0\r\nHost: x", httpStreamTimedOut).valid);
  EXPECT_FALSE(parse("", httpStreamTimedOut).valid);
}

// The request line: its bytes, line end included, may take up to the bound.
std::string requestLineOfSize(size_t total) {
  // The fixed parts take 9 and 11 bytes, so a total of 8192 is filled up with 8172 letters.
  // `total` must be at least 20, or the unsigned subtraction wraps around.
  const std::string head = "GET /doc/", tail = " HTTP/1.0\r\n";
  return head + std::string(total - head.size() - tail.size(), 'a') + tail;
}

TEST(HttpRequestBounds, RequestLineUpToTheBound) {
  // At 8192 bytes the LF uses up the last of the budget. One byte more and the LF is asked for
  // with a budget of 0, which fails the line. The "\r\n" added here is a line of its own with a
  // fresh budget.
  EXPECT_TRUE(parse(requestLineOfSize(httpMaxLineBytes) + "\r\n").valid);
  EXPECT_FALSE(parse(requestLineOfSize(httpMaxLineBytes + 1) + "\r\n").valid);
}

TEST(HttpRequestBounds, OverlongLineStopsReadingAtTheBound) {
  MemoryByteSource source("GET /" + std::string(1 << 20, 'a') + " HTTP/1.0\r\n\r\n");
  HttpRequest r(source);
  EXPECT_FALSE(r.valid);
  // Once the budget is spent the reader returns without asking the source, so the rest of the
  // megabyte is never consumed.
  EXPECT_LE(source.consumed(), httpMaxLineBytes);
  EXPECT_EQ(source.state(), httpStreamOk);  // the bound, not the peer, ended it
}

TEST(HttpRequestBounds, EachHeaderLineUpToTheBound) {
  const std::string start = "GET / HTTP/1.0\r\n";
  // "X: " and the line end take the 5 bytes that are subtracted, so the whole line has `total`
  // bytes.
  auto headerOfSize = [](size_t total) { return "X: " + std::string(total - 5, 'v') + "\r\n"; };
  // Two lines of full size in one request show that the budget starts anew for each line and is
  // not shared by the headers.
  EXPECT_TRUE(parse(start + headerOfSize(httpMaxLineBytes) + headerOfSize(httpMaxLineBytes) + "\r\n").valid);
  EXPECT_FALSE(parse(start + headerOfSize(httpMaxLineBytes + 1) + "\r\n").valid);
  // Leading blanks count: a line of endless blanks ends at the bound too.
  EXPECT_FALSE(parse(start + std::string(1 << 16, ' ') + "X: 1\r\n\r\n").valid);
}

TEST(HttpRequestBounds, AtMostAHundredHeaderLines) {
  // The lines share one name, so the map holds a single entry however many are sent; the bound has
  // to count lines, not entries.
  auto withHeaders = [](int n) {
    std::string raw = "GET / HTTP/1.0\r\n";
    for (int i = 0; i < n; ++i) raw += "Same: " + std::to_string(i) + "\r\n";
    return raw + "\r\n";
  };
  HttpRequest hundred = parse(withHeaders(httpMaxHeaderLines));
  EXPECT_TRUE(hundred.valid);
  // The lines are numbered from 0, so the hundredth carries "99", and as the last one sent it is
  // the value kept.
  EXPECT_EQ(hundred.header("same"), std::to_string(httpMaxHeaderLines - 1));
  EXPECT_FALSE(parse(withHeaders(httpMaxHeaderLines + 1)).valid);
}

TEST(HttpRequestConnection, CloseInAnyCaseButExactly) {
  const std::pair<const char*, bool> cases[] = {{"close", true},       {"Close", true},   {"CLOSE", true},
                                                {"keep-alive", false}, {"close ", false}, {"", false}};
  for (const auto& [value, closes] : cases) {
    // Built by hand without a source: the header is stored under its lower-case name, as the
    // parser would store it.
    HttpRequest r;
    // An empty value in the table stands for a request without the header. "close " can come from
    // the parser, since it keeps trailing blanks of values, and does not count as "close".
    if (*value) r.headers["connection"] = value;
    EXPECT_EQ(r.asksToClose(), closes) << value;
  }
}

}  // namespace
