/*
 * Pins the HTTP date functions to fixed UTC times, so no result depends on the clock. Known texts
 * are compared first, then the formatter and the parser are run against each other, and a table
 * holds texts the parser must take or refuse. The conditional rule is checked last, one second to
 * either side of its limit.
 */
#include "server/httpdate.h"

#include <gtest/gtest.h>

namespace {

// 2026-03-03 09:05:07 UTC.
constexpr time_t march3 = 1772528707;

TEST(HttpDate, FormatsInEnglishGmt) {
  EXPECT_EQ(formatHttpDate(march3), "Tue, 03 Mar 2026 09:05:07 GMT");
  EXPECT_EQ(formatHttpDate(0), "Thu, 01 Jan 1970 00:00:00 GMT");
  EXPECT_EQ(formatHttpDate(1797246328), "Mon, 14 Dec 2026 11:05:28 GMT");
}

TEST(HttpDate, ParsesWhatItWrites) {
  // The times reach from the epoch to 2099-12-31 23:59:59, with a leap day between them.
  for (time_t t : {time_t(0), march3, time_t(951782400) /* 29 Feb 2000 */, time_t(4102444799)}) {
    // None of the times is -1, so a parse that returned true without storing anything would fail
    // the comparison.
    time_t back = -1;
    ASSERT_TRUE(parseHttpDate(formatHttpDate(t), &back)) << t;
    EXPECT_EQ(back, t);
  }
}

TEST(HttpDate, ParseTable) {
  const std::pair<const char*, time_t> good[] = {
      {"Tue, 03 Mar 2026 09:05:07 GMT", march3},
      {"tue, 03 MAR 2026 09:05:07 GMT", march3},   // names in any case
      {"Tue, 3 Mar 2026 09:05:07 GMT  ", march3},  // one-digit day, trailing blanks
      {"Tue,  03  Mar 2026 09:05:07 GMT", march3},
  };
  for (const auto& [text, t] : good) {
    time_t back = -1;
    EXPECT_TRUE(parseHttpDate(text, &back)) << text;
    EXPECT_EQ(back, t) << text;
  }
  const char* bad[] = {
      "",
      "Tue, 03 Mar 2026 09:05:07",  // " GMT" is part of the format
      "Tue, 03 Mar 2026 09:05:07 UTC",
      "Xyz, 03 Mar 2026 09:05:07 GMT",
      "Tue, 03 Maz 2026 09:05:07 GMT",
      "Tue, 32 Mar 2026 09:05:07 GMT",
      "Tue, 03 Mar 2026 24:05:07 GMT",
      "Tue, 03 Mar 2026 09:60:07 GMT",
      "Tuesday, 03 March 2026 09:05:07 GMT x",
      "Tue, 03 Mar 2026 09:05:07 GMTx",
      "Tue, 03 Mar 2026 09:05 GMT",
      "1772528707",
  };
  for (const char* text : bad) {
    // A refused text must leave this value in place, so a result stored before the failure was
    // noticed would show.
    time_t back = 12345;
    EXPECT_FALSE(parseHttpDate(text, &back)) << text;
    EXPECT_EQ(back, 12345) << text;
  }
}

TEST(HttpDate, ConditionalRule) {
  const wxString since = formatHttpDate(march3);
  EXPECT_TRUE(isNotModifiedSince(march3, since));       // equal: not modified
  EXPECT_TRUE(isNotModifiedSince(march3 - 1, since));   // older: not modified
  EXPECT_FALSE(isNotModifiedSince(march3 + 1, since));  // newer: full answer
  EXPECT_FALSE(isNotModifiedSince(march3, ""));
  EXPECT_FALSE(isNotModifiedSince(march3, "yesterday"));
}

}  // namespace
