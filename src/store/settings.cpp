/*
 * Keeps named settings and saved logins in two tables of an SQLite file. The constructor opens the
 * file, creates missing tables and reads the state; if that fails, db stays null and methods that
 * need the file return early. The user name and password of a login are enciphered with key, which
 * is the salt while no master password is set. With one set, key stays empty, and logins can be
 * neither read nor saved, until checkMasterPwd accepts the password. changeMasterPwd moves all
 * logins to the new key and stores the new hash in one transaction.
 */
#include "store/settings.h"

#include <algorithm>

#include <sqlite3.h>

#include <wx/log.h>

#include "core/crypt.h"
#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/urlutil.h"
#include "core/utf8text.h"
#include "store/dbutil.h"
#include "store/sqlstatement.h"

Settings* settingsDb = nullptr;

namespace {

// Storage failures go to the toolkit's log at message level, under this file.
#define SETTINGS_LOG(function, ...) \
  wxLogger(wxLOG_Message, "Settings.cpp", __LINE__, function, wxLOG_COMPONENT).Log(__VA_ARGS__)

// Shared by readState and getSetting, so that a statement prepared by the first can be handed to
// the second.
const char* kSelectSetting = "select value from settings where name=?";

// Binds UTF-8 text, copied by SQLite.
void bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  // The copy is needed because callers pass temporaries, such as encodeUtf8(url), that are gone
  // before the statement is stepped.
  sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}
void bindText(sqlite3_stmt* stmt, int index, const char* text) {
  sqlite3_bind_text(stmt, index, text, -1, SQLITE_TRANSIENT);
}

std::string columnBytes(sqlite3_stmt* stmt, int column) {
  // The text is fetched before its byte count, since fetching may convert the value and the count
  // must be that of the UTF-8 form. SQL NULL gives a null pointer and becomes an empty string.
  const unsigned char* text = sqlite3_column_text(stmt, column);
  if (!text) return std::string();
  return std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt, column));
}

wxString columnText(sqlite3_stmt* stmt, int column) { return decodeUtf8Lossy(columnBytes(stmt, column)); }

// The first column of the first row of `sql` (one optional text parameter) as
// a count; -1 when the statement fails.
int countRows(sqlite3* db, const char* sql, const std::string* parameter) {
  SqlStatement stmt(db, sql);
  if (!stmt) return -1;
  if (parameter) bindText(stmt, 1, *parameter);
  // Failure must stay distinct from 0, because callers take 0 as "no such row" and go on to
  // insert.
  int count = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
  return count;
}

// Prepares, binds the texts in order and steps once; the step's result code,
// or the prepare's when the statement does not compile.
int runWithTexts(sqlite3* db, const char* sql, std::initializer_list<const std::string*> texts) {
  SqlStatement stmt(db, sql);
  if (!stmt) return sqlite3_errcode(db);
  int index = 1;
  // SQL parameters count from 1, so the texts must be listed in the order of the question marks,
  // which differs between the insert and update statements below.
  for (const std::string* text : texts) bindText(stmt, index++, *text);
  int rc = sqlite3_step(stmt);
  return rc;
}

}  // namespace

Settings::Settings()
    : Settings(dataFolder + "Settings.sql",
               settingsIni ? settingsIni->get("masterPasswordSalt") : wxString()) {}

Settings::Settings(const wxString& path, const wxString& salt) : salt(salt) {
  if (salt.empty())
    SETTINGS_LOG("Settings",
                 "Settings: the setting masterPasswordSalt is missing; saved logins are unavailable");
  open(path);
  if (!db) return;
  // Written only when absent, so a file that already has a version keeps it.
  if (getSetting("Version").empty()) setSetting("Version", "1.0", true);
  readState();
}

void Settings::open(const wxString& path) {
  // Saved logins and the master password's hash: for the user's eyes only.
  makePrivateFile(path);
  int rc = sqlite3_open_v2(path.utf8_str().data(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    DbUtil::sql_exec(db, "CREATE TABLE IF NOT EXISTS settings (name TEXT PRIMARY KEY, value TEXT)");
    rc = DbUtil::sql_exec(db,
                          "CREATE TABLE IF NOT EXISTS userpwd (url TEXT PRIMARY KEY, datetime TEXT, "
                          "title TEXT, userid TEXT, user TEXT, pwdid TEXT, pwd TEXT)");
    // The only way out with an open database; everything else falls through to the close below.
    if (rc == 0) return;
  }
  SETTINGS_LOG("Settings", "Settings::C'tor Error %d", rc);
  sqlite3_close(db);  // also frees the handle of a failed open
  // The other methods test for this null to learn that there is no storage.
  db = nullptr;
}

void Settings::readState() {
  SqlStatement stmt(db, kSelectSetting);
  if (!stmt) return;
  rememberPwds = getSetting("RememberPwds", stmt) == "1";
  // A statement that has been stepped refuses new bindings until it is reset.
  sqlite3_reset(stmt);
  storedHash = getSetting("MasterPwdHashed", stmt);
  // No stored hash means no master password, so logins are usable at once. Otherwise key is left
  // empty and they stay locked.
  if (storedHash.empty()) key = salt;
}

Settings::~Settings() {
  if (db) sqlite3_close(db);
}

wxString Settings::getSetting(const char* name, sqlite3_stmt* stmt) {
  if (!db) return wxString();
  // Declared outside the if, so that a statement made here lives until its value has been read. A
  // statement passed in must come from kSelectSetting and be reset. A missing setting and a failed
  // read both give an empty string.
  SqlStatement owned;
  if (!stmt) stmt = owned = SqlStatement(db, kSelectSetting);
  if (!stmt) return wxString();
  bindText(stmt, 1, name);
  wxString value;
  if (sqlite3_step(stmt) == SQLITE_ROW) value = columnText(stmt, 0);
  return value;
}

bool Settings::setSetting(const char* name, const char* value, bool ownTransaction) {
  if (!db) return false;
  // SQLite does not nest transactions, so a caller that has already begun one passes false.
  if (ownTransaction) DbUtil::sql_exec(db, "begin transaction");
  const std::string nameText(name), valueText(value);
  int count = countRows(db, "select count(*) from settings where name=?", &nameText);
  // A failed count writes nothing and reports its error; 0 rows leads to an insert, otherwise the
  // existing row is updated.
  int rc = count < 0 ? sqlite3_errcode(db)
           : count < 1
               ? runWithTexts(db, "insert into settings values (?, ?)", {&nameText, &valueText})
               : runWithTexts(db, "update settings set value=? where name=?", {&valueText, &nameText});
  if (rc != SQLITE_DONE) SETTINGS_LOG("setSetting", "Settings::setSetting %d", rc);
  // Also reached after a failed write, so the connection is not left inside a transaction.
  if (ownTransaction) DbUtil::sql_exec(db, "commit");
  return rc == SQLITE_DONE;
}

bool Settings::setSettingString(const char* name, const wxString& value) {
  return setSetting(name, encodeUtf8(value).c_str(), true);
}

bool Settings::deleteSetting(const char* name, bool ownTransaction) {
  if (!db) return false;
  if (ownTransaction) DbUtil::sql_exec(db, "begin transaction");
  const std::string nameText(name);
  // Deleting a name that is not stored also ends in SQLITE_DONE and so counts as success.
  int rc = runWithTexts(db, "delete from settings where name=?", {&nameText});
  if (rc != SQLITE_DONE) SETTINGS_LOG("deleteSetting", "Settings::deleteSetting %d", rc);
  if (ownTransaction) DbUtil::sql_exec(db, "commit");
  return rc == SQLITE_DONE;
}

bool Settings::setRememberPwds(bool remember) {
  // Set before storing, so the choice holds for this object even if the write fails; the result
  // tells only whether it was stored.
  rememberPwds = remember;
  return setSetting("RememberPwds", remember ? "1" : "0", true);
}

// The salt is part of the hash, so a stored hash can be matched only with the salt it was made
// with.
wxString Settings::hashMasterPwd(const wxString& password) const { return md5Hex(password + salt); }

bool Settings::checkMasterPwd(const wxString& password) {
  // Without a stored hash there is nothing to check against, and key is already the salt. A
  // refused password leaves key as it was.
  if (storedHash.empty() || hashMasterPwd(password) != storedHash) return false;
  key = password;
  return true;
}

void Settings::reencipherLogins(const wxString& oldKey, const wxString& newKey) {
  struct Login {
    // Kept as raw bytes, because a lossy decoding could alter the address and the update would
    // then miss its row.
    std::string url;
    wxString user, pwd;
  };
  // Read every row first, so the updates never run under an open scan of the table.
  std::vector<Login> logins;
  if (SqlStatement stmt(db, "select url, user, pwd from userpwd"); stmt) {
    while (sqlite3_step(stmt) == SQLITE_ROW)
      logins.push_back({columnBytes(stmt, 0), columnText(stmt, 1), columnText(stmt, 2)});
  }
  SqlStatement update(db, "update userpwd set user=?, pwd=? where url=?");
  if (!update) return;
  for (const Login& login : logins) {
    bindText(update, 1, encodeUtf8(encryptToHex(decryptHex(login.user, oldKey), newKey)));
    bindText(update, 2, encodeUtf8(encryptToHex(decryptHex(login.pwd, oldKey), newKey)));
    bindText(update, 3, login.url);
    sqlite3_step(update);
    // Needed before the next round can bind its three values.
    sqlite3_reset(update);
  }
}

void Settings::changeMasterPwd(const wxString& oldPassword, const wxString& newPassword) {
  if (!db) return;
  // An empty password stands for none, and the salt takes its place as key. Going from "" to "abc"
  // deciphers with the salt and enciphers with "abc"; going back removes the hash, so the next
  // start uses the salt again. The old password must be the one the logins are enciphered with
  // now; it is not checked here.
  const wxString oldKey = oldPassword.empty() ? salt : oldPassword;
  const wxString newKey = newPassword.empty() ? salt : newPassword;
  if (newPassword.empty()) storedHash.clear();
  DbUtil::sql_exec(db, "begin transaction");
  reencipherLogins(oldKey, newKey);
  key = newKey;
  // A new password equal to the salt also counts as none.
  if (newKey != salt) {
    storedHash = hashMasterPwd(newKey);
    // False, because the transaction begun above is still open.
    setSetting("MasterPwdHashed", storedHash.utf8_str().data(), false);
  } else {
    storedHash.clear();
    deleteSetting("MasterPwdHashed", false);
  }
  DbUtil::sql_exec(db, "commit");
}

bool Settings::getUserPwd(const wxString& url, wxString& userid, wxString& user, wxString& pwdid,
                          wxString& pwd) {
  // False means locked as well as not found, and the output arguments are then left unchanged.
  if (!db || key.empty()) return false;
  SqlStatement stmt(db, "select userid, user, pwdid, pwd from userpwd where url=?");
  if (!stmt) return false;
  bindText(stmt, 1, encodeUtf8(url));
  bool found = sqlite3_step(stmt) == SQLITE_ROW;
  if (found) {
    userid = columnText(stmt, 0);
    user = decryptHex(columnText(stmt, 1), key);
    pwdid = columnText(stmt, 2);
    pwd = decryptHex(columnText(stmt, 3), key);
  }
  return found;
}

bool Settings::hasUserPwd(const wxString& url) {
  if (!db) return false;
  const std::string urlText = encodeUtf8(url);
  // Needs no key, since addresses are stored in the clear; it can therefore tell that a login
  // exists while logins are locked.
  return countRows(db, "select count(*) from userpwd where url=?", &urlText) > 0;
}

bool Settings::saveUserPwd(const wxString& url, const wxString& userid, const wxString& user,
                           const wxString& pwdid, const wxString& pwd) {
  if (!db) return false;
  if (key.empty()) {
    // Locked: a login saved now would be enciphered with no key at all.
    SETTINGS_LOG("saveUserPwd", "Settings::saveUserPwd %d", SQLITE_AUTH);
    return false;
  }
  const std::string urlText = encodeUtf8(url), useridText = encodeUtf8(userid), pwdidText = encodeUtf8(pwdid),
                    title;
  // Only these two values are enciphered; the address and both field ids are stored as they are.
  const std::string userHex = encodeUtf8(encryptToHex(user, key)),
                    pwdHex = encodeUtf8(encryptToHex(pwd, key));
  DbUtil::sql_exec(db, "begin transaction");
  int count = countRows(db, "select count(*) from userpwd where url=?", &urlText);
  // The insert has seven columns but six texts, since SQLite supplies the time itself. The update
  // leaves the title alone and takes the address last, for its where clause.
  int rc = count < 0   ? sqlite3_errcode(db)
           : count < 1 ? runWithTexts(db, "insert into userpwd values (?, datetime('now'), ?, ?, ?, ?, ?)",
                                      {&urlText, &title, &useridText, &userHex, &pwdidText, &pwdHex})
                       : runWithTexts(db,
                                      "update userpwd set datetime=datetime('now'), userid=?, user=?, "
                                      "pwdid=?, pwd=? where url=?",
                                      {&useridText, &userHex, &pwdidText, &pwdHex, &urlText});
  if (rc != SQLITE_DONE) SETTINGS_LOG("saveUserPwd", "Settings::saveUserPwd %d", rc);
  DbUtil::sql_exec(db, "commit");
  return rc == SQLITE_DONE;
}

int Settings::getUserPwdList(std::vector<UserPwdEntry>& entries) {
  entries.clear();
  if (!db) return 0;
  int n = countRows(db, "select count(*) from userpwd", nullptr);
  if (n <= 0) return 0;
  SqlStatement stmt(db, "select url from userpwd");
  if (!stmt) return 0;
  entries.reserve(n);
  // Stops at the counted number, even if rows were added after the count.
  while (static_cast<int>(entries.size()) < n && sqlite3_step(stmt) == SQLITE_ROW) {
    UserPwdEntry entry;
    entry.url = columnText(stmt, 0);
    // The domain of the host alone: "127.0.0.1:40101" is the domain "127.0.0.1".
    const wxString host = webAddressHost(entry.url);
    // An address without a host keeps an empty one, and sorts before all others.
    if (!host.empty()) entry.host = baseDomain(host);
    entries.push_back(entry);
  }
  // Stable, so logins of the same domain stay in the order in which the query returned them.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const UserPwdEntry& a, const UserPwdEntry& b) { return a.host.compare(b.host) < 0; });
  return static_cast<int>(entries.size());
}

bool Settings::deleteUserPwds(const wxArrayString& urls) {
  if (!db) return false;
  DbUtil::sql_exec(db, "begin transaction");
  // The result for an empty list, which therefore succeeds. An address that is not stored is no
  // failure either.
  int rc = SQLITE_DONE;
  if (SqlStatement stmt(db, "delete from userpwd where url=?"); stmt) {
    for (const wxString& url : urls) {
      bindText(stmt, 1, encodeUtf8(url));
      rc = sqlite3_step(stmt);
      if (rc != SQLITE_DONE) break;
      sqlite3_reset(stmt);
    }
  } else {
    rc = sqlite3_errcode(db);
  }
  DbUtil::sql_exec(db, "commit");  // deletions before a failure stay
  if (rc != SQLITE_DONE) SETTINGS_LOG("deleteUserPwds", "Settings::deleteUserPwds %d", rc);
  return rc == SQLITE_DONE;
}
