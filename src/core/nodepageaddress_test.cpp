/*
 * Checks that node page addresses survive being built and read back, and pins down which texts are
 * refused. Two tables run the whole-address splitters over near misses, such as a missing port or
 * an empty serial, and compare the parts as text. The remaining tests cover the step from text to
 * number, above all numbers too large for 32 bits, which must not turn into the id of some other
 * node.
 */
#include "core/nodepageaddress.h"

#include <gtest/gtest.h>

namespace {

TEST(NodePageAddress, BuiltAddressesReadBack) {
  EXPECT_EQ(nodePageUrl(20001, 3, 7, 42), "http://localhost:20001/doc/3/7/42");
  EXPECT_EQ(nodePageFolderUrl(20001, 3, 7) + "5.png", "http://localhost:20001/doc/3/7/5.png");
  // The query ends up in the node part, "9?webwin=true", and reading stops at the "?". The serial
  // is the largest number that is still accepted.
  const auto address = parseNodePageUrl(nodePageUrl(65535, 2147483647, 1, 9) + "?webwin=true");
  ASSERT_TRUE(address);
  EXPECT_EQ(address->serial, 2147483647);
  EXPECT_EQ(address->group, 1);
  EXPECT_EQ(address->node, 9);
}

// The refused rows each break one rule. With "//7/42" the serial becomes "/7" and "42" is left as
// a group without its closing slash; with "1x" the port ends at the "x", where "/doc/" has to
// start.
TEST(NodePageAddress, SplitsOnlyTheServersNodePages) {
  struct Case {
    const char* url;
    bool page;
    const char *port, *serial, *group, *node;
  } cases[] = {
      {"http://localhost:20001/doc/3/7/42", true, "20001", "3", "7", "42"},
      {"http://localhost:1/doc/3/7/42.png#top", true, "1", "3", "7", "42.png#top"},
      {"http://localhost:1/doc/3/7/42/x", true, "1", "3", "7", "42/x"},
      {"http://localhost:1/doc/a/b/c", true, "1", "a", "b", "c"},  // the numbers are the reader's
      {"http://localhost:1/doc//7/42", false, "", "", "", ""},
      {"http://localhost:1/doc/3/7/", false, "", "", "", ""},
      {"http://localhost:1/doc/3/7", false, "", "", "", ""},
      {"http://localhost:/doc/3/7/42", false, "", "", "", ""},
      {"http://localhost:1/file/doc/3/7/42", false, "", "", "", ""},
      {"http://localhost:1x/doc/3/7/42", false, "", "", "", ""},
      {"https://localhost:1/doc/3/7/42", false, "", "", "", ""},
      {"http://example.org/doc/3/7/42", false, "", "", "", ""},
      {"", false, "", "", "", ""},
  };
  for (const Case& c : cases) {
    const auto page = splitNodePageUrl(c.url);
    // A mismatch ends the whole test here, since the lines below read through `page`; a correctly
    // refused row has no parts to compare and is skipped.
    ASSERT_EQ(bool(page), c.page) << c.url;
    if (!page) continue;
    EXPECT_EQ(page->port, c.port) << c.url;
    EXPECT_EQ(page->path.serial, c.serial) << c.url;
    EXPECT_EQ(page->path.group, c.group) << c.url;
    EXPECT_EQ(page->path.node, c.node) << c.url;
  }
}

// A group's folder is the address of a page without its node part, which
// may also be missing; the parts are those a page address has.
TEST(NodePageAddress, FoldersAreNodePagesUpToTheirNodePart) {
  struct Case {
    const char* url;
    bool folder;
    const char *port, *serial, *group, *rest;
  } cases[] = {
      {"http://localhost:20001/doc/3/7/42", true, "20001", "3", "7", "42"},
      {"http://localhost:1/doc/3/7/", true, "1", "3", "7", ""},
      {"http://localhost:1/doc/a/b/c?x", true, "1", "a", "b", "c?x"},
      {"http://localhost:1/doc/3/7", false, "", "", "", ""},
      {"http://localhost:1/doc/3/", false, "", "", "", ""},
      {"http://localhost:1/doc//7/42", false, "", "", "", ""},
      {"http://localhost:/doc/3/7/", false, "", "", "", ""},
      {"http://localhost:1/file/doc/3/7/", false, "", "", "", ""},
      {"http://127.0.0.1:1/doc/3/7/", false, "", "", "", ""},
  };
  for (const Case& c : cases) {
    const auto page = splitNodePageFolderUrl(c.url);
    ASSERT_EQ(bool(page), c.folder) << c.url;
    if (!page) continue;
    EXPECT_EQ(page->port, c.port) << c.url;
    EXPECT_EQ(page->folder.serial, c.serial) << c.url;
    EXPECT_EQ(page->folder.group, c.group) << c.url;
    EXPECT_EQ(std::string_view(c.url).substr(page->folder.restAt), c.rest) << c.url;
    // The page address is the folder with a node part.
    EXPECT_EQ(bool(splitNodePageUrl(c.url)), *c.rest != 0) << c.url;
  }
}

TEST(NodePageAddress, NumbersStopAtTheFirstOtherCharacterAndNeverWrap) {
  // The last entry is 2^64 + 5, which would read as 5 if the sum wrapped at 64 bits. Reading gives
  // up at its eleventh digit, when the value first passes 2147483647.
  const std::pair<const char*, int32_t> leading[] = {
      {"42", 42},
      {"42.png", 42},
      {"7x", 7},
      {"x7", 0},
      {"", 0},
      {"2147483647", 2147483647},
      {"2147483648", 0},  // past the range of ids: no node rather than a wrapped one
      {"18446744073709551621", 0},
  };
  for (const auto& [text, value] : leading) EXPECT_EQ(nodePageNumber(text), value) << text;
  // Leading zeros are allowed, while a sign, a space or a trailing anchor mark is not, although
  // leadingNodePageNumber would read "42#" as 42.
  EXPECT_TRUE(isWholeNodePageNumber("0042"));
  for (const char* text : {"", "+1", "-1", "4 2", "42#"}) EXPECT_FALSE(isWholeNodePageNumber(text)) << text;
}

// A number past 32 bits names no node: it is told apart from a real 0, and
// an address holding one in any part is no node page address at all.
TEST(NodePageAddress, ANumberPastTheRangeNamesNoNode) {
  EXPECT_EQ(leadingNodePageNumber("0"), std::optional<int32_t>(0));
  EXPECT_EQ(leadingNodePageNumber("x"), std::optional<int32_t>(0));
  // The limit is on the value and not on the count of digits: the zeros keep the sum at 0 until
  // the 7.
  EXPECT_EQ(leadingNodePageNumber("00000000000000000007.png"), std::optional<int32_t>(7));
  // Cut to 32 bits, "4294967298" would be 2, which is why these must give none instead of a small
  // number.
  for (const char* text : {"2147483648", "18446744073709551617", "4294967298.png"})
    EXPECT_FALSE(leadingNodePageNumber(text)) << text;
  // The number out of range stands in the group, then the serial, then the node, so each of the
  // three checks is needed to pass.
  for (const char* url :
       {"http://localhost:1/doc/2/18446744073709551617/2", "http://localhost:1/doc/18446744073709551617/1/2",
        "http://localhost:1/doc/2/1/18446744073709551618"})
    EXPECT_FALSE(parseNodePageUrl(url)) << url;
  // A group of 0 is a number in range, so the address is accepted.
  EXPECT_TRUE(parseNodePageUrl("http://localhost:1/doc/2/0/2"));
}

}  // namespace
