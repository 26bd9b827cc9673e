#include "page/model/customstyles.h"

#include <cstdio>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include "core/folders.h"
#include "core/inifile.h"
#include "core/utf8text.h"

const char* const styleSheetFiles[2] = {"html/customstyles.css", "html/export.css"};

namespace {

bool isSpace(wxUniChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

wxString trimmed(const wxString& text) {
  size_t begin = 0, end = text.length();
  while (begin < end && isSpace(text[begin])) ++begin;
  while (end > begin && isSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// The end of the comment that starts at i ("/*"): past its "*/", or the end
// of the text for one left open.
size_t skipComment(const wxString& text, size_t i) {
  const size_t end = text.find("*/", i + 2);
  return end == wxString::npos ? text.length() : end + 2;
}

// Past the string that starts with the quote at i: its closing quote, or the
// line break or end of text that ends an unclosed one (as CSS ends it).
size_t skipString(const wxString& text, size_t i) {
  const wxUniChar quote = text[i];
  const size_t n = text.length();
  for (++i; i < n; ++i) {
    const wxUniChar c = text[i];
    if (c == '\\') {
      ++i;
    } else if (c == quote) {
      return i + 1;
    } else if (c == '\n') {
      return i;
    }
  }
  return n;
}

bool isNameChar(wxUniChar c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c >= 0x80;
}

// At i an unquoted url( value begins: "url(" (any case) not inside a longer
// name, and its first non-blank character is no quote (a quoted one is a
// string, which skipString handles).
size_t unquotedUrlEnd(const wxString& text, size_t i) {
  const size_t n = text.length();
  if (i + 4 > n || text.substr(i, 4).Lower() != "url(") return 0;
  if (i > 0 && isNameChar(text[i - 1])) return 0;
  size_t j = i + 4;
  while (j < n && isSpace(text[j])) ++j;
  if (j < n && (text[j] == '"' || text[j] == '\'')) return 0;
  const size_t close = text.find(')', j);
  return close == wxString::npos ? n : close + 1;
}

// The next of "{", "}" and ";" at or after i that stands outside comments,
// strings, escapes and url(...) values; the text's length when none.
size_t findDelimiter(const wxString& text, size_t i) {
  const size_t n = text.length();
  while (i < n) {
    const wxUniChar c = text[i];
    if (c == '\\') {
      i += 2;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      i = skipComment(text, i);
    } else if (c == '"' || c == '\'') {
      i = skipString(text, i);
    } else if (size_t end = (c == 'u' || c == 'U') ? unquotedUrlEnd(text, i) : 0) {
      i = end;
    } else if (c == '{' || c == '}' || c == ';') {
      return i;
    } else {
      ++i;
    }
  }
  return n;
}

// The "}" that closes the block whose "{" is just before i; the text's
// length for a block left open.
size_t findBlockEnd(const wxString& text, size_t i) {
  int depth = 1;
  for (size_t n = text.length(); (i = findDelimiter(text, i)) < n; ++i) {
    if (text[i] == '{') ++depth;
    if (text[i] == '}' && --depth == 0) return i;
  }
  return text.length();
}

// The first character after the white space and comments that lead the
// text; the text's length when there is none.
size_t firstSignificant(const wxString& text) {
  const size_t n = text.length();
  size_t i = 0;
  while (i < n) {
    if (isSpace(text[i]))
      ++i;
    else if (text[i] == '/' && i + 1 < n && text[i + 1] == '*')
      i = skipComment(text, i);
    else
      break;
  }
  return i;
}

bool isCommentOnly(const wxString& text) { return !text.empty() && firstSignificant(text) == text.length(); }

// The lines of an at-rule's block, blanks at their ends and empty lines dropped.
std::vector<wxString> blockLines(const wxString& inner) {
  std::vector<wxString> lines;
  const wxString text = trimmed(inner);
  size_t start = 0;
  while (start <= text.length()) {
    size_t end = text.find('\n', start);
    if (end == wxString::npos) end = text.length();
    wxString line = text.substr(start, end - start);
    while (!line.empty() && isSpace(line.Last())) line.RemoveLast();
    if (!trimmed(line).empty()) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// An at-rule with a block: its lines. A second block under the same prelude
// (two "@font-face" rules) follows the first as a block of its own.
void addAtRuleBlock(CustomStyleMap& sheet, const wxString& prelude, const wxString& inner) {
  std::vector<wxString>& lines = sheet[prelude];
  if (!lines.empty()) {
    lines.push_back("}");
    lines.push_back(prelude + " {");
  }
  for (wxString& line : blockLines(inner)) lines.push_back(std::move(line));
}

}  // namespace

bool isAtRuleKey(const wxString& key) {
  const size_t i = firstSignificant(key);
  return i < key.length() && key[i] == '@';
}

void parseCustomStyles(CustomStyleMap& sheet, const wxString& text) {
  const size_t n = text.length();
  wxString current;
  bool inBlock = false;
  size_t pos = 0;
  while (pos < n) {
    const size_t at = findDelimiter(text, pos);
    const wxString token = trimmed(text.substr(pos, at - pos));
    if (at >= n) {
      // Text after the last rule: a closing comment is kept, anything else dropped.
      if (!inBlock && isCommentOnly(token)) sheet[token];
      break;
    }
    const wxUniChar delimiter = text[at];
    pos = at + 1;
    if (delimiter == '{') {
      if (!inBlock && isAtRuleKey(token)) {
        const size_t end = findBlockEnd(text, pos);
        addAtRuleBlock(sheet, token, text.substr(pos, end - pos));
        pos = end + 1;
        continue;
      }
      current = token;
      inBlock = true;
      sheet[current];
    } else if (delimiter == ';') {
      if (!inBlock && isAtRuleKey(token))
        sheet[token];  // a statement such as @import
      else
        sheet[current].push_back(token);
    } else {
      if (!token.empty()) sheet[current].push_back(token);
      current.clear();
      inBlock = false;
    }
  }
}

wxString writeCustomStyles(const CustomStyleMap& sheet) {
  enum Kind { statement, rule, block, comment };
  auto kindOf = [](const wxString& selector, const std::vector<wxString>& declarations) {
    if (isAtRuleKey(selector)) return declarations.empty() ? statement : block;
    return declarations.empty() && isCommentOnly(selector) ? comment : rule;
  };
  // The text is made in one buffer of its final size: a large sheet is not
  // copied again at every growth.
  size_t length = 0;
  for (const auto& [selector, declarations] : sheet) {
    length += selector.length() + 4;
    for (const wxString& declaration : declarations) length += declaration.length() + 2;
  }
  wxString out;
  out.reserve(length);
  for (Kind pass : {statement, rule, block, comment}) {
    for (const auto& [selector, declarations] : sheet) {
      if (kindOf(selector, declarations) != pass) continue;
      out += selector;
      switch (pass) {
        case statement: out += wxS(";\n"); break;
        case comment: out += wxS("\n"); break;
        case block:
          out += wxS(" {\n");
          for (const wxString& line : declarations) out.append(line).append(wxS("\n"));
          out += wxS("}\n");
          break;
        case rule:
          out += wxS(" {");
          for (const wxString& declaration : declarations) out.append(declaration).append(wxS("; "));
          out += wxS("}\n");
          break;
      }
    }
  }
  return out;
}

wxString writeCustomStyles(const CustomStyleSet& set, int i) { return writeCustomStyles(set.sheet(i)); }

wxString decodeStyleFile(const std::string& bytes) {
  auto starts = [&](const char* signature, size_t length) {
    return bytes.size() >= length && bytes.compare(0, length, signature, length) == 0;
  };
  auto decodeWith = [&](const wxMBConv& conv, size_t skip) {
    const wxString text(bytes.data() + skip, conv, bytes.size() - skip);
    return text;
  };
  if (starts("\xEF\xBB\xBF", 3)) return decodeUtf8Lossy(bytes.data() + 3, bytes.size() - 3);
  if (starts("\xFF\xFE\0\0", 4)) return decodeWith(wxMBConvUTF32LE(), 4);
  if (starts("\0\0\xFE\xFF", 4)) return decodeWith(wxMBConvUTF32BE(), 4);
  if (starts("\xFF\xFE", 2)) return decodeWith(wxMBConvUTF16LE(), 2);
  if (starts("\xFE\xFF", 2)) return decodeWith(wxMBConvUTF16BE(), 2);
  return decodeUtf8Lossy(bytes);
}

wxString stylePreviewUrl(const wxString& base, const wxString& selector) {
  static const char hex[] = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char c : encodeUtf8(selector)) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      encoded += char(c);
    } else {
      encoded += '%';
      encoded += hex[c >> 4];
      encoded += hex[c & 15];
    }
  }
  return base + "app/stylepreview?stylename=" + wxString::FromAscii(encoded.c_str());
}

// ---------------------------------------------------------------- CustomStyleSet

CustomStyleSet::CustomStyleSet(DocumentStyleSource* document) : document(document) {}

void CustomStyleSet::load(int i) {
  i = index(i);
  if (!sheets[i].empty()) return;
  wxString text;
  if (i == 0) {
    documentUnreadable = document && !document->readStyles(text);
  } else {
    const wxString path = dataFolder + styleSheetFiles[i - 1];
    std::string bytes;
    if (wxFileName::FileExists(path)) {
      if (readWholeFile(path, bytes))
        text = decodeStyleFile(bytes);
      else
        wxLogError("The style sheet %s cannot be read.", path);
    }
  }
  parseCustomStyles(sheets[i], text);
  modified[i] = false;
}

bool CustomStyleSet::save(int i) {
  i = index(i);
  if (!modified[i]) return true;
  const wxString text = writeCustomStyles(sheets[i]);
  if (i == 0) {
    if (!document || documentUnreadable) return false;
    document->writeStyles(text);
    return true;
  }
  // The new sheet is written whole beside the old one and then renamed
  // over it, so the file is never half written.
  const wxString path = dataFolder + styleSheetFiles[i - 1];
  const wxString temporary = path + ".new";
  if (!writeFileSynced(temporary, encodeUtf8(text))) {
    wxLogError("The style sheet %s cannot be written.", path);
    return false;
  }
  if (std::rename(temporary.fn_str(), path.fn_str()) != 0) {
    wxRemoveFile(temporary);
    wxLogError("The style sheet %s cannot be replaced.", path);
    return false;
  }
  syncFolderOf(path);
  return true;
}

void CustomStyleSet::clear(int i) { sheets[index(i)].clear(); }

bool CustomStyleSet::addSelector(int i, const wxString& selector) {
  i = index(i);
  if (sheets[i].count(selector)) return false;
  sheets[i][selector];
  modified[i] = true;
  return true;
}

void CustomStyleSet::removeSelector(int i, const wxString& selector) {
  i = index(i);
  sheets[i].erase(selector);
  modified[i] = true;
}

wxString CustomStyleSet::declarationsText(int i, const wxString& selector) {
  wxString text;
  for (wxString declaration : sheets[index(i)][selector]) {
    // A line break inside a declaration is white space to CSS; shown as a
    // blank so that the lines of the text stay one declaration each.
    declaration.Replace("\r\n", " ");
    declaration.Replace("\n", " ");
    declaration.Replace("\r", " ");
    text << declaration << "\n";
  }
  return text;
}

void CustomStyleSet::setDeclarations(int i, const wxString& selector, const wxString& text) {
  i = index(i);
  std::vector<wxString>& declarations = sheets[i][selector];
  declarations.clear();
  size_t start = 0;
  while (start < text.length()) {
    size_t end = text.find('\n', start);
    if (end == wxString::npos) end = text.length();
    if (end > start) declarations.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  modified[i] = true;
}

std::vector<wxString> CustomStyleSet::classSelectors(int i) const {
  std::vector<wxString> classes;
  for (const auto& entry : sheets[index(i)])
    if (!entry.first.empty() && entry.first[0] == '.') classes.push_back(entry.first);
  return classes;
}
