#include "core/mythread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

long msSince(Clock::time_point start) {
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Waits up to two seconds for the condition.
template <class F>
bool eventually(F condition) {
  auto start = Clock::now();
  while (!condition()) {
    if (msSince(start) > 2000) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Observations that outlive the thread object.
struct Probe {
  std::atomic<int> passes{0};
  std::atomic<int> onExitCalls{0};
  std::atomic<bool> destroyed{false};
  std::atomic<bool> onExitAfterDestroy{false};
  std::atomic<bool> release{false};  // lets a stubborn body return
};

// Loops until a stop is requested (or `passLimit` passes), counting passes.
class Worker : public MyThread {
 public:
  Worker(Probe& probe, bool autoDelete, int result, int passLimit = -1)
      : MyThread(0x8000, autoDelete), probe_(probe), result_(result), passLimit_(passLimit) {}
  ~Worker() override {
    endThread();  // the body uses probe_: end it before the members go
    probe_.destroyed = true;
  }

 protected:
  int Entry() override {
    while (!testDestroy()) {
      if (passLimit_ >= 0 && probe_.passes >= passLimit_) break;
      ++probe_.passes;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return result_;
  }
  void OnExit() override {
    if (probe_.destroyed) probe_.onExitAfterDestroy = true;
    ++probe_.onExitCalls;
  }

 private:
  Probe& probe_;
  int result_;
  int passLimit_;
};

// Ignores stop requests until the probe releases it.
class Stubborn : public Worker {
 public:
  using Worker::Worker;
  Probe* probe = nullptr;

 protected:
  int Entry() override {
    while (!probe->release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 5;
  }
};

}  // namespace

TEST(MyThread, TransitionsOnlyFromTheirStates) {
  Probe probe;
  Worker t(probe, false, 3);
  EXPECT_EQ(t.state(), MyThread::stateCreated);
  EXPECT_FALSE(t.pause());  // created, not running
  EXPECT_FALSE(t.resume());
  EXPECT_FALSE(t.isAlive());
  ASSERT_TRUE(t.run());
  EXPECT_FALSE(t.run());     // second run
  EXPECT_FALSE(t.resume());  // running, not paused
  EXPECT_TRUE(t.isAlive());
  EXPECT_TRUE(t.pause());
  EXPECT_FALSE(t.pause());
  EXPECT_TRUE(t.isPaused());
  EXPECT_TRUE(t.isAlive());
  EXPECT_TRUE(t.resume());
  EXPECT_EQ(t.stop(), 3);
  EXPECT_FALSE(t.isAlive());
  EXPECT_FALSE(t.run());
  EXPECT_EQ(t.exitCode(), 3);
  EXPECT_EQ(probe.onExitCalls, 1);
}

TEST(MyThread, PauseHoldsTheBodyAtItsCheckPointAndStopWakesIt) {
  Probe probe;
  Worker t(probe, false, 9);
  ASSERT_TRUE(t.run());
  ASSERT_TRUE(eventually([&] { return probe.passes > 0; }));
  ASSERT_TRUE(t.pause());
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // reaches its check point
  int held = probe.passes;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(probe.passes, held);
  ASSERT_TRUE(t.resume());
  EXPECT_TRUE(eventually([&] { return probe.passes > held; }));
  ASSERT_TRUE(t.pause());
  auto start = Clock::now();
  EXPECT_EQ(t.stop(), 9);  // the paused body is woken to see the request
  EXPECT_LT(msSince(start), 1000);
}

TEST(MyThread, KeptBodyEndingByItselfKeepsItsExitCode) {
  Probe probe;
  Worker t(probe, false, 42, 3);
  ASSERT_TRUE(t.run());
  ASSERT_TRUE(eventually([&] { return t.state() == MyThread::stateFinished; }));
  EXPECT_EQ(t.exitCode(), 42);
  EXPECT_EQ(probe.onExitCalls, 1);
  auto start = Clock::now();
  EXPECT_EQ(t.wait(), 42);
  EXPECT_LT(msSince(start), 100);
  EXPECT_EQ(probe.onExitCalls, 1);
}

TEST(MyThread, AutoDeleteObjectIsDeletedOnceWhicheverSideEndsIt) {
  {  // the body ends by itself
    Probe probe;
    ASSERT_TRUE((new Worker(probe, true, 1, 2))->run());
    EXPECT_TRUE(eventually([&] { return probe.destroyed.load(); }));
    EXPECT_EQ(probe.onExitCalls, 1);
    EXPECT_FALSE(probe.onExitAfterDestroy);
  }
  {  // stopped
    Probe probe;
    Worker* t = new Worker(probe, true, 6);
    ASSERT_TRUE(t->run());
    EXPECT_EQ(t->stop(), 6);
    EXPECT_TRUE(probe.destroyed);
    EXPECT_EQ(probe.onExitCalls, 1);
    EXPECT_FALSE(probe.onExitAfterDestroy);
  }
  {  // never run
    Probe probe;
    Worker* t = new Worker(probe, true, 6);
    auto start = Clock::now();
    t->stop();
    EXPECT_LT(msSince(start), 100);
    EXPECT_TRUE(probe.destroyed);
  }
}

TEST(MyThread, WaitOnANeverRunThreadReturnsAtOnce) {
  Probe probe;
  Worker t(probe, false, 4);
  auto start = Clock::now();
  EXPECT_EQ(t.wait(), 0);
  EXPECT_LT(msSince(start), 100);
  EXPECT_EQ(probe.onExitCalls, 0);
}

// A body that ends at the moment it is stopped: OnExit runs exactly once and
// the exit code is the body's, whichever side takes the state lock first.
TEST(MyThread, StopRacingTheBodysOwnEnd) {
  for (int i = 0; i < 200; ++i) {
    Probe probe;
    Worker t(probe, false, 11, i % 4);
    ASSERT_TRUE(t.run());
    EXPECT_EQ(t.stop(), 11);
    EXPECT_EQ(probe.onExitCalls, 1) << "round " << i;
  }
}

// stop() gives up after its 3000 ms; an auto-delete object must then live on
// until its body returns, and be deleted by its own thread.
TEST(MyThread, StopThatTimesOutNeverFreesARunningThread) {
  Probe probe;
  Stubborn* t = new Stubborn(probe, true, 0);
  t->probe = &probe;
  ASSERT_TRUE(t->run());
  auto start = Clock::now();
  EXPECT_EQ(t->stop(), -1);
  long waited = msSince(start);
  EXPECT_GE(waited, MyThread::stopWaitMs - 50);
  EXPECT_LT(waited, MyThread::stopWaitMs + 1000);
  EXPECT_EQ(probe.onExitCalls, 1);  // stop still runs OnExit
  EXPECT_FALSE(probe.destroyed);
  probe.release = true;
  EXPECT_TRUE(eventually([&] { return probe.destroyed.load(); }));
  EXPECT_EQ(probe.onExitCalls, 1);
}

TEST(MyThread, DeletingAKeptObjectWaitsForItsThread) {
  Probe probe;
  auto* t = new Worker(probe, false, 2);
  ASSERT_TRUE(t->run());
  ASSERT_TRUE(eventually([&] { return probe.passes > 0; }));
  delete t;  // no stop(): the destructor still ends and joins the thread
  int after = probe.passes;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(probe.passes, after);
}
