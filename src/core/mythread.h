// The base of every worker thread: one platform thread that starts only when
// asked, can be paused and resumed at its own check points, asked to stop, and
// can delete its object when it ends.
//
// Pausing is cooperative: pause() only marks the thread paused; the body stops
// the next time it calls testDestroy() and stays there until resume() or a
// stop request. A body therefore calls testDestroy() once per pass of its loop.
//
// Self-deletion: an auto-delete object is deleted exactly once, either by its
// own thread (when the body ended by itself) or by stop() (when a stop was
// requested first); the choice is made under the state lock. An auto-delete
// object that ended by itself is gone: its owner must not call it afterwards
// (it learns of the end through OnExit or a notification from the body).
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

class MyThread {
 public:
  enum State : int32_t {
    stateCreated = 0,  // never run
    stateRunning = 1,
    statePaused = 2,
    stateStopRequested = 4,  // also an object whose platform thread could not be made
    stateFinished = 8
  };

  // How long stop() waits for the thread to end.
  static constexpr int stopWaitMs = 3000;
  // Platform threads never get less stack than this (glibc and the toolkit
  // need far more than the small sizes the subclasses ask for).
  static constexpr size_t minimumStackSize = size_t(1) << 20;

  // A suspended thread (state 0) that will run Entry on this object once run()
  // is called; stackSize is raised to minimumStackSize when smaller.
  MyThread(size_t stackSize, bool autoDelete);
  // Does not stop the thread. A kept object whose platform thread still runs
  // is joined here, so that no thread outlives the memory it uses; subclasses
  // with members the body uses call endThread() in their own destructor.
  virtual ~MyThread();

  MyThread(const MyThread&) = delete;
  MyThread& operator=(const MyThread&) = delete;

  // From state 0 only: starts the platform thread (state 1). False when the
  // state does not allow it or the thread cannot be made (then state 4).
  bool run();
  // From state 1 only: state 2; the body stops at its next testDestroy().
  bool pause();
  // From state 2 only: state 1; a body waiting in testDestroy() goes on.
  bool resume();
  // State 1 or 2.
  bool isAlive() const;
  // State 2.
  bool isPaused() const;
  // The body's check point: waits while paused, then true when a stop was requested.
  bool testDestroy();
  // Wakes a paused thread and enters state 4 (from any state).
  void requestStop();
  // requestStop, waits up to stopWaitMs for the thread to end, calls OnExit and
  // deletes an auto-delete object (or stores the result as the exit code).
  // Returns the body's result, or -1 when the thread did not end in time; an
  // auto-delete thread that did not end deletes itself when its body returns.
  int stop();
  // stop() when the thread is alive, otherwise the stored exit code at once.
  int wait();
  // Enters state 8.
  void markFinished();

  // The current state (for callers that need more than isAlive/isPaused).
  int32_t state() const;
  // The value Entry returned, as stored when the thread ended or was stopped.
  int32_t exitCode() const;

 protected:
  // The thread's body; returns the exit code.
  virtual int Entry() = 0;
  // Runs after the body has ended (on the thread itself, or in stop()).
  virtual void OnExit() {}
  // Sleeps for the time given, ending early when a stop is requested, so that
  // a body sleeping between passes sees the request at once.
  void sleepUnlessStopped(int milliseconds);
  // Requests a stop and waits, without a time limit, until the platform thread
  // has ended. For destructors of kept objects whose body uses their members.
  void endThread();

 private:
  static void* threadStart(void* self);
  void finishRoutine(int result);

  pthread_t handle_{};
  bool started_ = false;   // a platform thread was made
  bool joinable_ = false;  // it still has to be joined (not joined, not detached)
  int32_t state_ = stateCreated;
  int32_t exitCode_ = 0;
  mutable std::mutex lock_;          // guards every field above and below
  std::condition_variable changed_;  // state changes, and the end of the body
  bool autoDelete_;
  size_t stackSize_;
  bool bodyEnded_ = false;   // Entry returned (and, when it ended by itself, OnExit ran)
  bool selfEnding_ = false;  // Entry returned by itself: the thread finishes the object
  bool abandoned_ = false;   // stop() gave up waiting: the thread deletes the object
  int bodyResult_ = 0;       // what Entry returned after a stop request
};
