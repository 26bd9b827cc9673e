#include "core/parkedpost.h"

#include <gtest/gtest.h>

namespace {

wxString nameIn(const wxString& address) {
  wxString name = address.AfterLast('=');
  return name.BeforeFirst('#');
}

TEST(ParkedPost, ABodyIsTakenOnceUnderItsName) {
  const wxString address =
      parkPostBody("http://localhost:2000/app/temppreview?dbid=1", "<b>\xC3\xA9</b>", "text/html");
  ASSERT_TRUE(address.StartsWith("http://localhost:2000/app/temppreview?dbid=1&_post="));
  std::string body, type;
  ASSERT_TRUE(takeParkedPost(nameIn(address), body, type));
  EXPECT_EQ(body, "<b>\xC3\xA9</b>");
  EXPECT_EQ(type, "text/html");
  EXPECT_FALSE(takeParkedPost(nameIn(address), body, type)) << "a second load gets nothing";
  EXPECT_FALSE(takeParkedPost("", body, type));
}

TEST(ParkedPost, TheNameJoinsAnyQueryBeforeTheFragmentAndNamesAreNotGuessable) {
  struct Case {
    const char* url;
    const char* before;  // the address up to the name
    const char* after;   // what follows the name
  } cases[] = {
      {"http://h/p", "http://h/p?_post=", ""},
      {"http://h/p?", "http://h/p?_post=", ""},
      {"http://h/p?a=1&", "http://h/p?a=1&_post=", ""},
      {"http://h/p?a=1#top", "http://h/p?a=1&_post=", "#top"},
  };
  wxString previous;
  for (const Case& c : cases) {
    const wxString address = parkPostBody(c.url, "x", "text/plain");
    EXPECT_TRUE(address.StartsWith(c.before)) << address;
    EXPECT_TRUE(address.EndsWith(c.after)) << address;
    const wxString name = nameIn(address);
    EXPECT_EQ(name.length(), 32u) << "128 random bits";
    EXPECT_NE(name, previous);
    previous = name;
  }
}

TEST(ParkedPost, OnlyTheNewestBodiesWait) {
  const wxString first = parkPostBody("http://h/", "first", "text/plain");
  for (int i = 0; i < 8; ++i) parkPostBody("http://h/", "later", "text/plain");
  std::string body, type;
  EXPECT_FALSE(takeParkedPost(nameIn(first), body, type)) << "the oldest was forgotten";
  const wxString last = parkPostBody("http://h/", "last", "text/plain");
  ASSERT_TRUE(takeParkedPost(nameIn(last), body, type));
  EXPECT_EQ(body, "last");
}

}  // namespace
