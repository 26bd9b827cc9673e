/*
 * Loads a node's header and body through its owner on first use, gives typed access to the
 * header's text values, and turns the body into text for display and search. The typed setters go
 * through setAttr, which marks the header changed and moves its version; setters of a new body
 * fill bodyData and then call bodyReplaced, which moves the body version and updates "sz" and "s".
 * Child edits gather in editedChildren, ahead of the "ch" text in the header, so a reader of that
 * text flushes them first. Text conversions load the body, convert it and then release it.
 */
#include "store/node.h"

#include <algorithm>
#include <atomic>

#include <wx/filename.h>

#include "core/dateutil.h"
#include "core/inifile.h"
#include "core/mime.h"
#include "core/propsimple.h"
#include "core/utf8text.h"
#include "html/htmltoplain.h"
#include "store/blockpool.h"
#include "store/database.h"

// Body versions are unique in the process, so a version names one body of
// one node object, whatever document or id comes later.
static std::atomic<uint64_t> lastBodyVersion{0};

static uint64_t newBodyVersion() { return ++lastBodyVersion; }

// Header versions are unique in the process in the same way.
static std::atomic<uint64_t> lastHeaderVersion{0};

void* Node::operator new(size_t bytes) { return takePooledBlock(bytes); }

// Node has no virtual destructor, so `bytes` is the size of the type named in the delete
// expression: it matches the size given to operator new as long as a node is deleted as the type
// it was made as.
void Node::operator delete(void* node, size_t bytes) noexcept { givePooledBlock(node, bytes); }

Node::Node(Database* owner, uint8_t type)
    : type(type), owner(owner), bodyVersion(newBodyVersion()), headerVersion(++lastHeaderVersion) {}

// Moves the version alone. Loading a header comes through here too, so a caller whose change must
// be saved sets HeaderChanged itself.
void Node::headerChanged() { headerVersion = ++lastHeaderVersion; }

// ---------------------------------------------------------------- properties

NodeHeader& Node::loadedHeader() {
  // When the read leaves no header, the empty one put in its place counts as loaded, and later
  // calls do not ask the owner again.
  if (!header) {
    owner->readHead(this);
    if (!header) header.emplace();  // never leave a node without a header
    headerChanged();
  }
  return *header;
}

wxString Node::getAttr(int32_t key) {
  if (key == Key::ch) flushChildList();
  NodeHeader& h = loadedHeader();
  if (std::optional<std::string_view> value = h.value(key)) return headerValueText(*value);
  return owner->getProjectAttr(key);
}

namespace {

// Bytes 1 to 127 only: such a value reads as the same text in any form.
bool isPlainAscii(std::string_view bytes) {
  for (char c : bytes)
    if (c <= 0) return false;
  return true;
}

// A list value in the form every list is written in, numbers of at most
// nine digits between single commas, as intsFromText reads it; nothing for
// a value of any other form.
std::optional<std::vector<int32_t>> plainIntList(std::string_view value) {
  // "5,7" gives {5, 7} and an empty value gives an empty list; "-4", "5, 7" and "5,,7" give
  // nothing, as a place where a digit must stand holds something else.
  std::vector<int32_t> list;
  size_t at = 0;
  while (at < value.size()) {
    int32_t number = 0;
    size_t digits = 0;
    for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at, ++digits)
      number = number * 10 + (value[at] - '0');
    if (digits == 0 || digits > 9) return std::nullopt;
    list.push_back(number);
    if (at == value.size()) break;
    // Steps over the comma; a value that ends right after it, as "5," does, is not in the written
    // form.
    if (value[at] != ',' || ++at == value.size()) return std::nullopt;
  }
  return list;
}

}  // namespace

std::string Node::getAttrUtf8(int32_t key) {
  if (key == Key::ch) flushChildList();
  NodeHeader& h = loadedHeader();
  if (std::optional<std::string_view> value = h.value(key))
    return isPlainAscii(*value) ? std::string(*value) : encodeUtf8(headerValueText(*value));
  const wxString inherited = owner->getProjectAttr(key);
  return inherited.empty() ? std::string() : encodeUtf8(inherited);
}

int32_t Node::getInt(int32_t key) { return int32_t(intFromText(getAttr(key))); }

uint32_t Node::getULong(int32_t key) {
  wxString text = getAttr(key);
  size_t pos = 0;
  while (pos < text.length() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  unsigned long long value = 0;
  size_t digits = 0;
  for (; pos < text.length() && text[pos] >= '0' && text[pos] <= '9'; ++pos, ++digits) {
    value = value * 10 + (text[pos].GetValue() - '0');
    // Checked after each digit, so `value` is at most 4294967295 before the next step and cannot
    // overflow its 64 bits. "4294967295" is still read; "4294967296" gives 0.
    if (value > 0xFFFFFFFFull) return 0;
  }
  // The digits must reach the end of the text: "42px" stops at 2 of 4 characters and gives 0, as
  // do an empty text and one with a sign.
  return digits > 0 && pos == text.length() ? uint32_t(value) : 0;
}

RgbColour Node::getColour(int32_t key) { return parseColourHex(getAttr(key)); }

int Node::getIntArray(int32_t key, int32_t* values, int n) {
  // Tested before the cast to size_t, which would turn a negative n into a huge limit. Places of
  // `values` past the returned count keep what they held.
  if (n <= 0) return 0;
  std::vector<int> read = intsFromText(getAttr(key), size_t(n));
  std::copy(read.begin(), read.end(), values);
  return int(read.size());
}

std::vector<int32_t> Node::getIntList(int32_t key) {
  // Answered from the numbers being edited, so that reading the list between edits does not write
  // it out as text and end the run.
  if (key == Key::ch && editedChildren)
    return std::vector<int32_t>(editedChildren->begin(), editedChildren->end());
  if (key == Key::ch) flushChildList();
  // The quick path for a list in the usual form. Blanks, signs, empty items and a key missing from
  // the header go on to getAttr, which also looks at the project's value.
  if (std::optional<std::string_view> value = loadedHeader().value(key))
    if (auto list = plainIntList(*value)) return *std::move(list);
  std::vector<int> read = intsFromText(getAttr(key));
  return std::vector<int32_t>(read.begin(), read.end());
}

void Node::setAttr(int32_t key, const wxString& value) {
  // Pending child edits give way to the new value; kept, they would overwrite it at the next
  // flush.
  if (key == Key::ch) editedChildren.reset();
  loadedHeader().set(key, headerValueBytes(value));
  state |= HeaderChanged;
  headerChanged();
}

void Node::setColour(int32_t key, const RgbColour& colour) { setAttr(key, colourHex(colour)); }

void Node::setInt(int32_t key, int32_t n) { setAttr(key, textFromInt(n)); }

void Node::setIntList(int32_t key, const std::vector<int32_t>& list) {
  setAttr(key, textFromInts(list.data(), int(list.size())));
}

void Node::removeAttr(int32_t key) {
  if (key == Key::ch) editedChildren.reset();
  // Removing an absent key leaves state and version alone, so it causes no save.
  if (loadedHeader().erase(key) > 0) {
    state |= HeaderChanged;
    headerChanged();
  }
}

uint32_t Node::getSize() { return getULong(Key::sz); }
int32_t Node::getParent() { return getInt(Key::p); }
void Node::setMime(const wxString& type) { setAttr(Key::m, type); }
void Node::setParent(int32_t id) { setAttr(Key::p, textFromInt(id)); }

// ---------------------------------------------------------------- bodies

const std::string* Node::readableBody() {
  // A false from readBody means the body could not be read. True with bodyData still absent means
  // there is nothing stored, which reads as an empty body. The pointer holds until the body is
  // freed or replaced.
  if (!bodyData && !owner->readBody(this)) return nullptr;
  if (!bodyData) bodyData.emplace();
  return &*bodyData;
}

const std::string& Node::body() {
  static const std::string none;
  const std::string* bytes = readableBody();
  return bytes ? *bytes : none;
}

// Needs the new body in bodyData already, as its length is taken from there. The setAttr calls
// mark the header changed too, so a new body sets both change flags.
void Node::bodyReplaced() {
  bodyVersion = newBodyVersion();
  owner->plainTexts.drop(id);
  // A body given by the user replaces a damaged stored one at the next save.
  bodyUnreadable = false;
  bodyLength = int32_t(bodyData->size());
  state |= BodyChanged;
  setAttr(Key::sz, wxString::Format("%d", bodyLength));
  setAttr(Key::s, utcNowText());
}

void Node::setBodyBytes(const std::string& bytes) {
  bodyData = bytes;
  bodyReplaced();
}

void Node::setBodyText(const wxString& text) {
  size_t end = text.find(wxUniChar(0));
  bodyData = encodeUtf8(end == wxString::npos ? text : text.Left(end));
  bodyReplaced();
}

void Node::setBodyBuffer(const void* bytes, size_t length) {
  bodyData = std::string(static_cast<const char*>(bytes), length);
  bodyReplaced();
}

void Node::setObjectData(std::string&& bytes, const wxString& fileName) {
  bodyData = std::move(bytes);
  setAttr(Key::m, mimeTypeOfFile(fileName));
  setAttr(Key::fname, fileName);
  setAttr(Key::ref, "1");
  bodyReplaced();
}

bool Node::setBodyFromFile(const wxString& path) {
  std::string bytes;
  // Read into a local string first, so that a failure leaves the old body and properties in place.
  if (!readWholeFile(path, bytes)) return false;
  bodyData = std::move(bytes);
  setAttr(Key::m, mimeTypeOfFile(path));
  setAttr(Key::fname, wxFileName(path).GetFullName());
  setAttr(Key::ref, "1");
  bodyReplaced();
  return true;
}

void Node::releaseBody() {
  // Such a body exists in memory alone; freeing it would lose it before it is saved.
  if (state & (BodyChanged | New)) return;
  freeBody();
}

void Node::dropBody() {
  // The stored bytes may differ from the ones dropped here, so text kept for the old version must
  // not match any more.
  bodyVersion = newBodyVersion();
  owner->plainTexts.drop(id);
  freeBody();
  state &= uint8_t(~BodyChanged);
}

void Node::clearBody() {
  bodyVersion = newBodyVersion();
  owner->plainTexts.drop(id);
  bodyData.emplace();
  bodyLength = 0;
  bodyUnreadable = false;
  // The empty body replaces the stored one at the next save.
  state |= BodyChanged;
  // "sz" is written when it is not 0 already, so emptying an empty body leaves the header
  // unchanged. Unlike bodyReplaced, this does not touch "s".
  if (getSize() != 0) setAttr(Key::sz, "0");
}

// The version stays: freeing is not a change of the body, and text kept for a released body still
// matches.
void Node::freeBody() {
  bodyData.reset();
  bodyLength = 0;
}

static void noBreakSpacesToBlanks(wxString& text) { text.Replace(wxString(wxUniChar(0xA0)), " "); }

wxString Node::bodyText() {
  const std::string& bytes = body();
  wxString text = decodeUtf8Lossy(bytes);
  noBreakSpacesToBlanks(text);
  // Comes after the decoding, since `bytes` refers to the body that this may free.
  releaseBody();
  return text;
}

wxString Node::plainText() { return decodeUtf8Lossy(plainTextBytes()); }

// U+00A0 (C2 A0) as a blank; C2 always begins a character, so no other text changes.
static void noBreakSpaceBytesToBlanks(std::string& text) {
  // Closes the gaps in place; `out` never passes `in`. For the four bytes "a", C2, A0, "b" both
  // start at 1, the pair becomes one blank (out 2, in 3), "b" moves to 2, and the text is cut to 3
  // bytes.
  size_t out = text.find("\xC2\xA0");
  if (out == std::string::npos) return;
  for (size_t in = out; in < text.size();) {
    if (text[in] == '\xC2' && in + 1 < text.size() && text[in + 1] == '\xA0') {
      text[out++] = ' ';
      in += 2;
    } else {
      text[out++] = text[in++];
    }
  }
  text.resize(out);
}

namespace PlainKind {
enum : uint8_t {
  none = 0,     // a link node: no text
  text = 1,     // a plain-text page, as it is
  html = 2,     // HTML converted
  outline = 3,  // HTML of an outline page converted
};
}  // namespace PlainKind

uint8_t Node::plainTextKind() {
  // The order decides: a "text/plain" page gives its text even when it has a url, and "ol" counts
  // only for a page that is neither.
  if (getAttr(Key::m) == "text/plain") return PlainKind::text;
  if (!getAttr(Key::url).empty()) return PlainKind::none;
  return getAttr(Key::ol).empty() ? PlainKind::html : PlainKind::outline;
}

bool Node::convertBody(uint8_t kind, std::string& out) {
  // `out` may be a scratch string still holding another node's text, which a link node would
  // otherwise seem to have.
  out.clear();
  if (kind == PlainKind::none) return true;
  const std::string& bytes = body();
  bool whole = !bodyUnreadable;
  if (kind == PlainKind::text) {
    out = bytes;
    noBreakSpaceBytesToBlanks(out);
  } else {
    HtmlToPlain converter(kind == PlainKind::outline);
    converter.result.reserve(bytes.size());  // the text is mostly shorter than its HTML
    converter.parse(bytes);
    out = std::move(converter.result);
  }
  releaseBody();
  return whole;
}

std::string Node::plainTextBytes() {
  std::string text;
  convertBody(plainTextKind(), text);
  return text;
}

std::string_view Node::searchText(std::string& scratch) {
  uint8_t kind = plainTextKind();
  if (kind == PlainKind::none) return {};
  // An external file can change on disk without a new body version.
  bool keepable = getAttr(Key::editable).empty();
  PlainTextCache& kept = owner->plainTexts;
  if (keepable) {
    // The kind is part of the lookup because "m", "url" and "ol" can change without a new body
    // version.
    if (const std::string* text = kept.find(id, bodyVersion, kind)) return *text;
  }
  // Taken before the conversion, so that the text is not filed under a version later than the
  // bytes it was made from.
  uint64_t version = bodyVersion;
  if (convertBody(kind, scratch) && keepable) {
    // When the cache gives back no kept text, the caller gets the view of `scratch` below.
    if (const std::string* text = kept.keep(id, version, kind, scratch)) return *text;
  }
  return scratch;
}

// ---------------------------------------------------------------- tree links

void Node::flushChildList() {
  // Sets no HeaderChanged, as editChildren has set it with each edit.
  if (!editedChildren) return;
  std::vector<int32_t> list(editedChildren->begin(), editedChildren->end());
  editedChildren.reset();
  loadedHeader().set(Key::ch, headerValueBytes(textFromInts(list.data(), int(list.size()))));
  headerChanged();
}

int32_t Node::editChildren(int32_t child, int op, int32_t other) {
  if (!editedChildren) {
    // The first edit of a run reads the stored list; the following ones find the deque in place.
    std::vector<int32_t> stored = getIntList(Key::ch);
    editedChildren = std::make_unique<std::deque<int32_t>>(stored.begin(), stored.end());
  }
  std::deque<int32_t>& list = *editedChildren;
  // Only the operations that name a place look for it: adding at either end
  // is the common edit of a long list (a new child, a paste) and stays cheap.
  switch (op) {
    case ChildEdit::insertFirst: list.push_front(child); break;
    case ChildEdit::append: list.push_back(child); break;
    case ChildEdit::moveUp: {
      auto at = std::find(list.begin(), list.end(), child);
      // An id that is absent or already first stays as it is, and so does the list.
      if (at != list.end() && at != list.begin()) std::iter_swap(at, at - 1);
      break;
    }
    case ChildEdit::moveDown: {
      auto at = std::find(list.begin(), list.end(), child);
      if (at != list.end() && at + 1 != list.end()) std::iter_swap(at, at + 1);
      break;
    }
    // An absent `other` makes find return the end, so the child goes last. insertAfter differs:
    // without `other` it inserts nothing.
    case ChildEdit::insertBefore: list.insert(std::find(list.begin(), list.end(), other), child); break;
    case ChildEdit::insertAfter: {
      auto after = std::find(list.begin(), list.end(), other);
      if (after != list.end()) list.insert(after + 1, child);
      break;
    }
    case ChildEdit::remove: {
      auto at = std::find(list.begin(), list.end(), child);
      if (at != list.end()) list.erase(at);
      break;
    }
    default: break;
  }
  loadedHeader();
  // Set whatever the operation did, even when the list came out the same.
  state |= HeaderChanged;
  return int32_t(list.size());
}
