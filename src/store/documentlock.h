// The process-wide lock of the document store. The window thread holds it
// while it reads, changes, saves or closes a document; the page server's
// connection threads hold it while they read documents or add stored objects.
// It is recursive: a holder may call code that takes it again.
#pragma once

#include <mutex>

extern std::recursive_mutex documentStoreLock;

// Holds documentStoreLock for its scope: the one way the lock is taken.
class DocumentStoreGuard {
 public:
  DocumentStoreGuard() : hold(documentStoreLock) {}
  DocumentStoreGuard(const DocumentStoreGuard&) = delete;
  DocumentStoreGuard& operator=(const DocumentStoreGuard&) = delete;

 private:
  std::lock_guard<std::recursive_mutex> hold;
};
