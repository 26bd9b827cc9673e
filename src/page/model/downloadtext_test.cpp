/*
 * Checks the download texts and the bar position at their limits: the longest line kept whole,
 * counts beyond 32 bits, and unknown totals.
 */
#include "page/model/downloadtext.h"

#include <gtest/gtest.h>

namespace {

TEST(DownloadText, TheAddressLineIsCutAfter150Characters) {
  const wxString format = "Address: %s";  // 9 characters before the address
  // With the 9 characters of the prefix, 141 make exactly 150, the longest line kept whole; 142
  // make 151, the shortest that is cut.
  const wxString exact(wxUniChar('a'), 141), longer(wxUniChar('a'), 142);
  EXPECT_EQ(downloadAddressLine(format, exact), format.Left(9) + exact) << "150 characters stay whole";
  EXPECT_EQ(downloadAddressLine(format, longer), (format.Left(9) + longer).Left(150) + "...");
  EXPECT_EQ(downloadAddressLine("%s", "http://a/%d%s"), "http://a/%d%s") << "the address is no format";
}

TEST(DownloadText, BytesAndTheBarOnItsFixedScale) {
  EXPECT_EQ(downloadBytesText(0, 10), "(0/10 bytes)");
  const int64_t big = (int64_t(1) << 31) + 12345;  // beyond the bar's own integer range
  EXPECT_EQ(downloadBytesText(big - 1, big), "(2147495992/2147495993 bytes)");
  // A total of 0 or -1 gives -1 even with 10 bytes done. One byte short of big truncates to 99.
  struct Case {
    int64_t soFar, total;
    int position;
  } cases[] = {
      {0, 100, 0},        {50, 100, 50},   {100, 100, 100},     {1, 3, 33},   {big / 2 + 1, big, 50},
      {big - 1, big, 99}, {big, big, 100}, {big + 5, big, 100}, {10, -1, -1}, {10, 0, -1},
      {-1, 10, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(downloadGaugePosition(c.soFar, c.total), c.position) << c.soFar << "/" << c.total;
}

}  // namespace
