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

#include "html/htmlparser.h"

// The HTML without script elements (start tag, content and end tag), without
// event-handler attributes (any name beginning with "on", in any case), without
// "srcdoc" attributes (a frame's whole page, scripts included) and
// without "javascript:" or "vbscript:" addresses: an address attribute whose
// value, with character references decoded and blanks and control characters
// removed as a browser reads it, begins with one of them, is dropped.
//
// Nor does it keep addresses of this server's action routes ("/open/",
// "/app/"; relative, or "http://localhost:PORT/..." and the 127.0.0.1 form
// for `serverPort`, 0 for none) where they load without a click: such an
// attribute (src, srcset, action, formaction, data, poster, background,
// ping, the href of any element but a link, a style attribute's url()s, a
// refresh's address) is dropped, and a style element naming one goes whole.
// A link's (a, area) href keeps them: only the user's click follows it. A
// tag that repeats an attribute is written again with one value per name.
std::string sanitizePastedHtml(std::string_view html, uint16_t serverPort = 0);

// The filter's decision on one start tag of an element other than script and
// style, read as parseTag reads it, as sanitizePastedHtml takes it: drops
// from `attributes` what the filter does not keep and tells whether it
// dropped any (the tag is then written again). `element` is the tag's name
// in lower case; a tag read with a repeated name is always written again,
// which is the caller's to know.
bool dropUnsafeAttributes(const std::string& element, TagAttributes& attributes, uint16_t serverPort = 0);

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
