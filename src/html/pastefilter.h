// Passes over HTML that enters a page from outside the document: HTML pasted
// from other programs or imported from a web page loses what would run as
// script on the local server's origin, and addresses of this program's own
// server, whose port changes at every start, are turned back into the
// relative forms the pages store.
//
// Both copy the HTML byte for byte except the start tags they change, which
// are written back as parseTag read them: "<" + name, then ' name="value"'
// for every attribute in name order (a double quote in a value as "&quot;"),
// then ">". Comments and declarations pass unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The HTML without script elements (start tag, content and end tag), without
// event-handler attributes (any name beginning with "on", in any case), without
// "srcdoc" attributes (a frame's whole page, scripts included) and
// without "javascript:" or "vbscript:" addresses: an address attribute whose
// value, with character references decoded and blanks and control characters
// removed as a browser reads it, begins with one of them, is dropped.
std::string sanitizePastedHtml(std::string_view html);

// Addresses of this server (port `port`) in the href of links and the src of
// images: "http://127.0.0.1:PORT/" is written "http://localhost:PORT/"; an
// address of a page of the document `sourceSerial` (".../doc/SERIAL/GROUP/REST")
// becomes REST, the node link or object reference its page held (0: no
// source document); an image with "_src" (a file image in its stored form)
// loses the "src" it was shown with.
std::string localizeOwnAddresses(std::string_view html, uint16_t port, int32_t sourceSerial);

// The first href or src in the HTML that is a page address of this server's
// documents ("http://localhost:PORT/doc/..." or the 127.0.0.1 form); empty
// when there is none.
std::string firstOwnDocumentAddress(std::string_view html, uint16_t port);
