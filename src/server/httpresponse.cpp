#include "server/httpresponse.h"

#include <algorithm>
#include <string>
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

// Appends a header name, value or status as UTF-8 on one line (CR and LF as
// blanks, as oneLine writes them).
void appendOneLineUtf8(const wxString& text, std::string& out) {
  const size_t from = out.size();
  if (text.IsAscii()) {
    for (wxUniChar c : text) out.push_back(char(c.GetValue()));
  } else {
    const wxScopedCharBuffer bytes = text.utf8_str();
    out.append(bytes.data(), bytes.length());
  }
  for (size_t i = from; i < out.size(); ++i)
    if (out[i] == '\r' || out[i] == '\n') out[i] = ' ';
}

}  // namespace

HttpResponse::HttpResponse(const HttpRequest* request) : request(request) {
  // Wide literals: a narrow one is converted through the C library's locale
  // on every answer.
  wxString connection = request ? request->header(wxS("connection")) : wxString();
  headers[wxS("connection")] = connection.empty() ? wxString(wxS("close")) : connection;
}

void HttpResponse::setOk(const wxString& mimeType) {
  headers[wxS("content-length")] = wxString(std::to_wstring(body.size()));
  headers[wxS("content-type")] = mimeType;
  headers[wxS("cache-control")] = wxS("no-store");
  status = wxS("200 OK");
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

std::string HttpResponse::headBytes() const {
  std::string block = "HTTP/1.0 ";
  appendOneLineUtf8(status, block);
  block += "\r\n";
  for (const auto& [name, value] : headers) {
    appendOneLineUtf8(asciiLower(name), block);
    block += ": ";
    appendOneLineUtf8(value, block);
    block += "\r\n";
  }
  block += "\r\n";
  return block;
}

bool HttpResponse::send(HttpByteSink& sink, time_t now) {
  headers[wxS("date")] = formatHttpDate(now);
  const std::string head = headBytes();
  if (bodyStream) {
    sink.sendAll(head.data(), head.size());
    if (sink.state() != httpStreamOk) return false;
    return bodyStream->write(sink) && sink.state() == httpStreamOk;
  }
  // Head and body in one write.
  sink.sendAll(head.data(), head.size(), body.data(), body.size());
  return sink.state() == httpStreamOk;
}

void HttpResponse::setBodyStream(std::shared_ptr<HttpBodyStream> stream) {
  body.clear();
  bodyStream = std::move(stream);
  headers["content-length"] = wxString::Format("%llu", (unsigned long long)bodyStream->length());
}
