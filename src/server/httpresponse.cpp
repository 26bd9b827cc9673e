#include "server/httpresponse.h"

#include <algorithm>
#include <string>
#include <vector>

#include "server/httpdate.h"

namespace {

const char notFoundBody[] = "<!DOCTYPE html>\r\n<html><body>\r\nNot found</body></html>";

// Appends a header name, value or status on one line: a CR or LF (from a
// stored MIME type, say) would otherwise end the header early and let text
// become headers, so each is written as a blank.
void appendOneLine(std::string_view text, std::string& out) {
  const size_t from = out.size();
  out.append(text);
  for (size_t i = from; i < out.size(); ++i)
    if (out[i] == '\r' || out[i] == '\n') out[i] = ' ';
}

// Appends a header name in lower case, on one line.
void appendName(std::string_view name, std::string& out) {
  const size_t from = out.size();
  appendOneLine(name, out);
  for (size_t i = from; i < out.size(); ++i)
    if (out[i] >= 'A' && out[i] <= 'Z') out[i] = char(out[i] + ('a' - 'A'));
}

}  // namespace

HttpResponse::HttpResponse(const HttpRequest* request) : request(request) {
  const std::string* connection = request ? &request->header("connection") : nullptr;
  headers.emplace("connection", connection && !connection->empty() ? *connection : std::string("close"));
}

void HttpResponse::setOk(std::string_view mimeType) {
  headers["content-length"] = std::to_string(bodyBytes().size());
  headers["content-type"] = mimeType;
  headers["cache-control"] = "no-store";
  status = "200 OK";
}

void HttpResponse::setOk(std::shared_ptr<const std::string> bytes, std::string_view mimeType) {
  body.clear();
  sharedBody = std::move(bytes);
  setOk(mimeType);
}

void HttpResponse::sendOk() {
  sharedBody.reset();
  body = "OK";
  setOk("text/plain");
}

void HttpResponse::sendError() {
  sharedBody.reset();
  body = "ERROR";
  setOk("text/plain");
}

void HttpResponse::notFound() {
  sharedBody.reset();
  body = notFoundBody;
  headers["content-length"] = std::to_string(body.size());
  headers["content-type"] = "text/html";
  headers.erase("cache-control");
  status = "404 Not Found";
}

void HttpResponse::setNotModified(std::string_view mimeType) {
  sharedBody.reset();
  body.clear();
  headers["content-length"] = "0";
  headers["content-type"] = mimeType;
  status = "304 Not Modified";
}

namespace {

// The header lines appended to `out`, sized first so that they take one allocation.
void appendHeaderLines(const std::map<std::string, std::string, Utf16Less>& headers, std::string& out) {
  size_t length = out.size();
  for (const auto& [name, value] : headers) length += name.size() + value.size() + 4;
  out.reserve(length + 2);
  for (const auto& [name, value] : headers) {
    appendName(name, out);
    out += ": ";
    appendOneLine(value, out);
    out += "\r\n";
  }
}

}  // namespace

std::string HttpResponse::headerText() const {
  std::string text;
  appendHeaderLines(headers, text);
  return text;
}

bool HttpResponse::send(HttpByteSink& sink) { return send(sink, time(nullptr)); }

std::string HttpResponse::headBytes() const {
  std::string block = "HTTP/1.0 ";
  appendOneLine(status, block);
  block += "\r\n";
  appendHeaderLines(headers, block);
  block += "\r\n";
  return block;
}

bool HttpResponse::send(HttpByteSink& sink, time_t now) {
  headers["date"] = httpDateBytes(now);
  const std::string head = headBytes();
  if (bodyStream) {
    sink.sendAll(head.data(), head.size());
    if (sink.state() != httpStreamOk) return false;
    return bodyStream->write(sink) && sink.state() == httpStreamOk;
  }
  // Head and body in one write.
  const std::string_view bytes = bodyBytes();
  sink.sendAll(head.data(), head.size(), bytes.data(), bytes.size());
  return sink.state() == httpStreamOk;
}

void HttpResponse::setBodyStream(std::shared_ptr<HttpBodyStream> stream) {
  sharedBody.reset();
  body.clear();
  bodyStream = std::move(stream);
  headers["content-length"] = std::to_string(bodyStream->length());
}
