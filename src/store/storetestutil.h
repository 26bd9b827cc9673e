// Shared by the document store tests: a scratch folder, the program-wide
// stores a document reads, and the sqlite3 command line as an oracle.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "core/crypt.h"
#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/scopedglobal.h"
#include "core/testcommand.h"
#include "store/database.h"
#include "store/format.h"

// The sqlite3 command line's answer to one query on the file ("|" between columns).
inline std::string sqliteQuery(const wxString& file, const std::string& sql) {
  return runCommand("sqlite3 -batch " + shellQuote(file.ToStdString()) + " " + shellQuote(sql) + " 2>&1");
}

// The sqlite3 command line in another process, holding a lock on a file:
// it runs `sql` ("begin immediate;" takes the write lock, "begin; select
// ..." a read lock) and keeps the transaction open until release().
class SqliteLockHolder {
 public:
  SqliteLockHolder(const wxString& file, const std::string& sql)
      : file(file), marker(file.ToStdString() + ".held") {
    unlink(marker.c_str());
    shell = popen(("sqlite3 -batch " + shellQuote(file.ToStdString()) + " > /dev/null 2>&1").c_str(), "w");
    if (!shell) return;
    // The shell tells when it has run the statements, by a file: a probe alone
    // could meet a lock the shell takes for a moment while it starts.
    fputs((sql + "\n.system touch " + shellQuote(marker) + "\n").c_str(), shell);
    fflush(shell);
  }
  ~SqliteLockHolder() { release(); }
  // Waits until the lock is held: another connection cannot take the file whole.
  bool waitUntilHeld() const {
    for (int waited = 0; shell && access(marker.c_str(), F_OK) != 0; waited += 20) {
      if (waited > 60000) return false;  // a loaded machine may start the shell slowly
      usleep(20000);
    }
    for (int tries = 0; shell && tries < 500; ++tries) {
      sqlite3* probe = nullptr;
      sqlite3_open(file.utf8_str(), &probe);
      int rc = sqlite3_exec(probe, "begin exclusive", nullptr, nullptr, nullptr);
      sqlite3_exec(probe, "rollback", nullptr, nullptr, nullptr);
      sqlite3_close(probe);
      if (rc == SQLITE_BUSY) return true;
      usleep(20000);
    }
    return false;
  }
  void release() {
    if (!shell) return;
    fputs("rollback;\n.quit\n", shell);
    pclose(shell);
    shell = nullptr;
    unlink(marker.c_str());
  }

 private:
  wxString file;
  std::string marker;
  FILE* shell = nullptr;
};

// A fresh folder under the build tree's scratch area, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = std::string(QUENVEL_BINARY_DIR) + "/scratch-store-XXXXXX";
    char* made = mkdtemp(pattern.data());
    path = made ? wxString(made) : wxString();
  }
  ~ScratchFolder() {
    if (!path.empty()) runCommand("rm -rf " + shellQuote(path.ToStdString()));
  }
  wxString file(const wxString& name) const { return path + "/" + name; }
  wxString path;
};

// Program-wide stores as a document sees them: project.ini defaults, the
// text table (for "a.NewNode"), the settings and a data folder with a style
// sheet. The previous globals come back afterwards.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = std::make_unique<IniPropSimple>(wxString());
    defaults = std::make_unique<IniPropSimple>(wxString());
    constants = std::make_unique<IniPropSimple>(wxString());
    constants->set("a.NewNode", "New page");
    settingsSwap.emplace(settingsIni, settings.get());
    projectSwap.emplace(projectIni, defaults.get());
    constantsSwap.emplace(constantsIni, constants.get());
    wxMkdir(scratch.file("data"));
    wxMkdir(scratch.file("data/html"));
    writeFile(scratch.file("data/html/customstyles.css"), "p.note { color: red; }\n");
    dataSwap.emplace(dataFolder, scratch.file("data/"));
  }
  // The old stores come back first, before the fixture's own are deleted.
  void TearDown() override {
    dataSwap.reset();
    constantsSwap.reset();
    projectSwap.reset();
    settingsSwap.reset();
  }

  static void writeFile(const wxString& path, const std::string& bytes) {
    FILE* f = fopen(path.fn_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  static std::string readFile(const wxString& path) {
    std::string out;
    FILE* f = fopen(path.fn_str(), "rb");
    if (!f) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    fclose(f);
    return out;
  }

 public:
  // A keyed cipher for `doc` as the main window makes it.
  static Crypt* cipherFor(Database& doc, const wxString& password, const wxString& mode) {
    auto* c = new Crypt();
    c->setKey(cipherKeyText(doc.dbid(), password, doc.getProjectAttr(Key::c)));
    c->mode = mode;
    return c;
  }

 protected:
  // A new document saved at `path`.
  std::unique_ptr<Database> newSavedDocument(const wxString& path) {
    auto doc = std::make_unique<Database>(defaults.get());
    doc->initNew();
    doc->fileName = path;
    EXPECT_TRUE(doc->saveAll());
    return doc;
  }

  ScratchFolder scratch;
  std::unique_ptr<IniPropSimple> settings, defaults, constants;

 private:
  std::optional<ScopedGlobal<IniPropSimple*>> settingsSwap, projectSwap, constantsSwap;
  std::optional<ScopedGlobal<wxString>> dataSwap;
};
