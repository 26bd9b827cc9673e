// A small HTML tokenizer: splits HTML into text runs, start tags with
// attributes, self-closed tags and end tags, and hands each to a handler.
// Deliberately not a conforming HTML parser: comments, scripts and document
// types get no special treatment, and tag names are compared byte for byte.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Attributes of one tag in document order, as (name, value) UTF-8 pairs; a
// repeated name gives two pairs.
using HtmlAttributes = std::vector<std::pair<std::string, std::string>>;

class HtmlParser {
 public:
  // Tokenizes the whole of `html` (UTF-8) and calls the handlers below in
  // document order. Input ending inside a tag drops that tag and the rest.
  virtual void parse(std::string_view html);

  // A start tag: `name` is the text up to the first space, `attributes` the
  // double-quoted attributes found after it.
  virtual void startTag(std::string_view name, const HtmlAttributes& attributes) = 0;

  // A tag whose text ends in "/" after its attributes ('<img src="a" />').
  virtual void emptyTag(std::string_view name, const HtmlAttributes& attributes) = 0;

  // An end tag; `name` is trimmed of the spaces around it.
  virtual void endTag(std::string_view name) = 0;

  // A text run between tags: line feeds and no-break spaces made spaces,
  // the five known entities decoded; never collapsed, never trimmed.
  virtual void text(std::string_view text) = 0;

  virtual ~HtmlParser() = default;

 private:
  // Scratch space reused across tags and text runs of one parse.
  HtmlAttributes attributeScratch;
  std::string textScratch;

  void handleTag(std::string_view tagText);
  void handleText(std::string_view run);
};

// Splits attribute text into (name, value) pairs: repeatedly finds
// `\s*([^=]+)\s*=\s*"([^"]*?)"`, each search after the previous match; the
// first failed search ends the list. Names keep spaces before their "=".
HtmlAttributes parseTagAttributes(std::string_view attributeText);

// Decodes "&lt;", "&gt;", "&amp;", "&nbsp;" (a plain space) and "&quot;" in
// one left-to-right pass; every other "&" stays as it is.
std::string decodeHtmlEntities(std::string_view text);

// The attributes of a tag read by parseTag: one value per name (a repeated
// name keeps its last value), in byte order of the names. A sorted vector
// rather than a map: a tag has a few attributes, and the tag passes read
// hundreds of thousands of tags, each into the same object, whose storage
// is kept from tag to tag.
class TagAttributes {
 public:
  using value_type = std::pair<std::string, std::string>;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;

  TagAttributes() = default;
  TagAttributes(std::initializer_list<value_type> pairs);

  iterator begin() { return items.begin(); }
  iterator end() { return items.end(); }
  const_iterator begin() const { return items.begin(); }
  const_iterator end() const { return items.end(); }
  size_t size() const { return items.size(); }
  bool empty() const { return items.empty(); }
  void clear() { items.clear(); }

  // The attribute of exactly that name; end() when there is none.
  iterator find(std::string_view name);
  const_iterator find(std::string_view name) const;
  size_t count(std::string_view name) const { return find(name) == end() ? 0 : 1; }
  // The value of the name, added empty in its place when missing.
  std::string& operator[](std::string_view name);
  iterator erase(iterator it) { return items.erase(it); }
  size_t erase(std::string_view name);

  bool operator==(const TagAttributes& other) const { return items == other.items; }

 private:
  friend const char* parseTag(const char*, const char*, std::string&, TagAttributes&, bool*);
  std::vector<value_type> items;  // sorted by name, names unique
  // parseTag's reading: appended in document order, then put in order.
  void sortRead(bool* repeated);
};

// Reads the start tag that begins at `p`, the byte after its "<", up to `end`:
// the name is the bytes up to the first white space, "/" or ">"; then each
// attribute is a name (up to white space, "/", ">" or "=") with an optional
// "=" and value, which is read whole: double-quoted or single-quoted (a ">"
// or blank inside the quotes belongs to the value) or unquoted (up to white
// space or ">"). A name without a value gets the empty value; white space
// and "/" between attributes are skipped. Values are kept as written,
// entities included. Returns the position after the tag's ">", or `end` when
// the input ends first (an unclosed quote runs to the end). `repeated`, when
// given, tells whether a name came more than once (a browser keeps the
// first value, this map the last).
const char* parseTag(const char* p, const char* end, std::string& name, TagAttributes& attributes,
                     bool* repeated = nullptr);
