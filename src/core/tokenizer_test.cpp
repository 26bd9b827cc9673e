#include "core/tokenizer.h"

#include <gtest/gtest.h>

#include <vector>

static std::vector<wxString> tokens(const wxString& source, const wxString& delimiters) {
  Tokenizer t(source, delimiters);
  std::vector<wxString> out;
  while (!t.atEnd()) out.push_back(t.nextToken());
  return out;
}

TEST(Tokenizer, SplitsTrimsAndStopsAtTheEnd) {
  EXPECT_EQ(tokens("a, b ,c", ","), (std::vector<wxString>{"a", "b", "c"}));
  EXPECT_EQ(tokens("a,", ","), (std::vector<wxString>{"a"}));
  EXPECT_EQ(tokens(",,", ","), (std::vector<wxString>{"", ""}));
  EXPECT_EQ(tokens("x=1;y\t=\r\n2", "=;"), (std::vector<wxString>{"x", "1", "y", "2"}));
  EXPECT_TRUE(tokens("", ",").empty());
}

TEST(Tokenizer, ReportsTheDelimiterThatEndedEachToken) {
  wxString source = "k=v;w";
  Tokenizer t(source, "=;");
  EXPECT_EQ(t.nextToken(), "k");
  EXPECT_EQ(t.lastDelimiter, '=');
  EXPECT_EQ(t.nextToken(), "v");
  EXPECT_EQ(t.lastDelimiter, ';');
  EXPECT_EQ(t.nextToken(), "w");
  EXPECT_EQ(t.lastDelimiter, 0);
  EXPECT_TRUE(t.atEnd());
}

TEST(Tokenizer, SkipsCharsAndBlanks) {
  wxString source = " \t\n\rx";
  Tokenizer t(source, ",");
  EXPECT_FALSE(t.skipChar('x'));
  t.skipBlanks();  // a CR is no blank
  EXPECT_TRUE(t.skipChar('\r'));
  EXPECT_TRUE(t.skipChar('x'));
  EXPECT_TRUE(t.atEnd());
  EXPECT_FALSE(t.skipChar('x'));
  EXPECT_TRUE(Tokenizer::isBlank('\t'));
  EXPECT_FALSE(Tokenizer::isBlank('\r'));
}
