#include "server/httpresponse.h"

#include <algorithm>
#include <vector>

#include "server/httpdate.h"

namespace {

const char notFoundBody[] = "<!DOCTYPE html>\r\n<html><body>\r\nNot found</body></html>";

// A header name or value as one line: a CR or LF (from a stored MIME type,
// say) would otherwise end the header early and let text become headers.
wxString oneLine(const wxString& text) {
  wxString out(text);
  out.Replace("\r", " ");
  out.Replace("\n", " ");
  return out;
}

}  // namespace

HttpResponse::HttpResponse(const HttpRequest* request) : request(request) {
  wxString connection = request ? request->header("connection") : wxString();
  headers["connection"] = connection.empty() ? wxString("close") : connection;
}

void HttpResponse::setOk(const wxString& mimeType) {
  headers["content-length"] = wxString::Format("%zu", body.size());
  headers["content-type"] = mimeType;
  headers["cache-control"] = "no-store";
  status = "200 OK";
}

void HttpResponse::sendOk() {
  body = "OK";
  setOk("text/plain");
}

void HttpResponse::sendError() {
  body = "ERROR";
  setOk("text/plain");
}

void HttpResponse::notFound() {
  body = notFoundBody;
  headers["content-length"] = wxString::Format("%zu", body.size());
  headers["content-type"] = "text/html";
  headers.erase("cache-control");
  status = "404 Not Found";
}

void HttpResponse::setNotModified(const wxString& mimeType) {
  body.clear();
  headers["content-length"] = "0";
  headers["content-type"] = mimeType;
  status = "304 Not Modified";
}

wxString HttpResponse::headerText() const {
  wxString text;
  for (const auto& [name, value] : headers)
    text << oneLine(asciiLower(name)) << ": " << oneLine(value) << "\r\n";
  return text;
}

bool HttpResponse::send(HttpByteSink& sink) { return send(sink, time(nullptr)); }

bool HttpResponse::send(HttpByteSink& sink, time_t now) {
  headers["date"] = formatHttpDate(now);
  wxString block = "HTTP/1.0 " + oneLine(status) + "\r\n" + headerText() + "\r\n";
  const wxScopedCharBuffer bytes = block.utf8_str();
  sink.sendAll(bytes.data(), bytes.length());
  if (sink.state() != httpStreamOk) return false;
  if (bodyStream) return bodyStream->write(sink) && sink.state() == httpStreamOk;
  if (!body.empty()) sink.sendAll(body.data(), body.size());
  return sink.state() == httpStreamOk;
}

void HttpResponse::setBodyStream(std::shared_ptr<HttpBodyStream> stream) {
  body.clear();
  bodyStream = std::move(stream);
  headers["content-length"] = wxString::Format("%llu", (unsigned long long)bodyStream->length());
}
