#include "core/inipropsimple.h"
#include "core/scopedglobal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "core/inifile.h"
#include "core/log.h"
#include "testsupport/scratchfolder.h"

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch.path().empty());
    folder = scratch.wxPath();
    path = folder + "/settings.ini";
  }
  void write(const std::string& bytes) { ASSERT_TRUE(writeFileSynced(path, bytes)); }
  std::string read(const wxString& p) {
    std::string bytes;
    EXPECT_TRUE(readWholeFile(p, bytes)) << p;
    return bytes;
  }
  ScratchFolder scratch{"ini"};
  wxString folder, path;
};

TEST_F(IniFileTest, ReadsLinesByTheFormatRules) {
  write(
      "# comment\n; comment\n\n #key=blank first\nplain\n a = b \nx=1=2\n=empty key\n"
      "dup=first\ndup=second\nmulti$=one\\ntwo\\tthree\\x\\\\n\r\n");
  IniPropSimple ini(path);
  ASSERT_TRUE(ini.isLoaded());
  EXPECT_EQ(ini.get(" #key"), "blank first");
  EXPECT_EQ(ini.get(" a "), " b ");
  EXPECT_EQ(ini.get("x"), "1=2");
  EXPECT_EQ(ini.get(""), "empty key");
  EXPECT_EQ(ini.get("dup"), "second");
  EXPECT_EQ(ini.get("multi"), "one\ntwo\tthree\\x\\\n");
  EXPECT_FALSE(ini.contains("multi$"));
  EXPECT_FALSE(ini.contains("plain"));
  EXPECT_FALSE(ini.contains("# comment"));
  EXPECT_EQ(ini.snapshot().size(), 6u);
}

TEST_F(IniFileTest, AllLineEndsReadAlike) {
  for (const char* eol : {"\n", "\r\n", "\r"}) {
    write(std::string("\xEF\xBB\xBF") + "a=1" + eol + eol + "b=2" + eol + "c=3");
    IniPropSimple ini(path);
    EXPECT_EQ(ini.get("a"), "1");
    EXPECT_EQ(ini.get("b"), "2");
    EXPECT_EQ(ini.get("c"), "3");
    EXPECT_EQ(ini.snapshot().size(), 3u);
  }
}

TEST_F(IniFileTest, Utf8TextAndInvalidBytes) {
  write(
      "t=caf\xC3\xA9\nbad=a\xFF"
      "b\n");
  IniPropSimple ini(path);
  EXPECT_EQ(ini.get("t"), wxString::FromUTF8("caf\xC3\xA9"));
  EXPECT_EQ(ini.get("bad"), wxString(L"a\uFFFDb"));  // never dropped
}

TEST_F(IniFileTest, MissingFileGivesAnEmptyStoreThatNeverWrites) {
  IniPropSimple none(folder + "/absent.ini");
  EXPECT_FALSE(none.isLoaded());
  none.set("k", "v");
  EXPECT_EQ(none.get("k"), "v");
  none.save();
  EXPECT_FALSE(wxFileExists(folder + "/absent.ini"));
  EXPECT_FALSE(wxFileExists(folder + "/absent.ini.$$$"));
  IniPropSimple empty("");
  EXPECT_FALSE(empty.isLoaded());
}

TEST_F(IniFileTest, ChangesAndPresence) {
  write("k=\n");
  IniPropSimple ini(path);
  EXPECT_TRUE(ini.contains("k"));
  EXPECT_EQ(ini.get("absent"), "");
  EXPECT_FALSE(ini.remove("absent"));
  EXPECT_FALSE(ini.isDirty());
  ini.set("k", "");  // unchanged value still marks the store
  EXPECT_TRUE(ini.isDirty());
  EXPECT_TRUE(ini.remove("k"));
  EXPECT_FALSE(ini.contains("k"));
}

TEST_F(IniFileTest, SaveWritesSortedKeepsBackupAndLeavesNoTemp) {
  write("b=2\n# note\nZ=1\na=0\n");
  IniPropSimple ini(path);
  ini.save();  // unchanged: the file stays as it is
  EXPECT_EQ(read(path), "b=2\n# note\nZ=1\na=0\n");
  EXPECT_FALSE(wxFileExists(path + ".OLD"));

  ini.set("B", "x");
  ASSERT_TRUE(ini.save());
  EXPECT_EQ(read(path), "B=x\nZ=1\na=0\nb=2\n");
  EXPECT_EQ(read(path + ".OLD"), "b=2\n# note\nZ=1\na=0\n");
  EXPECT_FALSE(wxFileExists(path + ".$$$"));

  ini.remove("Z");
  ASSERT_TRUE(ini.save());
  EXPECT_EQ(read(path), "B=x\na=0\nb=2\n");
  EXPECT_EQ(read(path + ".OLD"), "B=x\nZ=1\na=0\nb=2\n");
}

// A value with a line break or a tab used to be written raw: it came back as
// a different value and its second line could define any key.
TEST_F(IniFileTest, LineBreaksAndTabsRoundTripAndInjectNoKey) {
  write("seed=1\n");
  IniPropSimple ini(path);
  ini.set("recentfile1", "/tmp/a\nport=1\r\nlog=9\rz");
  ini.set("tabbed", "a\tb");
  ini.set("text", "l1\nl2");
  ASSERT_TRUE(ini.save());
  EXPECT_EQ(read(path), "recentfile1$=/tmp/a\\nport=1\\nlog=9\\nz\nseed=1\ntabbed$=a\\tb\ntext$=l1\\nl2\n");
  IniPropSimple back(path);
  EXPECT_FALSE(back.contains("port"));
  EXPECT_FALSE(back.contains("log"));
  EXPECT_EQ(back.get("recentfile1"), "/tmp/a\nport=1\nlog=9\nz");  // CR LF and CR read as line breaks
  EXPECT_EQ(back.get("tabbed"), "a\tb");
  EXPECT_EQ(back.get("text"), "l1\nl2");
  EXPECT_EQ(back.snapshot().size(), 4u);
}

TEST_F(IniFileTest, KeyWithALineBreakIsNotWritten) {
  write("a=1\n");
  IniPropSimple ini(path);
  ini.set("evil\nport", "1");
  ASSERT_TRUE(ini.save());
  EXPECT_EQ(read(path), "a=1\n");
}

TEST_F(IniFileTest, FailedBackupLeavesTheFileAndKeepsTheNewContent) {
  write("a=1\n");
  IniPropSimple ini(path);
  ASSERT_TRUE(wxMkdir(path + ".OLD", 0700));  // cannot be deleted as a file
  ASSERT_TRUE(writeFileSynced(path + ".OLD/x", "x"));
  ini.set("a", "2");
  EXPECT_FALSE(ini.save());
  EXPECT_EQ(read(path), "a=1\n");
  EXPECT_EQ(read(path + ".$$$"), "a=2\n");
}

TEST_F(IniFileTest, TempFileThatCannotBeMadeChangesNothing) {
  write("a=1\n");
  IniPropSimple ini(path);
  ASSERT_TRUE(wxMkdir(path + ".$$$", 0700));  // a folder where the new file should go
  ini.set("a", "2");
  EXPECT_FALSE(ini.save());
  EXPECT_EQ(read(path), "a=1\n");
  EXPECT_FALSE(wxFileExists(path + ".OLD"));
}

// A reader (another process, or the program after a crash) must always find
// a whole file at the path while saves replace it.
TEST_F(IniFileTest, PathAlwaysHoldsAWholeFileDuringSaves) {
  std::string big;
  for (int i = 0; i < 500; ++i) big += wxString::Format("key%03d=value %d\n", i, i).ToStdString();
  write(big);
  IniPropSimple ini(path);
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done) {
      std::string bytes;
      ASSERT_TRUE(readWholeFile(path, bytes));
      PropTable table;
      IniPropSimple::parse(bytes, table);
      ASSERT_EQ(table.size(), 500u);
    }
  });
  for (int i = 0; i < 50; ++i) {
    ini.setInt("key000", i);
    ASSERT_TRUE(ini.save());
  }
  done = true;
  reader.join();
}

TEST_F(IniFileTest, SaveKeepsThePermissionsOfTheFile) {
  write("secret=1\n");
  ASSERT_EQ(chmod(path.fn_str(), 0600), 0);
  IniPropSimple ini(path);
  ini.set("secret", "2");
  ASSERT_TRUE(ini.save());
  struct stat st;
  ASSERT_EQ(stat(path.fn_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(IniFileTest, ThreadsReadAndWriteUnderTheLock) {
  write("n=0\n");
  IniPropSimple ini(path);
  std::thread writer([&] {
    for (int i = 0; i < 2000; ++i) ini.setInt(wxString::Format("k%d", i % 50), i);
  });
  std::thread reader([&] {
    for (int i = 0; i < 2000; ++i) {
      wxString v = ini.get(wxString::Format("k%d", i % 50));
      EXPECT_TRUE(v.empty() || v.IsNumber());
    }
  });
  for (int i = 0; i < 20; ++i) ini.save();
  writer.join();
  reader.join();
  ASSERT_TRUE(ini.save());
  IniPropSimple back(path);
  EXPECT_EQ(back.get("k49"), "1999");
}

TEST_F(IniFileTest, TextTableFileFollowsTheLanguage) {
  write("");
  ASSERT_TRUE(writeFileSynced(folder + "/constants_de.ini", "x=y\n"));
  wxString base = folder + "/";
  EXPECT_EQ(textTablePath(base, "de_DE"), base + "constants_de.ini");
  EXPECT_EQ(textTablePath(base, "fr_FR"), base + "constants.ini");
  EXPECT_EQ(textTablePath(base, ""), base + "constants.ini");
  EXPECT_TRUE(systemTextTablePath(base).StartsWith(base + "constants"));
}

std::vector<wxString> reportedKeys;
void recordKey(const wxString& key) { reportedKeys.push_back(key); }

// A key a loaded table lacks is reported once per process, with its name; an
// empty store (a test's own) and an optional lookup report nothing.
TEST_F(IniFileTest, KeyMissingFromALoadedTableIsReportedOnce) {
  write("s.Present=here\ns.Empty=\n");
  IniPropSimple table(path), empty{wxString()};
  ScopedGlobal<IniPropSimple*> tableSwap{constantsIni, &table};
  MissingTextReporter previous = setMissingTextReporter(recordKey);
  reportedKeys.clear();
  EXPECT_EQ(constantText("s.Present"), "here");
  EXPECT_EQ(constantText("s.Empty"), "");
  EXPECT_EQ(constantText("s.AbsentOnce"), "");
  EXPECT_EQ(constantText("s.AbsentOnce"), "");
  EXPECT_EQ(optionalConstantText("s.AbsentOnPurpose"), "");
  {
    ScopedGlobal<IniPropSimple*> emptySwap{constantsIni, &empty};
    EXPECT_EQ(constantText("s.AbsentFromAnEmptyStore"), "");
  }
  EXPECT_EQ(reportedKeys, std::vector<wxString>{"s.AbsentOnce"});
  setMissingTextReporter(previous);
}

// The default report is a line of the program's log that names the key.
TEST_F(IniFileTest, DefaultReportGoesToTheProgramLog) {
  write("s.Present=here\n");
  IniPropSimple table(path);
  ScopedGlobal<IniPropSimple*> tableSwap{constantsIni, &table};
  wxString logPath = folder + "/LOG.txt";
  Log log(logPath);
  ScopedGlobal<Log*> logSwap{appLog, &log};
  wxLogNull quiet;  // the toolkit's copy of the line goes nowhere here
  constantText("s.AbsentFromTheShippedTable");
  log.flush();
  EXPECT_NE(read(logPath).find(std::string(missingTextLine) + "s.AbsentFromTheShippedTable"),
            std::string::npos)
      << read(logPath);
}

TEST(TextTable, LookupWithoutATableGivesEmptyText) {
  ScopedGlobal<IniPropSimple*> noTable{constantsIni, nullptr};
  EXPECT_EQ(constantText("s.Title"), "");
}

}  // namespace
