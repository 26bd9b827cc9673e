#include "core/log.h"

#include <string>

#include <wx/datetime.h>
#include <wx/ffile.h>

#include "core/folders.h"

Log* appLog = nullptr;

namespace {
// Not enough for the platform's threads; MyThread raises it to its minimum.
constexpr size_t logStackSize = 0x4000;
}  // namespace

Log::Log(const wxString& path, int intervalMs)
    : MyThread(logStackSize, false), path_(path), intervalMs_(intervalMs) {}

Log::~Log() {
  endThread();  // the body uses the queue: it must be gone before the queue is
  flush();
}

void Log::add(const wxString& message) {
  std::lock_guard<std::mutex> lk(queueLock_);
  ++sequence_;
  wxString time = wxDateTime::Now().Format("%y/%m/%d %H:%M:%S");
  queue_.push_back(wxString::Format("%s %d %s\n", time, int(sequence_), message));
}

void Log::write(const wxString& message) {
  if (!isDisabled()) add(message);
}

void Log::writeForced(bool resumeIfPaused, const wxString& message) {
  if (isPaused()) {
    if (!resumeIfPaused) return;
    resume();
  }
  add(message);
}

bool Log::disable() {
  {
    std::lock_guard<std::mutex> lk(queueLock_);
    disabled_ = true;
    queue_.clear();
  }
  return pause();
}

bool Log::hasLines() {
  std::lock_guard<std::mutex> lk(queueLock_);
  return !queue_.empty();
}

bool Log::isDisabled() {
  std::lock_guard<std::mutex> lk(queueLock_);
  return disabled_;
}

void Log::flush() {
  int32_t count;
  {
    std::lock_guard<std::mutex> lk(queueLock_);
    if (queue_.empty()) return;
    count = ++writeCount_;
  }
  write(wxString::Format("-- write log (%d) --", int(count)));
  // The log names documents, pages and addresses the user worked with.
  makePrivateFile(path_);
  wxFFile file(path_, "a");
  {
    std::lock_guard<std::mutex> lk(queueLock_);
    if (file.IsOpened()) {
      std::string batch = count == 1 ? "\nLog 1.2\n" : "";
      for (const wxString& line : queue_) batch += line.utf8_string();
      file.Write(batch.data(), batch.size());
    }
    queue_.clear();
  }
  file.Close();
  if (isDisabled()) pause();
}

int Log::Entry() {
  int passes = 0;
  while (!testDestroy()) {
    if (hasLines() && ++passes > passesBeforeWrite) {
      flush();
      passes = 0;
    }
    sleepUnlessStopped(intervalMs_);
  }
  return 0;
}
