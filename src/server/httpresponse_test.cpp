// From a parsed request to the bytes on the wire, without a socket.
#include "server/httpresponse.h"

#include <gtest/gtest.h>

#include "server/httpdate.h"

namespace {

// Passed to send() in place of the clock, so that whole answers can be compared byte for byte,
// "date" line included.
constexpr time_t march3 = 1772528707;  // Tue, 03 Mar 2026 09:05:07 GMT

HttpRequest parse(const std::string& raw) {
  MemoryByteSource source(raw);
  return HttpRequest(source);
}

// What the connection does with one request, with a stand-in page handler.
std::string answer(const std::string& raw, MemoryByteSink* sink = nullptr) {
  HttpRequest request = parse(raw);
  EXPECT_TRUE(request.valid);
  // The response keeps only a pointer to the request, so the request is declared first and
  // outlives it.
  HttpResponse response(&request);
  if (request.kind == httpKindDoc && request.method == "GET") {
    // The body is filled before setOk(), which takes "content-length" from it: for "1/2/3" that is
    // 3 + 5 + 4 = 12 bytes.
    response.body = "<p>" + request.rest + "</p>";
    response.setOk("text/html");
  } else {
    response.notFound();
  }
  MemoryByteSink own;
  MemoryByteSink& out = sink ? *sink : own;
  response.send(out, march3);
  return out.bytes;
}

TEST(HttpAnswer, PageAnswerHasHeadersInOrder) {
  MemoryByteSink sink;
  // The request says HTTP/1.1, but headBytes() writes HTTP/1.0 whatever the request's version; the
  // "connection" value is echoed.
  EXPECT_EQ(answer("GET /doc/1/2/3 HTTP/1.1\r\nConnection: keep-alive\r\n\r\n", &sink),
            "HTTP/1.0 200 OK\r\n"
            "cache-control: no-store\r\n"
            "connection: keep-alive\r\n"
            "content-length: 12\r\n"
            "content-type: text/html\r\n"
            "date: Tue, 03 Mar 2026 09:05:07 GMT\r\n"
            "\r\n"
            "<p>1/2/3</p>");
  EXPECT_EQ(sink.sends, 1);  // header block and body in one write
}

TEST(HttpAnswer, NotFoundIsFixedAndUncached) {
  // The capital D keeps this path from counting as a document request, so answer() takes its
  // notFound() branch.
  const std::string bytes = answer("GET /Doc/1/2/3 HTTP/1.0\r\n\r\n");
  const std::string body = "<!DOCTYPE html>\r\n<html><body>\r\nNot found</body></html>";
  ASSERT_EQ(body.size(), 54u);
  EXPECT_EQ(bytes,
            "HTTP/1.0 404 Not Found\r\n"
            "connection: close\r\n"  // no "connection" header sent
            "content-length: 54\r\n"
            "content-type: text/html\r\n"
            "date: Tue, 03 Mar 2026 09:05:07 GMT\r\n"
            "\r\n" +
                body);
}

TEST(HttpAnswer, NotFoundAfterSetOkDropsCacheControl) {
  HttpRequest request;
  HttpResponse response(&request);
  response.body = "partial";
  // Leaves "content-length" 7 and "cache-control" "no-store" behind; notFound() has to overwrite
  // the one and erase the other.
  response.setOk("text/html");
  response.notFound();
  EXPECT_EQ(response.headers.count("cache-control"), 0u);
  EXPECT_EQ(response.headers["content-length"], "54");
}

TEST(HttpAnswer, StandardAnswers) {
  HttpRequest request;
  struct Case {
    void (HttpResponse::*make)();
    const char* body;
  };
  // Both go through setOk(), so they differ only in the body text and its length, 2 against 5.
  for (const Case& c : {Case{&HttpResponse::sendOk, "OK"}, Case{&HttpResponse::sendError, "ERROR"}}) {
    HttpResponse response(&request);
    (response.*c.make)();
    EXPECT_EQ(response.status, "200 OK");
    EXPECT_EQ(response.body, c.body);
    EXPECT_EQ(response.headerText(), "cache-control: no-store\r\nconnection: close\r\ncontent-length: " +
                                         std::to_string(strlen(c.body)) + "\r\ncontent-type: text/plain\r\n");
  }
}

TEST(HttpAnswer, NotModifiedHasNoBody) {
  HttpRequest request;
  HttpResponse response(&request);
  // setNotModified() must clear this, or send() would write five bytes after a header block that
  // announces none.
  response.body = "stale";
  // Set beforehand by the caller: setNotModified() changes only the length, the type and the
  // status, so this header reaches the wire.
  response.headers["last-modified"] = "Tue, 03 Mar 2026 09:05:07 GMT";
  response.setNotModified("image/png");
  MemoryByteSink sink;
  EXPECT_TRUE(response.send(sink, march3));
  EXPECT_EQ(sink.bytes,
            "HTTP/1.0 304 Not Modified\r\n"
            "connection: close\r\n"
            "content-length: 0\r\n"
            "content-type: image/png\r\n"
            "date: Tue, 03 Mar 2026 09:05:07 GMT\r\n"
            "last-modified: Tue, 03 Mar 2026 09:05:07 GMT\r\n"
            "\r\n");
  EXPECT_EQ(sink.sends, 1);
}

TEST(HttpAnswer, HeaderNamesLowerCaseValuesOneLineUtf8) {
  HttpRequest request;
  HttpResponse response(&request);
  response.status = "200 OK";
  // The map keeps the name as spelled here; lower case is applied only while the header lines are
  // written, and the value's UTF-8 bytes pass unchanged.
  response.headers["X-Name"] = "caf\xc3\xa9";
  response.headers["content-type"] = "text/html\r\nset-cookie: a=b";  // from stored data, say
  MemoryByteSink sink;
  response.send(sink, march3);
  EXPECT_NE(sink.bytes.find("x-name: caf\xc3\xa9\r\n"), std::string::npos);
  // CR and LF become one blank each, hence the two blanks before "set-cookie".
  EXPECT_NE(sink.bytes.find("content-type: text/html  set-cookie: a=b\r\n"), std::string::npos);
  EXPECT_EQ(sink.bytes.find("\nset-cookie"), std::string::npos);
}

TEST(HttpAnswer, SendReportsAFailedSink) {
  HttpRequest request;
  HttpResponse response(&request);
  response.sendOk();
  MemoryByteSink sink;
  sink.failing = true;
  EXPECT_FALSE(response.send(sink, march3));
  // Without a body stream, head and body share a single sendAll(), so even a failed answer counts
  // as one send.
  EXPECT_EQ(sink.sends, 1);  // no body after a failed header block
}

TEST(HttpAnswer, SendStampsTheCurrentDate) {
  HttpRequest request;
  HttpResponse response(&request);
  response.sendOk();
  MemoryByteSink sink;
  time_t before = time(nullptr);
  ASSERT_TRUE(response.send(sink));
  time_t stamped = 0;
  // send() leaves the date in the header map. It holds whole seconds, as time() does, so the
  // bounds below may be equal to it.
  ASSERT_TRUE(parseHttpDate(response.headers["date"], &stamped));
  EXPECT_GE(stamped, before);
  EXPECT_LE(stamped, time(nullptr));
}

}  // namespace
