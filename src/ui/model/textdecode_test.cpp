#include "ui/model/textdecode.h"

#include <gtest/gtest.h>

#include "testsupport/command.h"

namespace {

// The same text written by iconv in each encoding reads back the same.
TEST(TextDecode, FilesWrittenByIconv) {
  const std::string text = "<p>Grüße, café & 日本 😀</p>\n";
  const std::string latin1Text = "<p>Grüße, café</p>\n";
  struct Case {
    const char* encoding;
    const std::string* source;
    const char* mark;  // a byte-order mark put in front, when iconv writes none
  } cases[] = {
      {"UTF-8", &text, ""},
      {"UTF-16LE", &text, "\xFF\xFE"},
      {"UTF-16BE", &text, "\xFE\xFF"},
      {"UTF-16", &text, ""},
      {"UTF-32", &text, ""},
      {"UTF-32BE", &text, ""},
      {"ISO-8859-1", &latin1Text, ""},
  };
  for (const Case& c : cases) {
    CommandResult converted = runCommand({"iconv", "-f", "UTF-8", "-t", c.encoding}, *c.source);
    ASSERT_EQ(converted.exitCode, 0) << c.encoding << converted.err;
    std::string bytes = std::string(c.mark) + converted.out;
    if (std::string(c.encoding) == "UTF-32BE") bytes = std::string("\0\0\xFE\xFF", 4) + bytes;
    EXPECT_EQ(decodeTextBytes(bytes).utf8_string(), *c.source) << c.encoding;
  }
  EXPECT_EQ(decodeTextBytes("\xEF\xBB\xBF" + text).utf8_string(), text);
}

TEST(TextDecode, BrokenUnitsBecomeReplacementCharacters) {
  EXPECT_EQ(decodeTextBytes(std::string("\xFF\xFE"
                                        "a\0\x00\xD8",
                                        6))
                .utf8_string(),
            "a\xEF\xBF\xBD");
  EXPECT_EQ(decodeTextBytes(std::string("\xFF\xFE"
                                        "a\0b",
                                        5))
                .utf8_string(),
            "a\xEF\xBF\xBD");
  EXPECT_EQ(decodeTextBytes("\xEF\xBB\xBF"
                            "a\xFF")
                .utf8_string(),
            "a\xEF\xBF\xBD");
  EXPECT_EQ(decodeTextBytes("").utf8_string(), "");
}

}  // namespace
