// The answer to one request: filled by a handler, then written to the
// connection as an HTTP/1.0 answer (status line, sorted lower-case headers,
// empty line, body).
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <wx/string.h>

#include "server/httprequest.h"
#include "server/httpstream.h"
#include "server/httptext.h"

class Node;

// A body sent after the header block in pieces, so that a large file is never
// held whole in memory.
class HttpBodyStream {
 public:
  virtual ~HttpBodyStream() = default;
  // How many bytes write() sends: the answer's "content-length".
  virtual uint64_t length() const = 0;
  // Sends exactly length() bytes; false when the source or the sink failed,
  // so that fewer went and the connection cannot carry another answer.
  virtual bool write(HttpByteSink& sink) = 0;
};

class HttpResponse {
 public:
  // Empty status and body; the one header "connection", set to the request's
  // "connection" header when that is not empty, else "close".
  explicit HttpResponse(const HttpRequest* request);

  // After the body is filled: "200 OK" with the body's length, the given
  // "content-type" and "cache-control" "no-store".
  void setOk(std::string_view mimeType);
  // The shared bytes become the body (`body` left empty), then as setOk.
  void setOk(std::shared_ptr<const std::string> bytes, std::string_view mimeType);
  // The body "OK" as text/plain, status "200 OK".
  void sendOk();
  // The body "ERROR" as text/plain, status "200 OK" (only the text says it failed).
  void sendError();
  // "404 Not Found" with its fixed 54-byte HTML body and no "cache-control".
  void notFound();
  // "503 Service Unavailable" with a short HTML page that says the page cannot
  // be read now ("s.PageUnreadable"): a node body the document file would
  // not give (another program holds its lock). "cache-control" "no-store",
  // so that a reload asks again; no page script, so nothing in it is taken
  // for the node's body.
  void bodyUnreadable();
  // "304 Not Modified" with "content-length" "0", the resource's MIME type
  // (for a file, its type by name) as "content-type", and no body.
  void setNotModified(std::string_view mimeType);

  // The script policies by kind of answer (the "content-security-policy"
  // header). A page built from the templates runs only the installation's
  // script files: "script-src BASE/H/; object-src 'none'", BASE the server's
  // base address, so that a script tag of a crafted document naming a stored
  // object or a linked file does not run.
  void allowOnlyInstalledScripts();
  // Content from a document or the user's files (stored objects, the style
  // sheet, "/file/" files): "sandbox", so that shown as a document it runs no
  // script and has no origin from which to call the server.
  void sandboxContent();

  // The header lines, "name: value\r\n" each, names in lower case, in
  // ascending UTF-16 order of the names, a CR or LF in a name or value
  // written as a blank.
  std::string headerText() const;

  // The status line and the header lines, ended by the empty line.
  std::string headBytes() const;

  // Sets "date" to now and writes the answer: the header block and the body
  // in one send (a streamed body follows the header block piece by piece).
  // True when the whole answer went.
  bool send(HttpByteSink& sink);
  // The same with the given time as "date" (seconds since 1970, UTC).
  bool send(HttpByteSink& sink, time_t now);

  // Document pages (docpage.cpp), run under documentStoreLock.
  // GET "/doc/serial/group/node": the node's page or stored object, or "404 Not Found".
  void handleDoc();
  // "200 OK" for the node page `page`, its scripts only the installation's.
  void answerNodePage(std::shared_ptr<const std::string> page);
  // The body: the page template filled for a "text/html" node.
  void buildHtmlNodePage(Node* node, long serial, long group);
  // The body: the page template filled for a "text/plain" node, its text linkified.
  void buildTextNodePage(Node* node, long serial, long group);
  // The node's bytes with its MIME type, or "304 Not Modified" when the
  // request's "if-modified-since" is not older than the node's change time.
  void sendNodeBlob(Node* node);

  // Files, open requests and uploads (filehandler.cpp).
  // Any method on "/appdata/path": a file of the data folder.
  void handleAppData();
  // Any method on "/H/path": a file of the data folder's "html" folder.
  void handleHelpFile();
  // Any method on "/favicon.ico": the data folder's "Favicon.ico".
  void handleFavicon();
  // GET "/file/path": the file a document links to (see resolveFilePath).
  void handleFile();
  // POST "/file/serial/x/name": the body becomes a new stored object of the
  // document; answers "id.ext", or "ERROR".
  void handleFileUpload();
  // Any method on "/open/path": queues "open this link" to the document's window.
  void handleOpen();
  // A "/file/" or "/open/" path (still percent-encoded) as a disk path, still
  // to be decoded once: relative ones against the folder of the document
  // "dbid" when it is saved, that folder written so that decoding keeps it.
  wxString resolveFilePath(const wxString& path) const;
  // Decodes the path and answers with the regular file there: a text page for
  // ".txt", the raw bytes otherwise, "304 Not Modified" or "404 Not Found".
  void sendFile(const wxString& path);
  // The decoded path's text framed by the data folder's "html/textfile.html",
  // converted and streamed by send() piece by piece.
  void sendTextFilePage(const wxString& path);
  // The decoded path's bytes, streamed by send(), with its MIME type.
  void sendRawFile(const wxString& path);
  // Sends the stream in place of `body`, with its length as "content-length".
  void setBodyStream(std::shared_ptr<HttpBodyStream> stream);

  // The page command channel (apphandler.cpp).
  // GET "/app/command": window commands, positions, style sheet, web history,
  // link mending, object copies and the tip of the day.
  void handleApp();
  // POST "/app/stylepreview" and "/app/temppreview": the preview pages.
  void handleAppPost();

  // Status and headers are UTF-8 text.
  const HttpRequest* request;  // not owned
  std::string status;          // as "200 OK"; empty until a handler sets it
  std::map<std::string, std::string, Utf16Less> headers;
  std::string body;  // bytes
  // A body kept elsewhere and shared (a built node page): when set, it is the
  // body in place of `body`, sent without a copy.
  std::shared_ptr<const std::string> sharedBody;
  // The bytes of the body as sent (`sharedBody` when set, else `body`).
  std::string_view bodyBytes() const {
    return sharedBody ? std::string_view(*sharedBody) : std::string_view(body);
  }
  // When set, send() writes this after the header block instead of `body`.
  std::shared_ptr<HttpBodyStream> bodyStream;
};
