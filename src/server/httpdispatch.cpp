/*
 * Picks the function that answers a request from a table with one row per kind of URL and a column
 * each for GET, POST and other methods. restoreParkedPost may first turn a GET into the POST it
 * stands for; that changes the column but not the row, so it has to run before dispatchRequest.
 */
#include "server/httpdispatch.h"

#include "core/parkedpost.h"
#include "core/utf8text.h"
#include "server/httptext.h"

namespace {

void answerNotFound(HttpResponse& response) { response.notFound(); }
void answerError(HttpResponse& response) { response.sendError(); }
void documentPage(HttpResponse& response) { response.handleDoc(); }
void appCommand(HttpResponse& response) { response.handleApp(); }
void appPost(HttpResponse& response) { response.handleAppPost(); }
void openRequest(HttpResponse& response) { response.handleOpen(); }
void appDataFile(HttpResponse& response) { response.handleAppData(); }
void helpFile(HttpResponse& response) { response.handleHelpFile(); }
void linkedFile(HttpResponse& response) { response.handleFile(); }
void fileUpload(HttpResponse& response) { response.handleFileUpload(); }
void favicon(HttpResponse& response) { response.handleFavicon(); }

// The httpKindNone row has to stay first, because routeForKind falls back on routes[0].
const HttpRoute routes[] = {
    {httpKindNone, answerNotFound, answerNotFound, answerNotFound},
    {httpKindDoc, documentPage, answerError, answerNotFound},
    {httpKindApp, appCommand, appPost, answerNotFound},
    {httpKindSys, answerNotFound, answerNotFound, answerNotFound},
    {httpKindOpen, openRequest, openRequest, openRequest},
    {httpKindAppData, appDataFile, appDataFile, appDataFile},
    {httpKindHelp, helpFile, helpFile, helpFile},
    {httpKindFile, linkedFile, fileUpload, answerNotFound},
    {httpKindFavicon, favicon, favicon, favicon},
};

}  // namespace

void restoreParkedPost(HttpRequest& request) {
  if (request.method != "GET") return;
  auto it = request.params.find(parkedPostParameter);
  if (it == request.params.end()) return;
  std::string body, contentType;
  if (!takeParkedPost(httpText(it->second), body, contentType)) return;
  // Erasing invalidates `it`, so this follows the use of it->second. Nothing in the request
  // changes before this line, which is why a GET without a waiting body stays as it was.
  request.params.erase(it);
  request.method = "POST";
  request.body = std::move(body);
  // Parked by this program, so rare and trusted; read as before (text that
  // is not UTF-8 gives no type).
  request.headers["content-type"] = encodeUtf8(wxString::FromUTF8(contentType));
  request.headers["content-length"] = std::to_string(request.body.size());
  // The URL's parameters are already in params, so a form field of the same name replaces the
  // URL's value.
  if (contentType == "application/x-www-form-urlencoded") request.parseQuery(request.body);
}

const HttpRoute& routeForKind(int kind) {
  for (const HttpRoute& route : routes)
    if (route.kind == kind) return route;
  return routes[0];
}

void dispatchRequest(HttpResponse& response) {
  // Without a request the kind is httpKindNone and the method is empty, which selects the first
  // row's `other` handler and so "404 Not Found".
  const HttpRoute& route = routeForKind(response.request ? response.request->kind : httpKindNone);
  const std::string_view method = response.request ? std::string_view(response.request->method) : "";
  HttpHandler handler = method == "GET" ? route.get : method == "POST" ? route.post : route.other;
  handler(response);
}
