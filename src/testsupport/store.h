// Shared by the tests that open documents: the program-wide
// stores a document reads, and the sqlite3 command line as an oracle.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "core/crypt.h"
#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/scopedglobal.h"
#include "testsupport/command.h"
#include "testsupport/scratchfolder.h"
#include "store/database.h"
#include "store/format.h"

// The sqlite3 command line's answer to one query on the file ("|" between
// columns), its error messages after the answer.
inline std::string sqliteQuery(const wxString& file, const std::string& sql) {
  CommandResult r = runCommand({"sqlite3", "-batch", file.utf8_string(), sql});
  return r.out + r.err;
}

// Runs the SQL script file on the document with the sqlite3 command line;
// what it printed, its error messages after it.
inline std::string sqliteScript(const wxString& file, const std::string& scriptPath) {
  std::ifstream in(scriptPath, std::ios::binary);
  std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CommandResult r = runCommand({"sqlite3", "-batch", file.utf8_string()}, script);
  return r.out + r.err;
}

// The sqlite3 command line in another process, holding a lock on a file:
// it runs `sql` ("begin immediate;" takes the write lock, "begin; select
// ..." a read lock) and keeps the transaction open until release().
class SqliteLockHolder {
 public:
  SqliteLockHolder(const wxString& file, const std::string& sql) : file(file) {
    int in[2], out[2];
    if (pipe(in) != 0) return;
    if (pipe(out) != 0) {
      close(in[0]), close(in[1]);
      return;
    }
    const std::string path = file.utf8_string();
    pid = fork();
    if (pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      for (int fd : {in[0], in[1], out[0], out[1], null}) close(fd);
      execlp("sqlite3", "sqlite3", "-batch", path.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toShell = in[1];
    fromShell = out[0];
    if (pid < 0) release();
    // The shell tells when it has run the statements: a probe alone could
    // meet a lock the shell takes for a moment while it starts.
    if (pid > 0) send(sql + "\n.print held\n");
  }
  ~SqliteLockHolder() { release(); }
  SqliteLockHolder(const SqliteLockHolder&) = delete;
  SqliteLockHolder& operator=(const SqliteLockHolder&) = delete;
  // Waits until the lock is held: another connection cannot take the file whole.
  bool waitUntilHeld() {
    std::string said;
    for (int waited = 0; pid > 0 && said.find("held") == std::string::npos; waited += 20) {
      if (waited > 60000) return false;  // a loaded machine may start the shell slowly
      pollfd p{fromShell, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char buffer[256];
      ssize_t n = read(fromShell, buffer, sizeof buffer);
      if (n <= 0) return false;  // the shell ended
      said.append(buffer, size_t(n));
    }
    for (int tries = 0; pid > 0 && tries < 500; ++tries) {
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
    if (toShell >= 0) {
      send("rollback;\n.quit\n");
      close(toShell);
      toShell = -1;
    }
    if (pid > 0) waitpid(pid, nullptr, 0);
    pid = -1;
    if (fromShell >= 0) close(fromShell);
    fromShell = -1;
  }

 private:
  void send(const std::string& text) {
    for (size_t done = 0; toShell >= 0 && done < text.size();) {
      ssize_t n = ::write(toShell, text.data() + done, text.size() - done);
      if (n <= 0) return;
      done += size_t(n);
    }
  }
  wxString file;
  pid_t pid = -1;
  int toShell = -1, fromShell = -1;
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
