// What a save reads back, by node type and outliner mode.
#include "page/model/savedecision.h"

#include <gtest/gtest.h>

namespace {

TEST(ArticleSource, ByTypeAndMode) {
  struct Case {
    const char* mime;
    const char* mode;
    bool ok, plain, hoisted;
    const char* element;
    const char* fallback;
  } cases[] = {
      {"text/plain", "", true, true, false, "text", ""},
      {"text/plain", "H", true, true, false, "text", ""},
      {"text/html", "", true, false, false, "text", ""},
      {"text/html", "X", true, false, false, "text", ""},
      // The article of both outliner modes that put it into "_esc_" is read back from there.
      {"text/html", "H", true, false, true, "_esc_", "text"},
      {"text/html", "2", true, false, true, "_esc_", "text"},
      {"image/png", "", false, false, false, "", ""},
  };
  for (const auto& c : cases) {
    ArticleSource s;
    ASSERT_EQ(articleSourceFor(c.mime, c.mode, s), c.ok) << c.mime << " " << c.mode;
    EXPECT_EQ(s.plainText, c.plain) << c.mime << " " << c.mode;
    EXPECT_EQ(s.hoisted, c.hoisted) << c.mime << " " << c.mode;
    EXPECT_EQ(s.element, c.element) << c.mime << " " << c.mode;
    EXPECT_EQ(s.fallbackElement, c.fallback) << c.mime << " " << c.mode;
  }
}

}  // namespace
