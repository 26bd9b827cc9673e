/*
 * Writes node page addresses and reads them back in layers. A whole address is first checked for
 * its fixed start, its port digits and "/doc/"; what follows is then cut into serial, group and
 * rest, and parseNodePageUrl goes on to turn the parts into numbers. The splitters copy nothing:
 * the parts they return are views into the caller's text, which must outlive them.
 */
#include "core/nodepageaddress.h"

#include <climits>

namespace {

constexpr std::string_view localHost = "http://localhost:";

// The part from `at` to the first "/" after at least one character, and the
// position after that "/"; none when there is no such "/".
std::optional<std::string_view> segment(std::string_view text, size_t& at) {
  // The search starts one past `at`, so a slash at `at` itself becomes the part's first character:
  // "/7/42" gives "/7" and moves `at` to 3. On failure `at` stays where it was.
  if (at + 1 >= text.size()) return std::nullopt;
  const size_t slash = text.find('/', at + 1);
  if (slash == std::string_view::npos) return std::nullopt;
  std::string_view part = text.substr(at, slash - at);
  at = slash + 1;
  return part;
}

}  // namespace

wxString nodePageFolderUrl(unsigned port, long serial, long group) {
  return wxString::Format("http://localhost:%u/doc/%ld/%ld/", port, serial, group);
}

wxString nodePageUrl(unsigned port, long serial, long group, long node) {
  return nodePageFolderUrl(port, serial, group) + wxString::Format("%ld", node);
}

std::optional<NodePageFolder> splitNodePageFolder(std::string_view rest) {
  size_t at = 0;
  const auto serial = segment(rest, at);
  if (!serial) return std::nullopt;
  const auto group = segment(rest, at);
  if (!group) return std::nullopt;
  return NodePageFolder{*serial, *group, at};
}

std::optional<NodePagePath> splitNodePagePath(std::string_view rest) {
  const auto folder = splitNodePageFolder(rest);
  if (!folder || folder->restAt >= rest.size()) return std::nullopt;
  return NodePagePath{folder->serial, folder->group, rest.substr(folder->restAt)};
}

std::optional<NodePageFolderUrl> splitNodePageFolderUrl(std::string_view url) {
  if (url.substr(0, localHost.size()) != localHost) return std::nullopt;
  size_t at = localHost.size();
  while (at < url.size() && url[at] >= '0' && url[at] <= '9') ++at;
  if (at == localHost.size() || url.substr(at, kNodePagePath.size()) != kNodePagePath) return std::nullopt;
  const size_t pathAt = at + kNodePagePath.size();
  auto folder = splitNodePageFolder(url.substr(pathAt));
  if (!folder) return std::nullopt;
  folder->restAt += pathAt;
  return NodePageFolderUrl{url.substr(localHost.size(), at - localHost.size()), *folder};
}

std::optional<NodePageUrl> splitNodePageUrl(std::string_view url) {
  const auto page = splitNodePageFolderUrl(url);
  if (!page || page->folder.restAt >= url.size()) return std::nullopt;
  return NodePageUrl{page->port,
                     NodePagePath{page->folder.serial, page->folder.group, url.substr(page->folder.restAt)}};
}

std::optional<int32_t> leadingNodePageNumber(std::string_view part) {
  int64_t value = 0;
  for (char c : part) {
    if (c < '0' || c > '9') break;
    // value is at most INT32_MAX before each step, so one more digit cannot overflow 64 bits.
    value = value * 10 + (c - '0');
    // Past the range of ids it names nothing (it once wrapped round to a real id).
    if (value > INT32_MAX) return std::nullopt;
  }
  return int32_t(value);
}

int32_t nodePageNumber(std::string_view part) { return leadingNodePageNumber(part).value_or(0); }

bool isWholeNodePageNumber(std::string_view part) {
  // The length is not limited, so a number that passes here may still be out of range for
  // leadingNodePageNumber.
  return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
}

std::optional<NodePageAddress> parseNodePageUrl(const wxString& url) {
  // Kept in a local because the parts of `address` are views into it.
  const std::string text = url.utf8_string();
  const auto address = splitNodePageUrl(text);
  if (!address) return std::nullopt;
  const auto serial = leadingNodePageNumber(address->path.serial);
  const auto group = leadingNodePageNumber(address->path.group);
  const auto node = leadingNodePageNumber(address->path.node);
  // A part without digits reads as 0 and passes; only a number out of range rejects the address.
  if (!serial || !group || !node) return std::nullopt;
  return NodePageAddress{*serial, *group, *node};
}
