/*
 * Runs Settings on a real SQLite file in a scratch folder and checks the outcome from two sides:
 * through the class's own getters and through the sqlite3 command line tool, which reads the
 * tables without the code under test. Several tests close a store at the end of an inner block and
 * open another on the same path, so that what the second one knows can only come from the disk.
 * Stored logins are compared with encryptToHex under the key expected at that stage, and the raw
 * file bytes are searched for clear text.
 */
#include "store/settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <wx/log.h>

#include "core/crypt.h"
#include "core/utf8text.h"
#include "testsupport/command.h"
#include "testsupport/scratchfolder.h"

namespace {

// Stores that reopen a file must get this same value: it is the cipher key while no master
// password is set and part of the master password's hash otherwise.
const wxString kSalt = "Kq8v!Zr3#Lw6pT2m9x";

// Collects every log record made while it is the active target.
class CapturingLog : public wxLog {
 public:
  // SetActiveTarget returns the target it replaces without deleting it. The destructor puts that
  // one back, so two of these objects must be destroyed in reverse order of creation.
  CapturingLog() { previous = wxLog::SetActiveTarget(this); }
  ~CapturingLog() override { wxLog::SetActiveTarget(previous); }
  wxString all;  // every message, one a line

 protected:
  // Overriding at this level receives the bare message, before wxLog adds a time stamp or a level
  // prefix, so tests can search for the exact text.
  void DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&) override { all << msg << "\n"; }

 private:
  wxLog* previous;
};

// A file that cannot be opened gives an empty string, not an error; callers for whom that matters
// have to check for it.
std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class SettingsTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body. The database file is not created
  // yet: the first Settings opened on the path does that.
  void SetUp() override {
    ASSERT_FALSE(scratch.path().empty());
    folder = scratch.path();
    path = scratch.file("Settings.sql");
  }

  // The output of the sqlite3 command line tool running `sql` on the file.
  std::string sqlite(const std::string& sql) {
    // A separate process has its own connection and sees only committed data, so a write still
    // pending in an open store would not show up. Error messages are not part of the result; a
    // failing query shows as missing rows.
    return runCommand({"sqlite3", "-batch", path}, sql + "\n").out;
  }

  // GoogleTest builds a new fixture object for each test, so no test finds the file of another.
  ScratchFolder scratch{"settings"};
  std::string folder, path;
};

struct Login {
  const char* url;
  const char* userid;
  const char* user;
  const char* pwdid;
  const char* pwd;
};

// Distinctive names and passwords, one with non-ASCII text, so that a copy in
// the clear would be found in the file bytes.
const Login kLogins[] = {
    {"https://www.example.com/login", "email", "alice.wonder@example.com", "pass", "Sw0rdfish!Sw0rdfish"},
    {"http://forum.example.org/", "uname", "B\xc3\xa9r\xc3\xa9nice_Zyx", "pw", "p\xc3\xa4ssw\xc3\xb6rt-9931"},
};

// Rows are inserted in the order of kLogins, which the queries with "order by rowid" rely on.
// FromUTF8 is needed for the second login: a plain char pointer would be converted by the current
// locale.
void saveAll(Settings& store) {
  for (const Login& l : kLogins)
    ASSERT_TRUE(
        store.saveUserPwd(l.url, l.userid, wxString::FromUTF8(l.user), l.pwdid, wxString::FromUTF8(l.pwd)));
}

// Needs a store that has its key. Names and passwords are compared as UTF-8 bytes, so the result
// does not depend on the locale.
void expectLoginsReadable(Settings& store) {
  for (const Login& l : kLogins) {
    wxString userid, user, pwdid, pwd;
    ASSERT_TRUE(store.getUserPwd(l.url, userid, user, pwdid, pwd)) << l.url;
    EXPECT_EQ(userid, l.userid);
    EXPECT_EQ(encodeUtf8(user), l.user);
    EXPECT_EQ(pwdid, l.pwdid);
    EXPECT_EQ(encodeUtf8(pwd), l.pwd);
  }
}

// The stored user and pwd columns of a login are the hex ciphertexts under `key`.
void expectStoredUnder(SettingsTest& t, const std::string& sqliteOut, const wxString& key) {
  // Builds one "user|pwd" line per login, so the query passed in must join the two columns with
  // "|" and keep the insertion order. It also relies on encryptToHex giving the same text for the
  // same value and key.
  std::string expected;
  for (const Login& l : kLogins)
    expected += encodeUtf8(encryptToHex(wxString::FromUTF8(l.user), key)) + "|" +
                encodeUtf8(encryptToHex(wxString::FromUTF8(l.pwd), key)) + "\n";
  EXPECT_EQ(sqliteOut, expected);
}

// No user name, password or key in the clear anywhere in the file.
void expectNothingInTheClear(const std::string& path, std::initializer_list<std::string> secrets) {
  const std::string bytes = readBytes(path);
  // Without this check a missing file would pass, since a search in an empty string finds nothing.
  ASSERT_FALSE(bytes.empty());
  for (const Login& l : kLogins) {
    EXPECT_EQ(bytes.find(l.user), std::string::npos) << l.user;
    EXPECT_EQ(bytes.find(l.pwd), std::string::npos) << l.pwd;
  }
  for (const std::string& secret : secrets) EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
}

}  // namespace

TEST_F(SettingsTest, NewFileHasBothTablesAVersionRowAndTheSaltAsKey) {
  {
    Settings store(path, kSalt);
    ASSERT_TRUE(store.isOpen());
    EXPECT_FALSE(store.rememberPwds);
    EXPECT_FALSE(store.hasMasterPwd());
    EXPECT_FALSE(store.isLocked());
    EXPECT_EQ(store.getSetting("Version"), "1.0");
  }
  Settings reopened(path, kSalt);  // does not add a second version row
  // The text primary keys bring automatic indexes, which sqlite_master lists as well; the type
  // filter leaves them out.
  EXPECT_EQ(sqlite("select name from sqlite_master where type='table' order by name"), "settings\nuserpwd\n");
  EXPECT_EQ(sqlite("select name||'='||value from settings"), "Version=1.0\n");
}

TEST_F(SettingsTest, SettingsAreInsertedUpdatedDeletedAndRememberPwdsSurvivesARestart) {
  {
    Settings store(path, kSalt);
    EXPECT_TRUE(store.setSetting("colour", "red", true));
    EXPECT_TRUE(store.setSetting("colour", "blue", true));
    EXPECT_TRUE(store.setSettingString("caption", wxString::FromUTF8("gr\xc3\xbc\xc3\x9f")));
    EXPECT_EQ(store.getSetting("colour"), "blue");
    EXPECT_EQ(store.getSetting("absent"), "");
    EXPECT_TRUE(store.setRememberPwds(true));
    EXPECT_TRUE(store.rememberPwds);
  }
  // SQLite compares text by bytes, so capitals sort before small letters: "Version" comes before
  // "caption". The single "colour" row shows that the second write replaced the first.
  EXPECT_EQ(sqlite("select name||'='||value from settings order by name"),
            "RememberPwds=1\nVersion=1.0\ncaption=gr\xc3\xbc\xc3\x9f\ncolour=blue\n");
  Settings store(path, kSalt);
  EXPECT_TRUE(store.rememberPwds);
  EXPECT_TRUE(store.deleteSetting("colour", true));
  EXPECT_EQ(store.getSetting("colour"), "");
  EXPECT_TRUE(store.setRememberPwds(false));
  // Switching off stores "0" and keeps the row.
  EXPECT_EQ(sqlite("select value from settings where name='RememberPwds'"), "0\n");
}

TEST_F(SettingsTest, SavedLoginsAreStoredOnlyEncipheredWithAnEmptyTitleAndTheUtcTime) {
  CapturingLog log;
  {
    Settings store(path, kSalt);
    saveAll(store);
    expectLoginsReadable(store);
  }
  expectStoredUnder(*this, sqlite("select user||'|'||pwd from userpwd order by rowid"), kSalt);
  EXPECT_EQ(sqlite("select url||'|'||title||'|'||userid||'|'||pwdid from userpwd order by rowid"),
            "https://www.example.com/login||email|pass\nhttp://forum.example.org/||uname|pw\n");
  // strftime('%s') reads the stored text as UTC, so a local time would be off by the zone's
  // offset. Five seconds leave room for a slow run.
  EXPECT_EQ(
      sqlite("select count(*) from userpwd where abs(strftime('%s','now') - strftime('%s',datetime)) <= 5"),
      "2\n");
  expectNothingInTheClear(path, {kSalt.ToStdString()});
  EXPECT_TRUE(log.all.empty()) << log.all;
}

TEST_F(SettingsTest, SavingAgainUpdatesTimeAndFieldsAndKeepsOneRow) {
  Settings store(path, kSalt);
  ASSERT_TRUE(store.saveUserPwd("https://a.example.com/", "u1", "first", "p1", "one"));
  // Moves the row into the past, because two saves within one second would get the same datetime
  // and hide a missing update.
  sqlite("update userpwd set datetime='2001-02-03 04:05:06'");
  ASSERT_TRUE(store.saveUserPwd("https://a.example.com/", "u2", "second", "p2", "two"));
  EXPECT_EQ(sqlite("select count(*), datetime > '2001-02-03 04:05:06', userid, pwdid from userpwd"),
            "1|1|u2|p2\n");
  wxString userid, user, pwdid, pwd;
  ASSERT_TRUE(store.getUserPwd("https://a.example.com/", userid, user, pwdid, pwd));
  EXPECT_EQ(user + "/" + pwd, "second/two");
  // The lookup takes the whole URL, so a login does not extend to other pages of the same host.
  EXPECT_FALSE(store.getUserPwd("https://a.example.com/other", userid, user, pwdid, pwd));
}

TEST_F(SettingsTest, WithoutMasterPasswordEveryCheckFails) {
  Settings store(path, kSalt);
  // Includes the empty password and the salt, which is the actual key at this point: an absent
  // hash must match neither.
  for (const wxString& candidate : {wxString(), wxString("secret"), kSalt, md5Hex(kSalt)})
    EXPECT_FALSE(store.checkMasterPwd(candidate)) << candidate;
  EXPECT_FALSE(store.isLocked());  // the key stays the salt
  saveAll(store);
  expectLoginsReadable(store);
}

// Takes one file through the keys salt, first master password, second master password and salt
// again. After each change the tool reads the columns once the store is closed.
TEST_F(SettingsTest, MasterPasswordReEnciphersLocksAfterRestartAndCanBeRemoved) {
  CapturingLog log;
  const wxString master = "Tangerine#Quokka77", second = "Velvet-Marmot-42";
  {
    Settings store(path, kSalt);
    saveAll(store);
    // The empty old password means the rows are still under the salt. The open store switches its
    // key together with the rows, so they stay readable without a reopening.
    store.changeMasterPwd("", master);
    EXPECT_TRUE(store.hasMasterPwd());
    EXPECT_FALSE(store.isLocked());
    expectLoginsReadable(store);
  }
  EXPECT_EQ(sqlite("select value from settings where name='MasterPwdHashed'"),
            encodeUtf8(md5Hex(master + kSalt)) + "\n");
  // The cipher key is the password itself; the hash only serves to check it.
  expectStoredUnder(*this, sqlite("select user||'|'||pwd from userpwd order by rowid"), master);
  {
    Settings store(path, kSalt);
    EXPECT_TRUE(store.isLocked());
    EXPECT_EQ(store.masterPwdHash(), md5Hex(master + kSalt));
    wxString userid, user, pwdid, pwd;
    EXPECT_FALSE(store.getUserPwd(kLogins[0].url, userid, user, pwdid, pwd));
    EXPECT_TRUE(store.hasUserPwd(kLogins[0].url)) << "known to exist while locked, unread";
    EXPECT_FALSE(store.hasUserPwd("https://unknown.example.com/"));
    // Must leave no row behind; the count of two at the end of the test confirms it.
    EXPECT_FALSE(store.saveUserPwd("https://new.example.com/", "u", "locked-user", "p", "locked-pwd"));
    // Differs from the master password only in case. Neither failed attempt may unlock the store
    // or set a key.
    EXPECT_FALSE(store.checkMasterPwd("tangerine#quokka77"));
    EXPECT_FALSE(store.checkMasterPwd(""));
    EXPECT_TRUE(store.isLocked());
    ASSERT_TRUE(store.checkMasterPwd(master));
    expectLoginsReadable(store);
    store.changeMasterPwd(master, second);
    expectLoginsReadable(store);
  }
  expectStoredUnder(*this, sqlite("select user||'|'||pwd from userpwd order by rowid"), second);
  {
    Settings store(path, kSalt);
    ASSERT_TRUE(store.checkMasterPwd(second));
    store.changeMasterPwd(second, "");
    EXPECT_FALSE(store.hasMasterPwd());
    EXPECT_FALSE(store.isLocked());
  }
  EXPECT_EQ(sqlite("select count(*) from settings where name='MasterPwdHashed'"), "0\n");
  expectStoredUnder(*this, sqlite("select user||'|'||pwd from userpwd order by rowid"), kSalt);
  Settings store(path, kSalt);
  EXPECT_FALSE(store.isLocked());
  expectLoginsReadable(store);
  EXPECT_EQ(sqlite("select count(*) from userpwd"), "2\n");
  expectNothingInTheClear(path, {master.ToStdString(), second.ToStdString(), kSalt.ToStdString()});
  EXPECT_FALSE(log.all.Contains(master) || log.all.Contains(second) || log.all.Contains(kSalt)) << log.all;
}

TEST_F(SettingsTest, LoginListGivesBaseDomainsSortedStablyAndOtherUrlsAnEmptyHost) {
  Settings store(path, kSalt);
  // Covers a two-part public suffix, two hosts with the same base domain, a scheme in capitals, a
  // scheme other than http and an IP address.
  const char* urls[] = {"https://shop.example.co.uk/cart", "http://mail.example.com/in",
                        "HTTPS://CAPS.EXAMPLE.COM/",       "https://www.example.com/login",
                        "ftp://files.example.net/",        "http://192.168.1.1/admin"};
  for (const char* url : urls) ASSERT_TRUE(store.saveUserPwd(url, "u", "x", "p", "y"));
  // The stale entry must be gone afterwards, as the list is replaced and not appended to.
  std::vector<UserPwdEntry> entries = {{"stale", "stale"}};
  ASSERT_EQ(store.getUserPwdList(entries), 6);
  ASSERT_EQ(entries.size(), 6u);
  std::string got;
  for (const UserPwdEntry& e : entries) got += e.host + " " + e.url + "\n";
  EXPECT_EQ(got,
            " HTTPS://CAPS.EXAMPLE.COM/\n"
            " ftp://files.example.net/\n"
            "192.168.1.1 http://192.168.1.1/admin\n"  // an IP address is its own domain
            "example.co.uk https://shop.example.co.uk/cart\n"
            "example.com http://mail.example.com/in\n"
            "example.com https://www.example.com/login\n");
}

TEST_F(SettingsTest, DeleteUserPwdsRemovesTheGivenUrlsAndAcceptsAnEmptyList) {
  Settings store(path, kSalt);
  for (const char* url : {"http://a.org/", "http://b.org/", "http://c.org/"})
    ASSERT_TRUE(store.saveUserPwd(url, "u", "x", "p", "y"));
  EXPECT_TRUE(store.deleteUserPwds(wxArrayString()));
  wxArrayString urls;
  urls.Add("http://c.org/");
  urls.Add("http://never-saved.org/");
  urls.Add("http://a.org/");
  EXPECT_TRUE(store.deleteUserPwds(urls));
  EXPECT_EQ(sqlite("select url from userpwd"), "http://b.org/\n");
}

TEST_F(SettingsTest, AFileThatIsNotADatabaseLeavesAStoreWithoutConnection) {
  struct Case {
    const char* name;
    bool writeGarbage;  // otherwise the path lies in a missing folder
  };
  // SQLite reads the header only on first use, so the garbage file fails later than the missing
  // folder, which SQLite does not create. Both must end without a connection.
  for (const Case& c : {Case{"not sqlite", true}, Case{"missing folder", false}}) {
    SCOPED_TRACE(c.name);
    const std::string target = c.writeGarbage ? path : folder + "/missing/Settings.sql";
    if (c.writeGarbage) std::ofstream(path, std::ios::binary) << std::string(4096, 'Z');
    CapturingLog log;
    Settings store(target, kSalt);
    EXPECT_FALSE(store.isOpen());
    EXPECT_TRUE(log.all.Contains("Settings::C'tor Error ")) << log.all;
    EXPECT_EQ(store.getSetting("Version"), "");
    EXPECT_FALSE(store.setSetting("a", "b", true));
    EXPECT_FALSE(store.setRememberPwds(true));
    EXPECT_FALSE(store.saveUserPwd("http://a.org/", "u", "x", "p", "y"));
    wxString userid, user, pwdid, pwd;
    EXPECT_FALSE(store.getUserPwd("http://a.org/", userid, user, pwdid, pwd));
    std::vector<UserPwdEntry> entries;
    EXPECT_EQ(store.getUserPwdList(entries), 0);
    // Without a connection even an empty list fails, unlike in an open store.
    EXPECT_FALSE(store.deleteUserPwds(wxArrayString()));
    store.changeMasterPwd("", "whatever");
    if (c.writeGarbage) {
      // The failed opening and the calls after it must not overwrite a foreign file.
      EXPECT_EQ(readBytes(path), std::string(4096, 'Z'));
    }
  }
}

TEST_F(SettingsTest, WithoutASaltNoLoginIsSavedUnderAnEmptyKey) {
  CapturingLog log;
  Settings store(path, wxString());
  EXPECT_TRUE(store.isOpen());
  // Locked here means only that the key is empty; no master password is involved.
  EXPECT_TRUE(store.isLocked());
  EXPECT_TRUE(log.all.Contains("masterPasswordSalt")) << log.all;
  EXPECT_FALSE(store.saveUserPwd("http://a.org/", "u", "plain-user", "p", "plain-pwd"));
  EXPECT_EQ(sqlite("select count(*) from userpwd"), "0\n");
}
