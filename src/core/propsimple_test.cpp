#include "core/propsimple.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The smallest store: the typed helpers must work through get and set alone.
class MapStore : public PropSimple {
 public:
  wxString get(const wxString& key) const override {
    auto it = values.find(key);
    return it == values.end() ? wxString() : it->second;
  }
  void set(const wxString& key, const wxString& value) override { values[key] = value; }
  bool remove(const wxString& key) override { return values.erase(key) != 0; }
  std::map<wxString, wxString> values;
};

TEST(PropSimple, GetIntReadsOnlyAWholeNumber) {
  struct Case {
    const char* value;
    long expected;
  } cases[] = {{"12", 12},
               {" 12", 12},
               {"-5", -5},
               {"+7", 7},
               {"2147483647", 2147483647},
               {"-2147483648", -2147483648L},
               {"12 ", 0},
               {"1a", 0},
               {"", 0},
               {"2147483648", 0},
               {"99999999999999999999", 0},
               {"-", 0},
               {"abc", 0}};
  MapStore store;
  for (const Case& c : cases) {
    store.set("k", c.value);
    EXPECT_EQ(store.getInt("k"), c.expected) << "value '" << c.value << "'";
  }
  EXPECT_EQ(store.getInt("absent"), 0);
}

TEST(PropSimple, GetIntsFillsAtMostNAndKeepsTheRest) {
  MapStore store;
  store.set("k", "1, 2 ,x,");
  int v[4] = {9, 9, 9, 9};
  EXPECT_EQ(store.getInts("k", v, 3), 3);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[1], 2);
  EXPECT_EQ(v[2], 0);
  EXPECT_EQ(v[3], 9);
  int w[3] = {9, 9, 9};
  EXPECT_EQ(store.getInts("k", w, 2), 2);
  EXPECT_EQ(w[2], 9);

  store.set("k", ",,");
  int z[3] = {9, 9, 9};
  EXPECT_EQ(store.getInts("k", z, 3), 2);
  EXPECT_EQ(z[0], 0);
  EXPECT_EQ(z[1], 0);
  EXPECT_EQ(z[2], 9);

  store.set("k", "42");
  EXPECT_EQ(store.getInts("k", z, 3), 1);
  EXPECT_EQ(z[0], 42);

  store.set("k", "");
  int e[2] = {5, 6};
  EXPECT_EQ(store.getInts("k", e, 2), 0);
  EXPECT_EQ(e[0], 5);
}

TEST(PropSimple, IntVectorTakesEveryPieceWithItsLeadingNumber) {
  MapStore store;
  store.set("k", "3,-1,40px, 7x,99999999999,");
  EXPECT_EQ(store.getIntVector("k"), (std::vector<int>{3, -1, 40, 7, 0}));
  EXPECT_TRUE(store.getIntVector("absent").empty());
}

TEST(PropSimple, ColourReadsHexPairs) {
  struct Case {
    const char* value;
    int r, g, b;
  } cases[] = {{"FF8000", 255, 128, 0}, {"ff8000", 255, 128, 0},    {"FF", 255, 0, 0},
               {"zz0000", 0, 0, 0},     {"F08000xyz", 240, 128, 0}, {"1G2345", 1, 35, 69}};
  MapStore store;
  for (const Case& c : cases) {
    store.set("c", c.value);
    RgbColour colour = store.getColour("c");
    ASSERT_TRUE(colour.IsOk()) << c.value;
    EXPECT_EQ(colour, RgbColour(c.r, c.g, c.b)) << c.value;
  }
  store.set("c", "");
  EXPECT_FALSE(store.getColour("c").IsOk());
  EXPECT_FALSE(store.getColour("absent").IsOk());
  EXPECT_EQ(colourHex(RgbColour(255, 8, 0)), "FF0800");
  EXPECT_EQ(colourHex(RgbColour()), "");
}

TEST(PropSimple, SettersFormatDecimalLists) {
  MapStore store;
  store.setInt("n", -12);
  EXPECT_EQ(store.get("n"), "-12");
  int values[] = {3, -1, 40};
  store.setInts("l", values, 3);
  EXPECT_EQ(store.get("l"), "3,-1,40");
  store.setInts("l", values, 0);
  EXPECT_TRUE(store.values.count("l"));
  EXPECT_EQ(store.get("l"), "");
  // The same text "%d" gives, at the ends of the range too.
  for (long long n :
       {0LL, 7LL, -7LL, 2147483647LL, -2147483648LL, 9223372036854775807LL, -9223372036854775807LL - 1})
    EXPECT_EQ(textFromInt(n), wxString::Format("%lld", n)) << n;
  int extremes[] = {-2147483647 - 1, 0, 2147483647};
  EXPECT_EQ(textFromInts(extremes, 3), "-2147483648,0,2147483647");
}

}  // namespace
