#include "core/recentlist.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <wx/filefn.h>
#include <wx/filename.h>

#include "core/inifile.h"
#include "core/inipropsimple.h"
#include "testsupport/scratchfolder.h"

namespace {

class RecentListTest : public ::testing::Test {
 protected:
  IniPropSimple* storeWith(const std::string& bytes) {
    EXPECT_TRUE(writeFileSynced(path, bytes));
    store = std::make_unique<IniPropSimple>(path);
    return store.get();
  }
  static std::vector<wxString> entries(const RecentList& list) { return {list.begin(), list.end()}; }
  static wxString numbered(int n) { return wxString::Format("/docs/%d.vesk", n); }

  ScratchFolder scratch{"recent"};  // the store and the files its saves leave beside it
  wxString path = scratch.file(wxString("settings.ini"));
  std::unique_ptr<IniPropSimple> store;
};

TEST_F(RecentListTest, ReadsUpToTheFirstGapAndSaveKeepsKeysBeyondIt) {
  IniPropSimple* ini = storeWith("r1=a\nr2=\nr3=c\nr5=e\nother=x\n");
  RecentList list(ini, "r");
  EXPECT_EQ(entries(list), (std::vector<wxString>{"a", "", "c"}));
  EXPECT_EQ(list.maximum(), 10);
  list.removeAt(7);  // beyond the end: nothing removed, but the keys are rewritten
  EXPECT_EQ(list.count(), 3u);
  list.save();
  EXPECT_EQ(ini->get("r3"), "c");
  EXPECT_FALSE(ini->contains("r4"));
  EXPECT_EQ(ini->get("r5"), "e");
}

TEST_F(RecentListTest, MoreThanTenStoredRaiseTheMaximum) {
  std::string bytes;
  for (int i = 1; i <= 12; ++i) bytes += wxString::Format("f%d=%d\n", i, i).ToStdString();
  RecentList list(storeWith(bytes), "f");
  EXPECT_EQ(list.count(), 12u);
  EXPECT_EQ(list.maximum(), 12);
  list.setMax(0);
  EXPECT_EQ(list.maximum(), 1);
  EXPECT_EQ(entries(list), (std::vector<wxString>{"1"}));
  EXPECT_FALSE(list.isChanged());
}

TEST_F(RecentListTest, AddMovesOrInsertsAtTheFront) {
  RecentList list(nullptr, "recentfile");
  for (int i = 10; i >= 1; --i) EXPECT_TRUE(list.add(numbered(i)));
  EXPECT_EQ(list.count(), 10u);
  EXPECT_TRUE(list.add(numbered(11)));  // full list: the tenth goes
  EXPECT_EQ(list.count(), 10u);
  EXPECT_EQ(list.at(0), numbered(11));
  EXPECT_EQ(list.at(9), numbered(9));
  EXPECT_FALSE(list.add(numbered(11)));
  EXPECT_TRUE(list.add(numbered(2)));
  EXPECT_EQ(list.at(0), numbered(2));
  EXPECT_EQ(list.at(1), numbered(11));
  EXPECT_EQ(list.at(2), numbered(1));
  EXPECT_TRUE(list.add("/docs/1.VESK"));  // case-sensitive: a different entry
  EXPECT_EQ(list.count(), 10u);
}

TEST_F(RecentListTest, FirstAgainChangesNothing) {
  IniPropSimple* ini = storeWith("recentfile1=a\nrecentfile2=b\nrecentfile3=c\n");
  RecentList list(ini, "recentfile");
  EXPECT_FALSE(list.add("a"));
  EXPECT_FALSE(list.isChanged());
  list.save();
  EXPECT_FALSE(ini->isDirty());
  EXPECT_TRUE(list.add("c"));
  EXPECT_EQ(entries(list), (std::vector<wxString>{"c", "a", "b"}));
  EXPECT_TRUE(list.isChanged());
}

TEST_F(RecentListTest, ClearThenAppendKeepsEverythingAndSaves) {
  IniPropSimple* ini = storeWith("favourite1=old\n");
  RecentList list(ini, "favourite");
  list.clear();
  for (int i = 1; i <= 12; ++i) list.append(numbered(i));
  EXPECT_EQ(list.count(), 12u);
  list.save();
  ASSERT_TRUE(ini->save());
  IniPropSimple back(path);
  RecentList reread(&back, "favourite");
  EXPECT_EQ(entries(reread), entries(list));
}

TEST_F(RecentListTest, ClearRemovesEveryKeyFromTheFile) {
  IniPropSimple* ini = storeWith("favourite1=a\nfavourite2=b\nkeep=1\n");
  RecentList list(ini, "favourite");
  list.clear();
  list.save();
  EXPECT_FALSE(ini->contains("favourite1"));
  ASSERT_TRUE(ini->save());
  std::string bytes;
  ASSERT_TRUE(readWholeFile(path, bytes));
  EXPECT_EQ(bytes, "keep=1\n");
}

// A file name may hold a line feed; written raw it would end its line and the
// rest would be read as another setting.
TEST_F(RecentListTest, FileNameWithALineFeedRoundTripsAndInjectsNoKey) {
  IniPropSimple* ini = storeWith("port=20000\n");
  RecentList list(ini, "recentfile");
  list.add("/tmp/evil\nport=1\nrecentfile2=x.vesk");
  list.save();
  ASSERT_TRUE(ini->save());
  IniPropSimple back(path);
  EXPECT_EQ(back.get("port"), "20000");
  RecentList reread(&back, "recentfile");
  EXPECT_EQ(entries(reread), (std::vector<wxString>{"/tmp/evil\nport=1\nrecentfile2=x.vesk"}));
}

}  // namespace
