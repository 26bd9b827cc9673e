// Text helpers: search, splitting, HTML escaping and path forms.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

// Index of the first occurrence of `pattern` at or after `start`, or -1; an
// empty pattern is never found. Without case sensitivity both sides are
// compared case-folded character by character (foldCase, the same in every
// locale).
int findText(const wxString& text, const wxString& pattern, int start, bool caseSensitive);
// Index of the first of `count` bytes equal to `value`, or -1.
int findByte(const char* bytes, int count, unsigned char value);
// Appends the parts of `text` between separators to `out` and returns how many:
// adjacent separators give empty parts, a final separator adds no empty part,
// an empty text adds nothing.
int splitString(const wxString& text, wxUniChar separator, std::vector<wxString>& out);
// The lines of a text, split at LF, CR LF or CR; a last line without an end
// still counts, a last line break ends no further (empty) line.
std::vector<wxString> textLines(const wxString& text);

// What the HTML escaper writes besides "&" as "&amp;", which it always writes.
// The characters it touches are all ASCII, so UTF-8 bytes and wide text give
// the same result.
enum HtmlEscapeFlags : unsigned {
  kEscapeAngles = 1,  // "<" and ">" as "&lt;" and "&gt;"
  kEscapeQuote = 2,   // the double quote as "&quot;"
  kLineBreaks = 4,    // a line feed as "<br>" (kept as it is without this flag)
  kDropReturns = 8,   // carriage returns left out
  // Text anywhere in a page, attribute values included.
  kEscapeAll = kEscapeAngles | kEscapeQuote,
  // An attribute value between double quotes: "<" and ">" stay.
  kEscapeAttribute = kEscapeQuote,
  // The text of an element (no quotes to end), carriage returns dropped.
  kEscapeElementText = kEscapeAngles | kDropReturns,
};
// Appends `text` to `out` with the characters `flags` names as entities (or
// tags); every other character is copied.
void appendHtmlEscaped(wxString& out, const wxString& text, unsigned flags = kEscapeAll);
// The same over UTF-8 bytes.
void appendHtmlEscaped(std::string& out, std::string_view text, unsigned flags = kEscapeAll);
// The double quote, "&", "<" and ">" as entities; everything else copied.
wxString htmlEscape(const wxString& text, unsigned flags = kEscapeAll);
// Appends plain text to HTML: LF "<BR>", CR dropped, & < > as entities, a
// blank after a blank (or at the start) "&nbsp;"; an `out` still empty at the
// end becomes "<BR>". Quotes are not escaped.
void appendTextAsHtml(const char* bytes, size_t length, std::string& out);

// appendTextAsHtml in pieces, for texts too large to hold whole: the pieces
// appended one after another, then finish(), give exactly the HTML of the
// whole text at once.
class TextAsHtmlWriter {
 public:
  // Nothing written before.
  TextAsHtmlWriter() = default;
  // Goes on after what `out` already holds (its last byte decides a blank).
  explicit TextAsHtmlWriter(const std::string& out);
  // Appends the HTML of the next piece of the text.
  void append(const char* bytes, size_t length, std::string& out);
  // Appends "<BR>" when nothing at all was written.
  void finish(std::string& out) const;

 private:
  bool wroteAny_ = false;
  bool lastBlank_ = false;  // the last byte written is a blank
};
// ASCII case-insensitive (the locale's lower-casing could turn an "I" into
// another letter): does `text` begin with the lower-case `prefix`?
bool startsWithNoCase(const wxString& text, const char* prefix);
bool startsWithNoCase(std::string_view text, std::string_view prefix);  // the same over bytes
// `out` becomes `text` with its ASCII capitals in lower case; its storage is
// reused, so a caller lowering many short names allocates once.
void assignAsciiLowered(std::string& out, std::string_view text);
// Turns every "~./" back into "../".
void restoreParentPathMarker(wxString& path);
void restoreParentPathMarker(std::string& path);
// Replaces every `from` in `text` by `to`, scanning on after each replacement.
void replaceAll(std::string& text, std::string_view from, std::string_view to);

// True for a path that begins with "/" or whose second character is ":" (a
// drive path from a document made on Windows).
bool isAbsolutePath(const wxString& path);
bool isAbsolutePath(const std::string& path);  // the same over UTF-8 bytes
inline bool isAbsolutePath(const char* path) { return isAbsolutePath(std::string(path)); }

// A saved window position that lies off the screen goes back to 0, 0: when x
// is at least displayWidth - 10 or y at least displayHeight - 10, both become 0.
// Windows pass the display size (wxGetDisplaySize) of the screen they use.
void clampToScreen(int& x, int& y, int displayWidth, int displayHeight);
