// Helpers of the document pages: the target of a "/doc/" URL, the template
// values of node pages, and the document look-up under the store lock.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <wx/string.h>

#include "core/template.h"
#include "store/documentlock.h"

class Database;
class HttpRequest;
class Node;

// The three parts of "serial/group/node" after "/doc/".
struct DocTarget {
  long serial = 0;
  long group = 0;
  long node = 0;
};

// Splits the rest of a "/doc/" URL at '/': exactly three parts, the first two
// whole decimal numbers, the third read as far as its leading digits go (so
// "7.png" is node 7; no digit gives 0, which names no node). False for any
// other shape, and when a number goes past the range of ids (32 bits).
bool parseDocTarget(std::string_view rest, DocTarget& target);

// A node's body bytes as served, shared between the kept bodies and the
// answers being built from them.
using ServedBytes = std::shared_ptr<const std::string>;

// What a node page shows of its node, copied out of the document so that the
// page can be built without documentStoreLock. body is null when the node's
// body could not be read.
struct NodePageFacts {
  int32_t id = 0;
  wxString caption, font, fontSize, colour, background, outline;
  ServedBytes body;
};

// The node's facts, its body loaded (or kept, see servedNodeBody) and then
// released. Call it holding documentStoreLock.
NodePageFacts nodePageFacts(Node* node);

// The template values of a node's HTML page or plain-text page (the text
// HTML-escaped and linkified): the node's properties, its body and the
// request's "webwin". Need no lock.
TemplateValues htmlNodePageValues(const HttpRequest* request, const NodePageFacts& facts, long serial,
                                  long group);
TemplateValues textNodePageValues(const HttpRequest* request, const NodePageFacts& facts, long serial,
                                  long group);
// The data folder's page template "html/quenvelhtml.html" filled with the
// values; empty when the template cannot be read. Needs no lock.
std::string fillNodePage(TemplateValues& values);

// A wide string as UTF-8 bytes.
std::string toUtf8String(const wxString& text);

// The open document with that serial, or null; call it holding the lock.
Database* documentBySerial(long serial);

// The node's body bytes for an answer, with the node's loaded body released
// as after any read; null when the body could not be read (nothing is kept
// then). Bodies served before are kept by their version (up to
// bodyCacheEntryBytes each and bodyCacheBytes in all, the least recently
// served going first), so that a page asked for again costs a reference, not
// a read of the document; a body that changed has a new version and is read
// anew. A body kept in a file of its own ("editable") is read every time.
// Call it holding documentStoreLock, which also guards the kept bodies.
ServedBytes servedNodeBody(Node* node);
inline constexpr size_t bodyCacheEntryBytes = 1024 * 1024;
inline constexpr size_t bodyCacheBytes = 16 * 1024 * 1024;

// Node pages are kept once built, by what they are built of (the node's body
// and header versions, the document's project values, the settings and text
// table they show, the page template, the address and "webwin"): a page asked
// for again is a copy, not a build. Up to builtPageEntryBytes each and
// builtPagesBytes in all, the least recently served going first. A page whose
// body is kept in a file of its own is built every time.
inline constexpr size_t builtPageEntryBytes = 2 * 1024 * 1024;
inline constexpr size_t builtPagesBytes = 32 * 1024 * 1024;
