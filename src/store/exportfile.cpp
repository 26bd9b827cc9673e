#include "store/exportfile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/inifile.h"

bool (*testSeamExportRename)(const wxString& target) = nullptr;

class ExportFile::Background {
 public:
  explicit Background(int fd) : fd(fd), thread([this] { run(); }) {}
  ~Background() { finish(); }

  // Queues `piece` and returns a buffer to fill next (one written before,
  // when there is one, so that its memory is used again).
  std::string give(std::string piece) {
    std::string next;
    {
      std::unique_lock<std::mutex> guard(lock);
      // A walk faster than the disk waits here rather than holding the page.
      room.wait(guard, [this] { return queue.size() < kQueuedPieces; });
      queue.push_back(std::move(piece));
      if (!spares.empty()) {
        next = std::move(spares.back());
        spares.pop_back();
      }
    }
    wake.notify_one();
    return next;
  }

  // Waits until every piece is written; false when a write failed.
  bool finish() {
    {
      std::lock_guard<std::mutex> guard(lock);
      closing = true;
    }
    wake.notify_one();
    if (thread.joinable()) thread.join();
    return !failed;
  }

 private:
  static constexpr size_t kQueuedPieces = 4;

  void run() {
    std::unique_lock<std::mutex> guard(lock);
    while (true) {
      wake.wait(guard, [this] { return closing || !queue.empty(); });
      if (queue.empty()) return;  // closing, and every piece written
      std::string piece = std::move(queue.front());
      queue.pop_front();
      const bool write = !failed;
      guard.unlock();
      room.notify_one();
      const bool written = !write || writeAll(fd, piece);
      piece.clear();
      guard.lock();
      failed = failed || !written;
      spares.push_back(std::move(piece));
    }
  }

  const int fd;
  std::mutex lock;
  std::condition_variable wake, room;
  std::deque<std::string> queue;
  std::vector<std::string> spares;
  bool closing = false;
  bool failed = false;
  std::thread thread;  // last: it starts once the rest is made
};

int createExportFile(const wxString& path) {
  const wxCharBuffer name = path.fn_str();
  struct stat st;
  if (::lstat(name, &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(name);
  return ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

ExportFile::ExportFile(const wxString& target) : targetPath(target), stagedPath(target + ".$$$") {
  // The finished file keeps the permissions of the one it replaces; a new
  // one gets those of any new file (0666 less the umask).
  struct stat st;
  const bool exists = ::stat(targetPath.fn_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return;  // a folder or device is no export file
  fd = createExportFile(stagedPath);
  if (fd < 0) return;
  if (exists) ::fchmod(fd, st.st_mode & 07777);
  buffer.reserve(kBufferRoom);
}

ExportFile::~ExportFile() { discard(); }

void ExportFile::write(std::string_view bytes) {
  if (fd < 0 || bytes.empty()) return;
  if (buffer.size() + bytes.size() > kWriteChunk) flushBuffer();
  buffer.append(bytes);
  if (buffer.size() >= kWriteChunk) flushBuffer();
}

void ExportFile::flushBuffer() {
  if (buffer.empty()) return;
  if (!background) background = std::make_unique<Background>(fd);
  buffer = background->give(std::move(buffer));
  buffer.reserve(kBufferRoom);
}

void ExportFile::finishBackground() {
  if (!background) return;
  if (!background->finish()) failed = true;
  background.reset();
}

bool ExportFile::commit() {
  if (fd < 0) return false;
  // A page of one piece is written here; a longer one ends on its thread.
  if (background) flushBuffer();
  finishBackground();
  if (!buffer.empty() && !failed && !writeAll(fd, buffer)) failed = true;
  buffer.clear();
  // No flush to the disk: an export is made again from its document at any
  // time, and waiting for the disk would cost more than the whole export.
  // The rename alone keeps a failed export from replacing the earlier file.
  bool ok = !failed;
  ok = ::close(fd) == 0 && ok;
  fd = -1;
  if (ok && testSeamExportRename) ok = testSeamExportRename(targetPath);
  if (ok && replaceExisting()) return true;
  if (ok) ok = ::rename(stagedPath.fn_str(), targetPath.fn_str()) == 0;
  if (!ok) {
    ::unlink(stagedPath.fn_str());
    return false;
  }
  return true;
}

bool ExportFile::replaceExisting() {
  // Renamed over an earlier file, the new one's data would be flushed to
  // the disk at once (the file system's guard for files replaced so);
  // exchanged, the earlier file is simply removed. No earlier file, or a
  // file system that cannot exchange: the caller renames.
  const wxCharBuffer staged = stagedPath.fn_str();
  if (::renameat2(AT_FDCWD, staged, AT_FDCWD, targetPath.fn_str(), RENAME_EXCHANGE) != 0) return false;
  ::unlink(staged);
  return true;
}

void ExportFile::discard() {
  if (fd < 0) return;
  finishBackground();
  ::close(fd);
  fd = -1;
  buffer.clear();
  ::unlink(stagedPath.fn_str());
}
