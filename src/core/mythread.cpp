#include "core/mythread.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>

MyThread::MyThread(size_t stackSize, bool autoDelete)
    : autoDelete_(autoDelete), stackSize_(std::max(stackSize, minimumStackSize)) {}

MyThread::~MyThread() { endThread(); }

bool MyThread::run() {
  std::lock_guard<std::mutex> lk(lock_);
  if (state_ != stateCreated) return false;
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) {
    state_ = stateStopRequested;
    return false;
  }
  size_t page = size_t(sysconf(_SC_PAGESIZE));
  pthread_attr_setstacksize(&attr, (stackSize_ + page - 1) / page * page);
  state_ = stateRunning;  // set first: the body may test it at once
  int rc = pthread_create(&handle_, &attr, &MyThread::threadStart, this);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    state_ = stateStopRequested;
    return false;
  }
  started_ = joinable_ = true;
  return true;
}

bool MyThread::pause() {
  std::lock_guard<std::mutex> lk(lock_);
  if (state_ != stateRunning) return false;
  state_ = statePaused;
  return true;
}

bool MyThread::resume() {
  std::lock_guard<std::mutex> lk(lock_);
  if (state_ != statePaused) return false;
  state_ = stateRunning;
  changed_.notify_all();
  return true;
}

bool MyThread::isAlive() const {
  std::lock_guard<std::mutex> lk(lock_);
  return state_ == stateRunning || state_ == statePaused;
}

bool MyThread::isPaused() const {
  std::lock_guard<std::mutex> lk(lock_);
  return state_ == statePaused;
}

bool MyThread::testDestroy() {
  std::unique_lock<std::mutex> lk(lock_);
  changed_.wait(lk, [this] { return state_ != statePaused; });
  return state_ == stateStopRequested;
}

void MyThread::requestStop() {
  std::lock_guard<std::mutex> lk(lock_);
  state_ = stateStopRequested;
  changed_.notify_all();  // a paused body waiting in testDestroy sees the request
}

void MyThread::markFinished() {
  std::lock_guard<std::mutex> lk(lock_);
  state_ = stateFinished;
}

int32_t MyThread::state() const {
  std::lock_guard<std::mutex> lk(lock_);
  return state_;
}

int32_t MyThread::exitCode() const {
  std::lock_guard<std::mutex> lk(lock_);
  return exitCode_;
}

int MyThread::wait() {
  if (isAlive()) return stop();
  return exitCode();
}

int MyThread::stop() {
  std::unique_lock<std::mutex> lk(lock_);
  if (selfEnding_) {
    // The body ended by itself; its own thread runs OnExit and, for an
    // auto-delete object, deletes it: touch nothing once the lock is released.
    if (autoDelete_) return exitCode_;
    changed_.wait_for(lk, std::chrono::milliseconds(stopWaitMs), [this] { return bodyEnded_; });
    int result = exitCode_;
    bool ended = bodyEnded_;
    lk.unlock();
    if (ended) endThread();
    return result;
  }
  state_ = stateStopRequested;
  changed_.notify_all();
  bool ended = !started_ ||
               changed_.wait_for(lk, std::chrono::milliseconds(stopWaitMs), [this] { return bodyEnded_; });
  if (!ended) {
    // OnExit runs before the deletion is handed to the thread, so that the
    // thread cannot free the object while OnExit still uses it.
    lk.unlock();
    OnExit();
    lk.lock();
    if (!bodyEnded_) {
      if (autoDelete_) {
        abandoned_ = true;  // the thread deletes the object when its body returns
        pthread_detach(handle_);
        joinable_ = false;
      }
      return -1;
    }
  }
  int result = started_ ? bodyResult_ : exitCode_;
  bool onExitDone = !ended;
  lk.unlock();
  endThread();
  if (!onExitDone) OnExit();
  if (autoDelete_) {
    delete this;
  } else {
    std::lock_guard<std::mutex> relock(lock_);
    exitCode_ = result;
  }
  return result;
}

void MyThread::sleepUnlessStopped(int milliseconds) {
  std::unique_lock<std::mutex> lk(lock_);
  changed_.wait_for(lk, std::chrono::milliseconds(milliseconds),
                    [this] { return state_ == stateStopRequested; });
}

void MyThread::endThread() {
  std::unique_lock<std::mutex> lk(lock_);
  if (!joinable_) return;
  joinable_ = false;
  if (pthread_equal(handle_, pthread_self())) {
    pthread_detach(handle_);  // deleted from its own body: nobody else will join it
    return;
  }
  if (!bodyEnded_ && !selfEnding_) {
    state_ = stateStopRequested;
    changed_.notify_all();
  }
  pthread_t handle = handle_;
  lk.unlock();
  pthread_join(handle, nullptr);
}

void* MyThread::threadStart(void* self) {
  MyThread* thread = static_cast<MyThread*>(self);
  thread->finishRoutine(thread->Entry());
  return nullptr;
}

void MyThread::finishRoutine(int result) {
  std::unique_lock<std::mutex> lk(lock_);
  if (state_ != stateRunning && state_ != statePaused) {
    // A stop was requested (or the body marked itself finished): whoever
    // stops the object runs OnExit and deletes it; unless stop() gave up
    // waiting, in which case this thread is the last user of the object.
    bodyEnded_ = true;
    bodyResult_ = result;
    changed_.notify_all();
    if (abandoned_) {
      lk.unlock();
      delete this;
    }
    return;
  }
  selfEnding_ = true;
  exitCode_ = result;
  lk.unlock();
  OnExit();
  lk.lock();
  state_ = stateFinished;
  bodyEnded_ = true;
  changed_.notify_all();
  if (autoDelete_) {
    pthread_detach(handle_);
    joinable_ = false;
    lk.unlock();
    delete this;
  }
}
