// One fuzz input for the request parser: the bytes of a connection, read as
// requests one after another the way a keep-alive connection reads them, each
// valid one answered into memory. Shared by the libFuzzer target and the
// ctest replay of the kept corpus and crashers.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "server/httpdate.h"
#include "server/httprequest.h"
#include "server/httpresponse.h"

// Breaks of the parser's promises abort, so the fuzzer reports them as crashes.
#define HTTP_FUZZ_CHECK(condition)  \
  do {                              \
    if (!(condition)) std::abort(); \
  } while (0)

inline void feedHttpBytes(const uint8_t* data, size_t size) {
  MemoryByteSource source(std::string(reinterpret_cast<const char*>(data), size));
  for (int i = 0; i < 64 && source.consumed() < size; ++i) {
    size_t before = source.consumed();
    HttpRequest request(source);
    HTTP_FUZZ_CHECK(source.consumed() > before);
    HTTP_FUZZ_CHECK(request.headers.size() <= static_cast<size_t>(httpMaxHeaderLines));
    HTTP_FUZZ_CHECK(request.body.size() <= static_cast<size_t>(httpMaxBodyBytes));
    if (!request.valid) return;
    HTTP_FUZZ_CHECK(request.kind != httpKindNone || request.rest.empty());
    for (const auto& header : request.headers) HTTP_FUZZ_CHECK(asciiLower(header.first) == header.first);

    HttpResponse response(&request);
    time_t since = 0;
    const wxString ifModifiedSince = httpText(request.header("if-modified-since"));
    if (parseHttpDate(ifModifiedSince, &since)) {
      HTTP_FUZZ_CHECK(isNotModifiedSince(since, ifModifiedSince));
      response.setNotModified("text/plain");
    } else if (request.kind == httpKindNone) {
      response.notFound();
    } else {
      response.body = request.rest + request.param("");
      response.setOk("text/html");
    }
    MemoryByteSink sink;
    HTTP_FUZZ_CHECK(response.send(sink, 0));
    // The header block is one block: the first empty line ends it.
    size_t end = sink.bytes.find("\r\n\r\n");
    HTTP_FUZZ_CHECK(end != std::string::npos && end + 4 + response.body.size() == sink.bytes.size());
  }
}
