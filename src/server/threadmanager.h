// The owner of worker threads that end on their own.
#pragma once

class MyThread;

class IThreadManager {
 public:
  virtual ~IThreadManager() = default;
  // Called by a worker thread, from its own body, when it ends by itself.
  virtual void threadFinished(MyThread* thread) = 0;
};
