// One fuzz input for the tag reader and both link passes: the first byte
// chooses the documents (bit 0 one document, bit 1 a new destination, bit 2
// an images folder, bit 3 absolute export links), the rest is page HTML.
// Shared by the libFuzzer target and the ctest replay of the kept corpus and
// crashers.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/strutil.h"
#include "html/htmlparser.h"
#include "html/linkify.h"
#include "html/linkrewrite.h"
#include "html/pastefilter.h"
#include "testsupport/links.h"

// Breaks of the passes' promises abort, so the fuzzer reports them as crashes.
#define LINK_FUZZ_CHECK(condition)  \
  do {                              \
    if (!(condition)) std::abort(); \
  } while (0)

inline void feedLinkBytes(const uint8_t* data, size_t size) {
  if (size == 0) return;
  const uint8_t flags = data[0];
  const std::string html(reinterpret_cast<const char*>(data + 1), size - 1);
  const char* begin = html.data();
  const char* end = begin + html.size();

  // The tag reader stays inside the input and ends a tag only after its ">".
  for (const char* p = begin; p < end; ++p) {
    if (*p != '<') continue;
    std::string name;
    TagAttributes attributes;
    const char* after = parseTag(p + 1, end, name, attributes);
    LINK_FUZZ_CHECK(after > p && after <= end);
    LINK_FUZZ_CHECK(after == end || after[-1] == '>');
  }

  MemoryLinkCopy copy;
  copy.same = flags & 1;
  copy.destinationNew = flags & 2;
  for (int32_t id = 1; id < 64; id += 3) copy.sourceObjects[id] = "object";
  IdMap nodeMap, objectMap;
  for (int32_t id = 1; id < 64; id += 2) nodeMap.add(id, id + 1000);
  std::string out;
  rewriteLinksBetweenDocuments(begin, end, nodeMap, objectMap, copy, out);
  // Every object copied is in the map once, under the id it was copied from.
  LINK_FUZZ_CHECK(objectMap.pairs().size() == copy.copied.size());
  for (const auto& c : copy.copied) LINK_FUZZ_CHECK(objectMap.find(c.sourceId) == c.id);
  if (copy.same) {
    // Rebuilt tags read back as they were written: a second pass changes nothing.
    std::string again;
    rewriteLinksBetweenDocuments(out.data(), out.data() + out.size(), nodeMap, objectMap, copy, again);
    LINK_FUZZ_CHECK(again == out);
  }

  MemoryLinkExport exported;
  exported.objects = {{4, {"image/png", "png"}}, {7, {"application/pdf", std::string("\0\1", 2)}}};
  const bool savedAbsolute = exportLinksAbsolute;
  exportLinksAbsolute = flags & 8;
  std::vector<int32_t> imageIds;
  std::vector<std::string> assetPaths;
  const std::optional<std::string> folder = flags & 4 ? std::optional<std::string>("images") : std::nullopt;
  const std::string rewritten = rewriteLinksForExport(begin, end, folder, exported, imageIds, assetPaths);
  // The export's pass of both steps writes and collects what the rewrite
  // and then the filter do.
  std::vector<int32_t> onePassIds;
  std::vector<std::string> onePassPaths;
  std::string onePass;
  appendExportedBody(begin, end, folder, exported, onePassIds, onePassPaths, onePass);
  LINK_FUZZ_CHECK(onePass == sanitizePastedHtml(rewritten));
  LINK_FUZZ_CHECK(onePassIds == imageIds && onePassPaths == assetPaths);
  exportLinksAbsolute = savedAbsolute;
  // Assets are the installation's page files: never an absolute path, one
  // with a ".." step, or one outside "html/" and "icons/".
  for (const std::string& path : assetPaths) {
    LINK_FUZZ_CHECK(!path.empty() && !isAbsolutePath(path));
    LINK_FUZZ_CHECK(path.rfind("html/", 0) == 0 || path.rfind("icons/", 0) == 0);
    for (size_t i = 0; i < path.size(); ++i)
      if (path.compare(i, 2, "..") == 0)
        LINK_FUZZ_CHECK(!((i == 0 || path[i - 1] == '/' || path[i - 1] == '\\') &&
                          (i + 2 == path.size() || path[i + 2] == '/' || path[i + 2] == '\\')));
  }
  for (size_t i = 0; i < imageIds.size(); ++i)
    for (size_t j = i + 1; j < imageIds.size(); ++j) LINK_FUZZ_CHECK(imageIds[i] != imageIds[j]);
}
