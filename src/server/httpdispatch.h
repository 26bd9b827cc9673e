// The table that hands each parsed request to its handler, by the kind of its
// URL and its method (compared case-sensitively).
#pragma once

#include "server/httpresponse.h"

// A handler fills the answer to `response.request`.
using HttpHandler = void (*)(HttpResponse& response);

// One row of the table: the handlers of one kind of URL for GET, for POST and
// for any other method.
struct HttpRoute {
  int kind;
  HttpHandler get;
  HttpHandler post;
  HttpHandler other;
};

// The row for a kind; kinds without a row of their own get the "anything
// else" row (every method "404 Not Found").
const HttpRoute& routeForKind(int kind);

// Runs the handler that the table selects for the response's request.
void dispatchRequest(HttpResponse& response);
