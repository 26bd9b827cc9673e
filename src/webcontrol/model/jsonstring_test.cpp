#include <gtest/gtest.h>
#include "webcontrol/model/jsonstring.h"
#include "webcontrol/model/jsonvalue.h"

namespace {

TEST(JsonString, EscapesWhatWouldBreakAScriptAndKeepsTheRest) {
  struct Case {
    wxString in;
    std::string out;
  } cases[] = {
      {"", "\"\""},
      {"plain", "\"plain\""},
      {"a\"b", "\"a\\\"b\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"l1\nl2\r\n\t", "\"l1\\nl2\\r\\n\\t\""},
      {wxString::FromUTF8("\x01\x1f\x7f"), "\"\\u0001\\u001f\\u007f\""},
      {wxString(wchar_t(0x2028)) + wxString(wchar_t(0x2029)), "\"\\u2028\\u2029\""},
      {wxString::FromUTF8("é日本😀"), "\"" + std::string("é日本😀") + "\""},
      {"</script><!--", "\"</script><!--\""},
      {wxString(wchar_t(0xD800)), "\"\\ud800\""},
  };
  for (const Case& c : cases) EXPECT_EQ(jsonString(c.in), c.out) << c.in;
}

TEST(JsonString, Utf8InputWithBadBytesBecomesReplacementCharacters) {
  EXPECT_EQ(jsonStringUtf8("ok\xff"), "\"ok\xEF\xBF\xBD\"");
  EXPECT_EQ(jsonStringUtf8("\xC0\x80"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\"");  // overlong NUL
  // A sequence cut short is one replacement a byte, as the lossy decoder reads it.
  EXPECT_EQ(jsonStringUtf8("\xE6\x97!"), "\"\xEF\xBF\xBD\xEF\xBF\xBD!\"");
  EXPECT_EQ(jsonStringUtf8("\xE2\x80\xA8"), "\"\\u2028\"");
}

TEST(JsonValue, ReadsWhatTheEncoderWrites) {
  wxString text = wxString::FromUTF8("q\"b\\n\nx\u2028é😀") + wxString(wchar_t(1));
  JsonValue v;
  ASSERT_TRUE(parseJson("[" + jsonString(text) + ",1.5,true,null,[]]", v));
  ASSERT_EQ(v.items.size(), 5u);
  EXPECT_EQ(v.at(0).str(), text);
  EXPECT_EQ(v.at(1).number, 1.5);
  EXPECT_TRUE(v.at(2).boolean);
  EXPECT_EQ(v.at(3).type, JsonValue::Null);
  EXPECT_EQ(v.at(4).type, JsonValue::Array);
  EXPECT_EQ(v.at(9).type, JsonValue::Null);
}

TEST(JsonValue, SurrogatePairsJoinAndBadTextIsRefused) {
  JsonValue v;
  ASSERT_TRUE(parseJson("\"\\ud83d\\ude00\"", v));
  EXPECT_EQ(v.text, "😀");
  for (const char* bad : {"", "[1,", "\"open", "[1 2]", "{\"a\":1}", "tru", "[1]x"})
    EXPECT_FALSE(parseJson(bad, v)) << bad;
}

}  // namespace
