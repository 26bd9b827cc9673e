// The program's own log file writer: numbered, time-stamped lines collected in
// a queue and appended to the log file in batches by the log thread.
//
// Lock order: the queue lock is the last lock of the system; nothing else is
// taken while it is held.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include <wx/string.h>

#include "core/mythread.h"

class Log : public MyThread {
 public:
  // Seconds between the thread's looks at the queue, and how many looks that
  // find lines waiting pass before a batch is written (it goes at the next one).
  static constexpr int checkIntervalMs = 1000;
  static constexpr int passesBeforeWrite = 3;

  // A log on the file (appended to, never truncated), its thread suspended,
  // its queue empty. intervalMs replaces checkIntervalMs (tests only).
  explicit Log(const wxString& path, int intervalMs = checkIntervalMs);
  // Stops the thread if it still runs, then writes every line still queued.
  ~Log() override;

  // Queues "time number message\n" with the next number (time "%y/%m/%d %H:%M:%S", local).
  void add(const wxString& message);
  // add() unless the log is disabled.
  void write(const wxString& message);
  // While the thread is paused, drops the message (resumeIfPaused false) or
  // resumes the thread first; then add(), also when the log is disabled.
  void writeForced(bool resumeIfPaused, const wxString& message);
  // Disables the log and empties the queue; then pauses a running thread and
  // returns whether it did.
  bool disable();
  // Appends the waiting lines to the file, ended by the marker line
  // "-- write log (n) --" (not when disabled); the first batch of a run is
  // preceded by "\nLog 1.2\n". Lines are dropped when the file does not open.
  void flush();

 protected:
  int Entry() override;

 private:
  bool hasLines();
  bool isDisabled();

  wxString path_;
  std::mutex queueLock_;  // guards the queue, the flag and both counters
  std::vector<wxString> queue_;
  bool disabled_ = false;
  int32_t sequence_ = 0;
  int32_t writeCount_ = 0;
  int intervalMs_;
};

// The program's log, on dataFolder + "LOG.txt"; made and deleted by start-up and exit.
extern Log* appLog;
