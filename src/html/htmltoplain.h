// HTML to indented plain text, for search and the plain-text export.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "html/htmlparser.h"

// One open block that indents or numbers the lines inside it.
struct BlockLevel {
  std::string tag;  // "node", "body", "ol", "ul", "li", "dd" or "blockquote"
  int32_t number;   // "ol": its next item number; "node"/"body": divDepth after their div opened; else 0
  int32_t indent;   // spaces added before every line inside
};

// Renders one HTML body as plain text: paragraphs and breaks as lines,
// numbered and bulleted list items, indented definition and quotation blocks,
// table cells between bars, rules as hyphens; on outline pages every outline
// node is a bullet line with its body indented below it.
// Usage: HtmlToPlain conv(outliner); conv.parse(body); use conv.result.
// One object converts one body.
class HtmlToPlain : public HtmlParser {
 public:
  // An empty converter; `outlinerMode` for outline pages (node "ol" attribute set).
  explicit HtmlToPlain(bool outlinerMode);

  void startTag(std::string_view name, const HtmlAttributes& attributes) override;
  void emptyTag(std::string_view name, const HtmlAttributes& attributes) override;
  void endTag(std::string_view name) override;
  void text(std::string_view text) override;

  // Lines deeper than this many columns are indented by this many only, so
  // that deeply nested (or never closed) blocks cannot blow the text up
  // quadratically.
  static constexpr int32_t maxIndent = 200;

 private:
  std::vector<BlockLevel> levels;
  int32_t divDepth = 0;
  bool pendingBreak = false;  // a line break is owed before the next text
  bool atLineStart = true;    // nothing written on the current line yet
  bool outlinerMode;

 public:
  // The plain text (UTF-8); read it after parse.
  std::string result;

 private:
  int64_t indentTotal = 0;  // sum of `indent` over `levels`, kept up to date

  void pushLevel(const char* tag, int32_t number, int32_t indent);
  void popLevel();
  void appendIndentString();
  void startBlock();
  void flushPendingBreak();
};
