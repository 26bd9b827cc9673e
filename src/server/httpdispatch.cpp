#include "server/httpdispatch.h"

namespace {

void answerNotFound(HttpResponse& response) { response.notFound(); }
void answerError(HttpResponse& response) { response.sendError(); }
void documentPage(HttpResponse& response) { response.handleDoc(); }

// The handlers of "/app/", "/open/", "/appdata/", "/H/", "/file/" and
// "/favicon.ico" take the places that answer "404 Not Found" here.
const HttpRoute routes[] = {
    {httpKindNone, answerNotFound, answerNotFound, answerNotFound},
    {httpKindDoc, documentPage, answerError, answerNotFound},
    {httpKindApp, answerNotFound, answerNotFound, answerNotFound},
    {httpKindSys, answerNotFound, answerNotFound, answerNotFound},
    {httpKindOpen, answerNotFound, answerNotFound, answerNotFound},
    {httpKindAppData, answerNotFound, answerNotFound, answerNotFound},
    {httpKindHelp, answerNotFound, answerNotFound, answerNotFound},
    {httpKindFile, answerNotFound, answerNotFound, answerNotFound},
    {httpKindFavicon, answerNotFound, answerNotFound, answerNotFound},
};

}  // namespace

const HttpRoute& routeForKind(int kind) {
  for (const HttpRoute& route : routes)
    if (route.kind == kind) return route;
  return routes[0];
}

void dispatchRequest(HttpResponse& response) {
  const HttpRoute& route = routeForKind(response.request ? response.request->kind : httpKindNone);
  const wxString method = response.request ? response.request->method : wxString();
  HttpHandler handler = method == "GET" ? route.get : method == "POST" ? route.post : route.other;
  handler(response);
}
