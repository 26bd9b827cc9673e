// The settings that do not live in "settings.ini" and the web logins the user
// lets the program remember, in the SQLite file "Settings.sql" of the data folder.
//
// On-disk format (SQLite 3, text in UTF-8):
//   settings (name TEXT PRIMARY KEY, value TEXT): "Version" ("1.0"),
//     "RememberPwds" ("1" or "0", absent = off), "MasterPwdHashed" (md5Hex of
//     the master password followed by the salt; absent when there is none).
//   userpwd (url TEXT PRIMARY KEY, datetime TEXT, title TEXT, userid TEXT,
//     user TEXT, pwdid TEXT, pwd TEXT): one saved login per page URL; datetime
//     is SQLite's datetime('now') (UTC), title is always empty, user and pwd are
//     encryptToHex of the values with the current key. Nothing is stored in the clear.
//
// The salt ("masterPasswordSalt" of "settings.ini") is appended to the master
// password before hashing and is the cipher key while there is no master
// password; stored logins depend on it, so it must not change once chosen.
#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

struct sqlite3;
struct sqlite3_stmt;

// One saved login in the list of all logins.
struct UserPwdEntry {
  wxString host;  // registrable part of an http(s) URL's host; empty otherwise
  wxString url;
};

class Settings {
 public:
  // Opens or creates dataFolder + "Settings.sql"; the salt is the setting
  // "masterPasswordSalt" of settingsIni. Failures leave a store without connection.
  Settings();
  // Opens or creates the file at `path` with the given salt (an empty salt
  // leaves the store without a key: logins can be neither read nor saved).
  Settings(const wxString& path, const wxString& salt);
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // The value of the setting, or "" when absent or without connection. With a
  // prepared "select value from settings where name=?" it binds and steps that
  // statement and leaves resetting to the caller.
  wxString getSetting(const char* name, sqlite3_stmt* stmt = nullptr);
  // Inserts or updates the setting (optionally inside its own transaction);
  // false, logged as "Settings::setSetting %d", when the write failed.
  bool setSetting(const char* name, const char* value, bool ownTransaction);
  // setSetting with the value in UTF-8, in its own transaction.
  bool setSettingString(const char* name, const wxString& value);
  // Deletes the setting; false, logged as "Settings::deleteSetting %d", on failure.
  bool deleteSetting(const char* name, bool ownTransaction);
  // Sets rememberPwds and stores "RememberPwds" as "1" or "0"; false when not stored.
  bool setRememberPwds(bool remember);

  // md5Hex of the password followed by the salt: 32 lower-case hex digits.
  wxString hashMasterPwd(const wxString& password) const;
  // True when the password's hash equals the stored hash; the password then
  // becomes the cipher key. Always false when there is no master password.
  bool checkMasterPwd(const wxString& password);
  // Re-enciphers every saved login from the old key to the new one and stores
  // the new hash; an empty old password means "none so far", an empty new one
  // removes the master password. The caller has checked the old password.
  void changeMasterPwd(const wxString& oldPassword, const wxString& newPassword);

  // The saved login of the URL, deciphered with the current key; false when
  // there is none, the store is locked or without connection.
  bool getUserPwd(const wxString& url, wxString& userid, wxString& user, wxString& pwdid, wxString& pwd);
  // Whether a login is saved for the URL, also while the store is locked
  // (nothing is deciphered): then the master password is worth asking for.
  bool hasUserPwd(const wxString& url);
  // Inserts or updates the login of the URL, user and password enciphered with
  // the current key; false (logged as "Settings::saveUserPwd %d") when not stored,
  // also while the store is locked.
  bool saveUserPwd(const wxString& url, const wxString& userid, const wxString& user, const wxString& pwdid,
                   const wxString& pwd);
  // Replaces `entries` by every saved URL with its host, stably sorted by host;
  // returns their number (0 without connection).
  int getUserPwdList(std::vector<UserPwdEntry>& entries);
  // Deletes the logins of the URLs in one transaction, stopping at the first
  // failure (deletions before it stay); true when all were deleted.
  bool deleteUserPwds(const wxArrayString& urls);

  // The store's state as the login dialogs read it.
  bool isOpen() const { return db != nullptr; }
  bool hasMasterPwd() const { return !storedHash.empty(); }
  // A master password exists but has not been given in this run.
  bool isLocked() const { return key.empty(); }
  const wxString& masterPwdHash() const { return storedHash; }

  bool rememberPwds = false;

 private:
  void open(const wxString& path);
  void readState();
  void reencipherLogins(const wxString& oldKey, const wxString& newKey);

  sqlite3* db = nullptr;
  wxString key;         // the cipher key of the logins; empty while locked
  wxString storedHash;  // "MasterPwdHashed"; empty when there is no master password
  wxString salt;        // "masterPasswordSalt"
};

// The one instance, created at start-up and deleted at exit.
extern Settings* settingsDb;
