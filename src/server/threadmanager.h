// The owner of worker threads that end on their own, and the count by which
// it waits for the last of them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

class MyThread;

class IThreadManager {
 public:
  virtual ~IThreadManager() = default;
  // Called by a worker thread, from its own body, when it ends by itself.
  virtual void threadFinished(MyThread* thread) = 0;
};

// How many worker objects of an owner still exist. Each adds itself when it
// is made and removes itself as the very last thing it does with the owner,
// so that the owner can wait for all of them before it goes (a thread that
// outlived a stop request would otherwise call an owner already deleted).
class ThreadCount {
 public:
  void add() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++count_;
  }
  void remove() {
    std::lock_guard<std::mutex> lock(mutex_);
    --count_;
    ended_.notify_all();  // under the lock: the waiter cannot go before it is released
  }
  // Waits, without a time limit, until none is left.
  void waitForNone() {
    std::unique_lock<std::mutex> lock(mutex_);
    ended_.wait(lock, [this] { return count_ == 0; });
  }
  size_t count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return count_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable ended_;
  size_t count_ = 0;
};
