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

// A load with post data reaches the server as a GET naming its parked body
// (core/parkedpost.h; the browser engine loads by GET only): the request
// becomes the POST it stands for, with that body and content type. A GET
// naming no waiting body stays as it is. Call it after the request passed
// the gate, before dispatching it.
void restoreParkedPost(HttpRequest& request);
