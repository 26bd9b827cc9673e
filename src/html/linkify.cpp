#include "html/linkify.h"

#include <cstring>

namespace {

bool startsWithAt(const std::string& text, size_t pos, const char* prefix) {
  size_t n = strlen(prefix);
  return pos + n <= text.size() && text.compare(pos, n, prefix) == 0;
}

// The span as an attribute value: every double quote becomes "&quot;". Other
// markup characters cannot occur, since the text was escaped before.
std::string attributeText(const std::string& span) {
  std::string out;
  out.reserve(span.size());
  for (char c : span) {
    if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

void appendLink(std::string& out, const std::string& span) {
  out += "<a href=\"";
  out += attributeText(span);
  out += "\">";
  out += span;
  out += "</a>";
}

bool isWebStart(const std::string& text, size_t pos) {
  return startsWithAt(text, pos, "http://") || startsWithAt(text, pos, "https://");
}

bool isFileStart(const std::string& text, size_t pos) {
  return startsWithAt(text, pos, "file://") || startsWithAt(text, pos, "ftp://");
}

// First pass: web addresses, copied with the text between them.
std::string linkWebAddresses(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  size_t copied = 0;
  size_t pos = text.find("http");
  while (pos != std::string::npos) {
    if (!isWebStart(text, pos)) {
      pos = text.find("http", pos + 4);
      continue;
    }
    out.append(text, copied, pos - copied);
    size_t end = urlSpanAt(text, pos);
    appendLink(out, text.substr(pos, end - pos));
    copied = end;
    pos = text.find("http", end);
  }
  out.append(text, copied, std::string::npos);
  return out;
}

// Second pass: file and FTP addresses, replaced in place. The anchors of the
// first pass are stepped over whole: an address inside one (a web address
// whose path holds "file://") would otherwise get a link inside the href.
void linkFileAddresses(std::string& text) {
  size_t pos = 0;
  while (pos < text.size()) {
    if (startsWithAt(text, pos, "<a href=\"")) {
      size_t close = text.find("</a>", pos);
      pos = close == std::string::npos ? text.size() : close + 4;
      continue;
    }
    if (text[pos] != 'f' || !isFileStart(text, pos)) {
      ++pos;
      continue;
    }
    size_t end = urlSpanAt(text, pos);
    std::string link;
    appendLink(link, text.substr(pos, end - pos));
    text.replace(pos, end - pos, link);
    pos += link.size();
  }
}

}  // namespace

size_t urlSpanAt(const std::string& text, size_t start) {
  size_t end = text.find("<BR>", start);
  if (end == std::string::npos) end = text.size();
  char delimiter = start > 0 && text[start - 1] == '"' ? '"' : ' ';
  size_t stop = text.find(delimiter, start);
  return stop != std::string::npos && stop < end ? stop : end;
}

std::string linkifyText(const std::string& html) {
  std::string out = linkWebAddresses(html);
  linkFileAddresses(out);
  return out;
}
