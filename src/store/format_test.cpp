#include "store/format.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/crypt.h"

TEST(AttrKeyTable, IdsNamesAndSearchOrderAreTheFileVocabulary) {
  // The key table in its search order, as the file format fixes it.
  const char* expected =
      "1 window 2 paneTree 3 paneGroup 4 paneNotebook 5 pgs 6 selected 7 expanded 8 grps 9 grp "
      "10 h_algo 11 c_algo 12 pwd 13 comp 14 appname 15 appid 16 version 17 dbid 18 Tbg 19 tools "
      "20 Tbmp 21 Gsize 22 Gbg 23 GFname 24 GFsize 25 Gfc 26 Ghi 27 Gsfc 28 Gshi 29 Glay 30 m 31 c "
      "32 s 33 i 34 cap 35 NFname 36 NFsize 37 Nfc 38 Nhi 39 NFattr 40 bg 41 Fname 42 Fsize 43 fc "
      "44 Fattr 45 ro 46 ol 47 scr 48 hi 49 bmp 50 vert 51 tabs 56 p 57 ch 58 grpsel 59 grpexp "
      "60 url 61 sz 62 editable 63 charset 52 ref 53 fname 54 mtime 55 ctime 64 !";
  wxString listed;
  std::set<int32_t> ids;
  for (const AttrKey& key : attrKeyTable) {
    if (!listed.empty()) listed += ' ';
    listed += wxString::Format("%d %s", key.id, key.name);
    ids.insert(key.id);
    EXPECT_EQ(attrKeyId(key.name), key.id) << key.name;
    EXPECT_EQ(attrKeyName(key.id), key.name);
  }
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(ids.size(), 64u);
}

TEST(AttrKeyTable, LookupsAreExactAndCaseSensitive) {
  EXPECT_EQ(attrKeyId("Fname"), Key::Fname);
  EXPECT_EQ(attrKeyId("fname"), Key::fname);
  EXPECT_EQ(Key::Fname, 41);
  EXPECT_EQ(Key::fname, 53);
  EXPECT_EQ(Key::bang, 64);
  for (const char* name : {"CAP", "cap ", "", "FNAME", "x"}) EXPECT_EQ(attrKeyId(name), 0) << name;
  for (int32_t id : {0, -1, 65, 1000}) EXPECT_EQ(attrKeyName(id), "") << id;
}

TEST(HeaderText, LinesInAscendingKeyOrder) {
  NodeHeader h{{Key::sz, "5"}, {Key::cap, "Title"}, {Key::window, "1,2"}, {Key::m, ""}, {99, "gone"}};
  EXPECT_EQ(headerText(h), "window=1,2\nm=\ncap=Title\nsz=5\n");
  EXPECT_EQ(headerText(NodeHeader{}), "");
}

TEST(HeaderText, LineBreaksInAValueCannotMakeASecondProperty) {
  // A caption pasted with a line break once became an extra "url" property.
  wxString value = "a\nurl=http://evil/\r\nb";
  value += wxUniChar(0);
  value += "c";
  NodeHeader h{{Key::cap, headerValueBytes(value)}, {Key::sz, "3"}};
  wxString text = headerText(h);
  // Only a line feed (or NUL) ends a line: a carriage return stays as it is.
  EXPECT_EQ(text, "cap=a url=http://evil/\r b c\nsz=3\n");
  NodeHeader back = parseHeader(text);
  EXPECT_EQ(back.size(), 2u);
  EXPECT_EQ(back.count(Key::url), 0u);
}

TEST(HeaderText, ACharacterUtf8CannotCarryCostsOnlyThatCharacter) {
  // A lone surrogate in a caption once made the whole stored header empty:
  // the node lost its parent, its children and its size at the next save.
  wxString caption = "ab";
  caption += wxUniChar(0xD800);
  caption += "c";
  NodeHeader h{{Key::cap, headerValueBytes(caption)}, {Key::ch, "2,3"}, {Key::sz, "3"}};
  const std::string packed = packHeaderBytes(h, nullptr);
  EXPECT_EQ(packed,
            "cap=ab\xEF\xBF\xBD"
            "c\nch=2,3\nsz=3\n");
  EXPECT_EQ(unpackHeaderBytes(packed, nullptr), h);
}

TEST(ParseHeader, FollowsTheReadingRules) {
  struct Case {
    const char* text;
    NodeHeader expected;
  };
  const Case cases[] = {
      {"", {}},
      {"cap=a=b==\n", {{Key::cap, "a=b=="}}},
      {"cap=no line feed", {{Key::cap, "no line feed"}}},
      {"cap=\n", {{Key::cap, ""}}},
      {"cap=a\r\nsz=1\n", {{Key::cap, "a\r"}, {Key::sz, "1"}}},  // a CR stays
      {"unknown=1\ncap=x\n", {{Key::cap, "x"}}},                 // unknown names dropped
      {"Cap=1\nCAP=2\n", {}},                                    // case-sensitive
      {"junk\ncap=x\nsz=2\n", {{Key::sz, "2"}}},                 // fragment joins the next name
      {"=x\ncap=y", {{Key::cap, "y"}}},
      {"cap=1\ncap=2\n", {{Key::cap, "2"}}},
      {"cap=x\n\n\nsz=4\n", {{Key::cap, "x"}}},  // blank lines join the next name
      {"cap=x\ntrailing", {{Key::cap, "x"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseHeader(c.text), c.expected) << c.text;
}

TEST(ParseHeader, BytesParseAsTheStrictlyDecodedText) {
  const std::string cases[] = {
      "cap=a=b==\nsz=1\n",
      "cap=Gr\xC3\xBC\xC3\x9F"
      "e \xF0\x9F\x98\x80\np=-1\n",
      "cap=a\r\nzz=1\nCap=2\njunk\nsz=2\n=x\n",
      std::string("cap=before\0after\nsz=3\n", 23),  // a NUL ends the text
      "cap=caf\xE9\n",                               // Latin-1, not UTF-8
      "cap=\xC0\xAF\n",                              // overlong
      "cap=\xED\xA0\x80\n",                          // a surrogate
      "cap=\xF4\x90\x80\x80\n",                      // above U+10FFFF
      "cap=cut \xE2\x82",                            // a sequence cut short
      "",
      "sz=1\ncap=x\np=2\n",              // keys out of their order
      "cap=1\nsz=2\ncap=3\np=4\ncap=5",  // a later duplicate, not next to it
      "paneNotebook=12\ncap=x\n",        // the longest name
      "paneNotebooks=13\ncap=x\nabcdefghijklmnopq=17\nsz=1\n",
      "s=1\nss=2\ncapx=3\nca=4\n",  // names that share a start
      "cap=" + std::string(127, 'a') + "\nsz=" + std::string(128, 'b') + "\np=" + std::string(300, 'c') +
          "\n",
      "sz=1\ncap=Gr\xC3\xBC\xC3\x9F" + std::string(200, 'e') + "\np=-1\n",
      std::string(100, '\n') + "cap=x\n",
  };
  std::vector<std::string> all(std::begin(cases), std::end(cases));
  // A header of every key, each twice and the second time out of order.
  std::string everyKey, everyKeyAgain;
  for (const AttrKey& key : attrKeyTable) {
    everyKey += std::string(key.name) + "=" + key.name + "\n";
    everyKeyAgain = std::string(key.name) + "=again\n" + everyKeyAgain;
  }
  all.push_back(everyKey + everyKeyAgain);
  for (const std::string& bytes : all)
    EXPECT_EQ(parseHeaderBytes(bytes), parseHeader(fromUtf8Strict(bytes.data(), bytes.size())))
        << testing::PrintToString(bytes);
}

TEST(ParseHeader, NonAsciiValuesRoundTrip) {
  NodeHeader h{{Key::cap,
                "Gr\xc3\xbc\xc3\x9f"
                "e \xe4\xb8\x96"},
               {Key::p, "-1"}};
  EXPECT_EQ(parseHeader(headerText(h)), h);
}

// Header entries share one pool across threads: documents are read on the
// page server's threads while the window thread reads its own.
TEST(ParseHeader, HeadersReadOnManyThreadsAtOnceKeepTheirValues) {
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &wrong] {
      for (int round = 0; round < 2000; ++round) {
        const std::string caption = "page " + std::to_string(t) + "/" + std::to_string(round);
        std::vector<NodeHeader> headers;
        for (int i = 0; i < 8; ++i)
          headers.push_back(parseHeaderBytes("cap=" + caption + "\np=" + std::to_string(i) + "\n"));
        for (int i = 0; i < 8; ++i)
          if (headers[i].size() != 2 || headers[i].value(Key::cap) != caption ||
              headers[i].value(Key::p) != std::to_string(i))
            ++wrong;
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(FormatVersion, OnlyVersionsAboveTwoPointZeroAsTextAreRefused) {
  for (const char* v : {"1.0", "2.0", "", "10.0", "1.9.9", "2"}) EXPECT_TRUE(isVersionSupported(v)) << v;
  for (const char* v : {"2.1", "3", "2.0.1", "2.0 ", "a"}) EXPECT_FALSE(isVersionSupported(v)) << v;
}

TEST(Password, CheckValueAndKeyText) {
  const wxString dbid = "0f9a6e2c-1b7d-4c3e-9a8f-2d4b6c8e0a1f";
  // md5sum of "secret" followed by the dbid.
  EXPECT_EQ(passwordCheckValue("secret", dbid), "25e8e8a145fae5de2fa2e873e3b0d052");
  EXPECT_EQ(cipherKeyText(dbid, "secret", "2024-01-02 03:04:05"), dbid + "secret2024-01-02 03:04:05");
}

TEST(Password, CipherDescription) {
  EXPECT_EQ(cipherDescription("rn"), "arcfour,md5,rn");
  struct Case {
    const char *text, *cipher, *hash, *mode;
  };
  const Case cases[] = {
      {"arcfour,md5,rr", "arcfour", "md5", "rr"},
      {" arcfour , md5 ,\tnn ", "arcfour", "md5", "nn"},
      {"arcfour,md5", "arcfour", "md5", ""},
      {"", "", "", ""},
      {"a,b,c,d", "a", "b", "c"},
  };
  for (const Case& c : cases) {
    wxString cipher, hash, mode;
    splitCipherDescription(c.text, cipher, hash, mode);
    EXPECT_EQ(cipher, c.cipher) << c.text;
    EXPECT_EQ(hash, c.hash) << c.text;
    EXPECT_EQ(mode, c.mode) << c.text;
  }
}

TEST(Packing, CompressionSwitchAndAttrBits) {
  // "comp" is read as every integer setting: the whole value, leading blanks and a sign allowed.
  for (const char* on : {"1", "2", "-1", " 1", "+7"}) EXPECT_TRUE(isCompressionOn(on)) << on;
  for (const char* off : {"0", "", "x", "1x", "1 ", "1.5", "4294967297"})
    EXPECT_FALSE(isCompressionOn(off)) << off;
  EXPECT_EQ(blockAttr(true, false, false), 1);
  EXPECT_EQ(blockAttr(false, true, true), 6);
  EXPECT_EQ(blockAttr(true, true, true), 7);
}
