// The answer to one request: filled by a handler, then written to the
// connection as an HTTP/1.0 answer (status line, sorted lower-case headers,
// empty line, body).
#pragma once

#include <ctime>
#include <map>
#include <string>
#include <wx/string.h>

#include "server/httprequest.h"
#include "server/httpstream.h"
#include "server/httptext.h"

class Node;

class HttpResponse {
 public:
  // Empty status and body; the one header "connection", set to the request's
  // "connection" header when that is not empty, else "close".
  explicit HttpResponse(const HttpRequest* request);

  // After the body is filled: "200 OK" with the body's length, the given
  // "content-type" and "cache-control" "no-store".
  void setOk(const wxString& mimeType);
  // The body "OK" as text/plain, status "200 OK".
  void sendOk();
  // The body "ERROR" as text/plain, status "200 OK" (only the text says it failed).
  void sendError();
  // "404 Not Found" with its fixed 54-byte HTML body and no "cache-control".
  void notFound();
  // "304 Not Modified" with "content-length" "0", the resource's MIME type
  // (for a file, its type by name) as "content-type", and no body.
  void setNotModified(const wxString& mimeType);

  // The header lines, "name: value\r\n" each, names in lower case, in
  // ascending UTF-16 order of the names.
  wxString headerText() const;

  // Sets "date" to now and writes the answer: the header block in one send,
  // then the body (when not empty) in a second. True when the sink is still ok.
  bool send(HttpByteSink& sink);
  // The same with the given time as "date" (seconds since 1970, UTC).
  bool send(HttpByteSink& sink, time_t now);

  // Document pages (docpage.cpp), run under documentStoreLock.
  // GET "/doc/serial/group/node": the node's page or stored object, or "404 Not Found".
  void handleDoc();
  // The body: the page template filled for a "text/html" node.
  void buildHtmlNodePage(Node* node, long serial, long group);
  // The body: the page template filled for a "text/plain" node, its text linkified.
  void buildTextNodePage(Node* node, long serial, long group);
  // The node's bytes with its MIME type, or "304 Not Modified" when the
  // request's "if-modified-since" is not older than the node's change time.
  void sendNodeBlob(Node* node);

  const HttpRequest* request;  // not owned
  wxString status;             // as "200 OK"; empty until a handler sets it
  std::map<wxString, wxString, Utf16Less> headers;
  std::string body;            // bytes
};
