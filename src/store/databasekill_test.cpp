// An in-place save killed at random moments: a helper process (save_rounds)
// saves a document of about 12 MB from one state to another, round after
// round, and is killed with SIGKILL. Afterwards the sqlite3 command line must
// find the file whole and holding exactly the document before that save or
// after it, never a mix of the two.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include <wx/filefn.h>

#include "testsupport/store.h"

namespace {

const std::string saveRounds = std::string(QUENVEL_BINARY_DIR) + "/save_rounds";

std::string unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::vector<std::string> split(const std::string& text, char at) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, at)) parts.push_back(part);
  return parts;
}

// What a document file holds, read by the sqlite3 command line, in a form
// that does not depend on node ids or save times: the project values but
// "s", then the outline walked from the root through the "ch" lists (each
// page's type, attr, header values but "s", "c", "p" and "ch", a digest of
// its body, and whether its "p" names the parent that lists it), then every
// row that no list reaches. A page a save left listed by no parent shows up
// at the end, not in the outline.
std::string documentContent(const wxString& file) {
  std::string out = sqliteQuery(file, "pragma integrity_check");
  for (const std::string& line :
       split(sqliteQuery(file, "select hex(name), hex(value) from project where name <> 's' order by name"),
             '\n'))
    if (auto f = split(line, '|'); f.size() == 2)
      out += "project " + unhex(f[0]) + "=" + unhex(f[1]) + "\n";
    else
      out += "project row? " + line + "\n";
  struct Row {
    std::string type, attr, body;
    std::map<std::string, std::string> header;
  };
  std::map<long, Row> rows;
  for (const std::string& line :
       split(sqliteQuery(file, "select id, type, attr, hex(hdr), hex(sha3(body)) from block order by id"),
             '\n')) {
    auto f = split(line, '|');
    if (f.size() != 5) {
      out += "block row? " + line + "\n";
      continue;
    }
    Row& row = rows[std::stol(f[0])];
    row.type = f[1];
    row.attr = f[2];
    row.body = f[4];
    for (const std::string& property : split(unhex(f[3]), '\n'))
      if (size_t eq = property.find('='); eq != std::string::npos)
        row.header[property.substr(0, eq)] = property.substr(eq + 1);
  }
  std::set<long> seen;
  auto describe = [&](const Row& row) {
    std::string text = "type " + row.type + " attr " + row.attr + " body " + row.body;
    for (const auto& [name, value] : row.header)
      if (name != "s" && name != "c" && name != "p" && name != "ch") text += " " + name + "=" + value;
    return text;
  };
  auto walk = [&](auto& self, long id, long parent, int depth) -> void {
    auto it = rows.find(id);
    std::string indent(size_t(depth) * 2, ' ');
    if (it == rows.end()) {
      out += indent + "listed but missing\n";
      return;
    }
    if (!seen.insert(id).second) {
      out += indent + "listed twice\n";
      return;
    }
    const Row& row = it->second;
    out += indent + describe(row) +
           (row.header.count("p") && std::stol(row.header.at("p")) == parent ? "" : " p?") + "\n";
    auto ch = row.header.find("ch");
    if (ch != row.header.end())
      for (const std::string& child : split(ch->second, ','))
        if (!child.empty()) self(self, std::stol(child), id, depth + 1);
  };
  walk(walk, rootNodeId, -1, 0);
  for (const auto& [id, row] : rows)
    if (!seen.count(id))
      out += (row.type == "3" ? "style sheet " : "listed by no parent: ") + describe(row) + "\n";
  return out;
}

// save_rounds run with its standard output on a pipe, read line by line.
class SaveRounds {
 public:
  SaveRounds(const std::string& mode, const wxString& file) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      close(out[0]);
      close(out[1]);
      close(null);
      execl(saveRounds.c_str(), saveRounds.c_str(), mode.c_str(), file.utf8_str().data(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    from_ = out[0];
  }
  ~SaveRounds() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (from_ >= 0) close(from_);
  }
  // The next line it prints; false when it ended or said nothing for `ms`.
  bool nextLine(std::string& line, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      if (size_t end = said_.find('\n'); end != std::string::npos) {
        line = said_.substr(0, end);
        said_.erase(0, end + 1);
        return true;
      }
      int left = int(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
              .count());
      pollfd p{from_, POLLIN, 0};
      if (left <= 0 || poll(&p, 1, left) <= 0) return false;
      char buffer[256];
      ssize_t n = read(from_, buffer, sizeof buffer);
      if (n <= 0) return false;
      said_.append(buffer, size_t(n));
    }
  }
  // Kills it; true when the kill ended it (it had not ended by itself).
  bool killNow() {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
  // Waits for it to end; its exit code, -1 when it did not exit normally.
  int wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int from_ = -1;
  std::string said_;
};

bool copyFile(const wxString& from, const wxString& to) { return wxCopyFile(from, to, true); }

TEST(DatabaseKilledSave, EveryKillLeavesTheOldOrTheNewDocument) {
  const auto testStart = std::chrono::steady_clock::now();
  ASSERT_TRUE(haveProgram("sqlite3"));
  ScratchFolder scratch("savekill");
  const wxString path = scratch.file(wxString("doc.vesk"));
  const wxString other = scratch.file(wxString("other.vesk"));

  // The two states as whole files, and the check that the content form
  // names content alone: going to B and back to A reads as A again.
  const wxString wholeA = scratch.file(wxString("a.vesk"));
  ASSERT_EQ(SaveRounds("make", path).wait(), 0);
  const std::string stateA = documentContent(path);
  ASSERT_TRUE(copyFile(path, other));
  ASSERT_TRUE(copyFile(path, wholeA));
  const auto onceStart = std::chrono::steady_clock::now();
  ASSERT_EQ(SaveRounds("once", other).wait(), 0);
  int saveMs =
      int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - onceStart)
              .count());
  const std::string stateB = documentContent(other);
  ASSERT_EQ(SaveRounds("once", other).wait(), 0);
  ASSERT_EQ(documentContent(other), stateA);
  ASSERT_NE(stateA, stateB);
  ASSERT_EQ(stateA.rfind("ok\n", 0), 0u) << stateA.substr(0, 200);
  ASSERT_EQ(stateA.find("listed by no parent"), std::string::npos) << stateA;
  ASSERT_GT(wxFileName::GetSize(path).ToULong(), 12ul * 1000 * 1000);

  // Trials until 64 are done or the time is up: a loaded machine saves
  // slowly, and a sanitizer build of save_rounds many times more slowly.
  constexpr int wantedTrials = 64;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  constexpr int leastTrials = 4;
#else
  constexpr int leastTrials = 16;
#endif
  const auto deadline = testStart + std::chrono::seconds(170);
  std::mt19937 gen(2718);
  bool inA = true;
  int trials = 0, old = 0, saved = 0, mixed = 0;
  std::vector<int> saveTimes{saveMs};
  while (trials < wantedTrials && std::chrono::steady_clock::now() < deadline) {
    SCOPED_TRACE("trial " + std::to_string(trials + 1));
    SaveRounds loop("loop", path);
    // The kill falls in the first save, anywhere from its start to a little
    // past the usual length of a save.
    std::string line;
    ASSERT_TRUE(loop.nextLine(line, 120000)) << "no word from save_rounds";
    ASSERT_EQ(line, "saving 1");
    std::vector<int> sorted = saveTimes;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const int typical = std::max(20, sorted[sorted.size() / 2]);
    const auto start = std::chrono::steady_clock::now();
    const int killAt = int(gen() % unsigned(typical * 6 / 5));
    if (loop.nextLine(line, killAt)) {
      EXPECT_EQ(line, "saved 1");
      saveTimes.push_back(
          int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                  .count()));
      std::this_thread::sleep_until(start + std::chrono::milliseconds(killAt));
    }
    ASSERT_TRUE(loop.killNow()) << "save_rounds ended by itself";
    ++trials;

    // The kill may also have fallen after the first save, in the second:
    // the file still holds one of the two states.
    const bool oldIsA = inA;
    const std::string& before = oldIsA ? stateA : stateB;
    const std::string& after = oldIsA ? stateB : stateA;
    const std::string now = documentContent(path);
    if (now == before) {
      ++old;
      inA = oldIsA;
    } else if (now == after) {
      ++saved;
      inA = !oldIsA;
    } else {
      ++mixed;
      ADD_FAILURE() << "the file is neither the document before the save nor after it:\n" << now;
      // Go on from a whole state.
      ASSERT_TRUE(copyFile(wholeA, path));
      inA = true;
    }
  }
  std::cout << "[ kill trials ] " << trials << " trials: " << old << " old document, " << saved
            << " new document, " << mixed << " neither\n";
  EXPECT_GE(trials, leastTrials);
  EXPECT_EQ(mixed, 0);
}

}  // namespace
