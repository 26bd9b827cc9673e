#include "core/log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "testsupport/scratchfolder.h"

namespace {

using Clock = std::chrono::steady_clock;

// A fresh log file path, removed again at the end.
struct LogFile {
  ScratchFolder scratch{"log"};
  wxString path = scratch.file(wxString("LOG.txt"));
  std::string text() const {
    wxFFile f(path, "rb");
    std::string s;
    if (!f.IsOpened()) return s;
    s.resize(size_t(f.Length()));
    f.Read(s.data(), s.size());
    return s;
  }
  // Waits up to `ms` for the file to contain the text.
  bool waitFor(const std::string& piece, int ms = 3000) const {
    auto start = Clock::now();
    while (text().find(piece) == std::string::npos) {
      if (Clock::now() - start > std::chrono::milliseconds(ms)) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
};

// The file's lines after the time stamps, checking each stamp's form.
std::vector<std::string> bodies(const std::string& text) {
  static const std::regex line(R"(^\d\d/\d\d/\d\d \d\d:\d\d:\d\d (.*)$)");
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    std::string l = text.substr(at, end - at);
    std::smatch m;
    out.push_back(std::regex_match(l, m, line) ? m[1].str() : "RAW:" + l);
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return out;
}

constexpr int fast = 10;  // ms between the thread's looks at the queue

}  // namespace

TEST(Log, BatchesAreAppendedWithHeaderOnceAndMarkersAfterEach) {
  LogFile file;
  {
    wxFFile old(file.path, "w");
    old.Write(wxString("earlier run\n"));
  }
  Log log(file.path, fast);
  ASSERT_TRUE(log.run());
  log.write("first");
  ASSERT_TRUE(file.waitFor("-- write log (1) --\n"));
  log.write(wxString::FromUTF8("zweite \xC3\xA4"));
  ASSERT_TRUE(file.waitFor("-- write log (2) --\n"));
  log.wait();
  std::vector<std::string> expected = {
      "RAW:earlier run",      "RAW:", "RAW:Log 1.2", "1 first", "2 -- write log (1) --", "3 zweite \xC3\xA4",
      "4 -- write log (2) --"};
  EXPECT_EQ(bodies(file.text()), expected);
}

TEST(Log, ALineWaitsForTheFourthLookAtTheQueue) {
  LogFile file;
  Log log(file.path);  // the real 1000 ms interval
  ASSERT_TRUE(log.run());
  log.write("one");
  auto start = Clock::now();
  ASSERT_TRUE(file.waitFor("-- write log (1) --", 6000));
  auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  EXPECT_GE(waited, 2900);
  EXPECT_LE(waited, 4500);
  auto stopStart = Clock::now();
  log.wait();
  EXPECT_LT(Clock::now() - stopStart, std::chrono::milliseconds(1500));
}

TEST(Log, DisabledAtStartKeepsOnlyForcedLinesForTheEnd) {
  LogFile file;
  {
    Log log(file.path, fast);
    EXPECT_FALSE(log.disable());  // a never-run thread is not paused
    log.write("dropped");
    log.writeForced(false, "forced");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(file.text(), "");
    EXPECT_EQ(log.wait(), 0);
  }
  EXPECT_EQ(bodies(file.text()), (std::vector<std::string>{"RAW:", "RAW:Log 1.2", "1 forced"}));
}

TEST(Log, DisablingARunningLogPausesItUntilAForcedLine) {
  LogFile file;
  Log log(file.path, fast);
  ASSERT_TRUE(log.run());
  log.write("queued before");
  EXPECT_TRUE(log.disable());  // empties the queue, pauses the thread
  EXPECT_TRUE(log.isPaused());
  log.write("dropped");
  log.writeForced(false, "dropped too");
  log.writeForced(true, "kept");
  ASSERT_TRUE(file.waitFor("kept"));
  EXPECT_TRUE([&] {  // written without a marker, and paused again
    for (int i = 0; i < 200 && !log.isPaused(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return log.isPaused();
  }());
  log.wait();
  EXPECT_EQ(bodies(file.text()), (std::vector<std::string>{"RAW:", "RAW:Log 1.2", "2 kept"}));
}

TEST(Log, DestructorWritesWhatIsLeft) {
  LogFile file;
  auto start = Clock::now();
  {
    Log log(file.path, 60000);  // the thread will not write in this test's time
    ASSERT_TRUE(log.run());
    log.write("a");
    log.write("b");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the thread sleeps
    // No wait(): the destructor must end the thread itself, then write.
  }
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));  // a sleeping log stops at once
  EXPECT_EQ(bodies(file.text()),
            (std::vector<std::string>{"RAW:", "RAW:Log 1.2", "1 a", "2 b", "3 -- write log (1) --"}));
}

// Lines from many threads keep one numbering with no gaps, in file order.
TEST(Log, ConcurrentWritersShareOneNumbering) {
  LogFile file;
  {
    Log log(file.path, 1);
    ASSERT_TRUE(log.run());
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
      writers.emplace_back([&log, t] {
        for (int i = 0; i < 200; ++i) log.write(wxString::Format("w%d-%d", t, i));
      });
    for (auto& w : writers) w.join();
    log.wait();
  }
  std::vector<std::string> lines = bodies(file.text());
  ASSERT_GT(lines.size(), 800u);
  int expected = 1, plain = 0;
  for (size_t i = 2; i < lines.size(); ++i) {
    std::string number = std::to_string(expected) + " ";
    ASSERT_EQ(lines[i].rfind(number, 0), 0u) << lines[i];
    if (lines[i].compare(number.size(), 1, "w") == 0) ++plain;
    ++expected;
  }
  EXPECT_EQ(plain, 800);
}

// A batch whose file does not open is dropped, not kept for later; it still
// counts, so the header of the first batch is not written again.
TEST(Log, UnwritableFileDropsTheBatch) {
  ScratchFolder scratch("log");
  const wxString folder = scratch.file(wxString("later")), path = folder + "/LOG.txt";
  {
    Log log(path, fast);
    log.write("lost");
    log.flush();
    ASSERT_TRUE(wxMkdir(folder));
    log.write("next");
  }
  wxFFile f(path, "rb");
  wxString text;
  ASSERT_TRUE(f.ReadAll(&text));
  EXPECT_EQ(bodies(text.utf8_string()), (std::vector<std::string>{"3 next", "4 -- write log (2) --"}));
  f.Close();
}
