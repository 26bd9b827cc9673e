/*
 * Turns the tokenizer's callbacks into plain text, appended to result as they arrive. Start tags
 * such as "p" or "li" break the line at once unless atLineStart is set, while "br" and most block
 * ends only owe a break, which the next text writes; one still owed when input ends never appears.
 * Open blocks form a stack whose summed indents give new lines their leading spaces.
 */
#include "html/htmltoplain.h"

#include <algorithm>
#include <cstdio>

namespace {

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Must match the non-div tags for which startTag pushes a level, since endTag pops one for each.
bool isBlockTag(std::string_view name) { return isOneOf(name, {"ol", "ul", "li", "dd", "blockquote"}); }

bool isParagraphTag(std::string_view name) {
  return isOneOf(name, {"p", "pre", "h1", "h2", "h3", "h4", "h5", "h6", "tr", "dt"});
}

bool hasPair(const HtmlAttributes& attributes, std::string_view name, std::string_view value) {
  for (const auto& [n, v] : attributes)
    if (n == name && v == value) return true;
  return false;
}

}  // namespace

HtmlToPlain::HtmlToPlain(bool outlinerMode) : outlinerMode(outlinerMode) {}

void HtmlToPlain::pushLevel(const char* tag, int32_t number, int32_t indent) {
  levels.push_back(BlockLevel{tag, number, indent});
  indentTotal += indent;
}

void HtmlToPlain::popLevel() {
  if (levels.empty()) return;
  indentTotal -= levels.back().indent;
  levels.pop_back();
}

void HtmlToPlain::appendIndentString() {
  result.append(static_cast<size_t>(std::min<int64_t>(indentTotal, maxIndent)), ' ');
}

void HtmlToPlain::startBlock() {
  if (!atLineStart) {
    result += '\n';
    appendIndentString();
    atLineStart = true;
  }
  // The break above also settles an owed one, so "</p><p>" gives one line feed, not two.
  pendingBreak = false;
}

void HtmlToPlain::flushPendingBreak() {
  if (!pendingBreak) return;
  result += '\n';
  appendIndentString();
  pendingBreak = false;
  atLineStart = true;
}

void HtmlToPlain::text(std::string_view s) {
  flushPendingBreak();
  result.append(s);
  atLineStart = false;
}

void HtmlToPlain::startTag(std::string_view name, const HtmlAttributes& attributes) {
  if (name == "div") {
    startBlock();
    ++divDepth;
    if (outlinerMode && hasPair(attributes, "class", "_node_")) {
      result += "* ";
      // divDepth already counts this div, and endTag compares before lowering it, so a plain div
      // at depth 3 inside a body at depth 2 pops nothing.
      pushLevel("node", divDepth, 2);
    } else if (outlinerMode && hasPair(attributes, "class", "_body_")) {
      pushLevel("body", divDepth, 0);
    }
  } else if (name == "br") {
    if (pendingBreak) {
      result += '\n';
      // Keeps the blank line: a block start after "a<br><br>" still adds its own break.
      atLineStart = false;
    }
    pendingBreak = true;
  } else if (isParagraphTag(name)) {
    startBlock();
  } else if (name == "hr") {
    startBlock();
    result += "----------";
    pendingBreak = true;
  } else if (name == "td" || name == "th") {  // a header cell is a cell
    result += " | ";
    pendingBreak = false;
    atLineStart = false;
  } else if (name == "ol") {
    pushLevel("ol", 1, 0);
  } else if (name == "ul") {
    pushLevel("ul", 0, 0);
  } else if (name == "li") {
    startBlock();
    if (!levels.empty() && levels.back().tag == "ol") {
      char number[16];
      std::snprintf(number, sizeof number, "%3d ", static_cast<int>(levels.back().number));
      result += number;
      // Counted before the push below, which makes "li" the top level.
      ++levels.back().number;
    } else {
      result += "  * ";
    }
    // Four columns is the marker's width, so later lines align with the item's text.
    pushLevel("li", 0, 4);
  } else if (name == "dd" || name == "blockquote") {
    startBlock();
    result += "    ";
    pushLevel(name == "dd" ? "dd" : "blockquote", 0, 4);
  }
}

// '<br />' still breaks the line, because the tokenizer reports it through startTag.
void HtmlToPlain::emptyTag(std::string_view, const HtmlAttributes&) {}

void HtmlToPlain::endTag(std::string_view name) {
  if (name == "div") {
    // On outline pages the div that opened the top node or body closes it.
    if (outlinerMode && !levels.empty() && levels.back().number == divDepth) popLevel();
    --divDepth;
    pendingBreak = true;
  } else if (name == "tr") {
    if (!atLineStart) {
      result += " |";
      pendingBreak = true;
    }
  } else if (isBlockTag(name)) {
    popLevel();
    pendingBreak = true;
  } else if (isParagraphTag(name)) {
    pendingBreak = true;
  }
}
