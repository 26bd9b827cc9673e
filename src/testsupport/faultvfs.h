// A test SQLite VFS over the default one that fails the Nth write or sync
// (counted over every file of every connection once armed), so a test can
// loop N = 1, 2, ... over an operation and check each failure is clean.
#pragma once

#include <cstring>

#include <sqlite3.h>

class FaultVfs {
 public:
  // Registers the shim as the default VFS (idempotent).
  static void install() {
    static bool done = false;
    if (done) return;
    done = true;
    real() = sqlite3_vfs_find(nullptr);
    sqlite3_vfs& v = vfs();
    std::memset(&v, 0, sizeof v);
    v.iVersion = 1;
    v.szOsFile = int(sizeof(File)) + real()->szOsFile;
    v.mxPathname = real()->mxPathname;
    v.zName = "quenvel-fault";
    v.xOpen = open;
    v.xDelete = [](sqlite3_vfs*, const char* name, int sync) { return real()->xDelete(real(), name, sync); };
    v.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
      return real()->xAccess(real(), name, flags, out);
    };
    v.xFullPathname = [](sqlite3_vfs*, const char* name, int n, char* out) {
      return real()->xFullPathname(real(), name, n, out);
    };
    v.xDlOpen = [](sqlite3_vfs*, const char* name) { return real()->xDlOpen(real(), name); };
    v.xDlError = [](sqlite3_vfs*, int n, char* out) { real()->xDlError(real(), n, out); };
    v.xDlSym = [](sqlite3_vfs*, void* h, const char* sym) { return real()->xDlSym(real(), h, sym); };
    v.xDlClose = [](sqlite3_vfs*, void* h) { real()->xDlClose(real(), h); };
    v.xRandomness = [](sqlite3_vfs*, int n, char* out) { return real()->xRandomness(real(), n, out); };
    v.xSleep = [](sqlite3_vfs*, int us) { return real()->xSleep(real(), us); };
    v.xCurrentTime = [](sqlite3_vfs*, double* t) { return real()->xCurrentTime(real(), t); };
    v.xGetLastError = [](sqlite3_vfs*, int n, char* out) {
      return real()->xGetLastError ? real()->xGetLastError(real(), n, out) : 0;
    };
    sqlite3_vfs_register(&v, 1);
  }

  // Fails the nth write or sync from now on (and, when `sticky`, every one
  // after it, as a full disk does); 0 disarms.
  static void arm(int nth, bool sticky = false) {
    countdown() = nth;
    stickyFault() = sticky;
    fired() = false;
  }
  static void disarm() { arm(0); }
  // Whether the armed fault has been hit.
  static bool hasFired() { return fired(); }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
  };

  static sqlite3_vfs*& real() {
    static sqlite3_vfs* v = nullptr;
    return v;
  }
  static sqlite3_vfs& vfs() {
    static sqlite3_vfs v;
    return v;
  }
  static int& countdown() {
    static int n = 0;
    return n;
  }
  static bool& stickyFault() {
    static bool s = false;
    return s;
  }
  static bool& fired() {
    static bool f = false;
    return f;
  }
  // True when this write or sync is to fail.
  static bool failNow() {
    if (fired() && stickyFault()) return true;
    if (countdown() <= 0) return false;
    if (--countdown() > 0) return false;
    fired() = true;
    return true;
  }

  static sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static const sqlite3_io_methods* methods() {
    static sqlite3_io_methods m = [] {
      sqlite3_io_methods io;
      std::memset(&io, 0, sizeof io);
      io.iVersion = 1;
      io.xClose = [](sqlite3_file* f) {
        int rc = inner(f)->pMethods->xClose(inner(f));
        return rc;
      };
      io.xRead = [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
        return inner(f)->pMethods->xRead(inner(f), out, n, at);
      };
      io.xWrite = [](sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
        if (failNow()) return SQLITE_IOERR_WRITE;
        return inner(f)->pMethods->xWrite(inner(f), in, n, at);
      };
      io.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
        return inner(f)->pMethods->xTruncate(inner(f), size);
      };
      io.xSync = [](sqlite3_file* f, int flags) {
        if (failNow()) return SQLITE_IOERR_FSYNC;
        return inner(f)->pMethods->xSync(inner(f), flags);
      };
      io.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
        return inner(f)->pMethods->xFileSize(inner(f), size);
      };
      io.xLock = [](sqlite3_file* f, int lock) { return inner(f)->pMethods->xLock(inner(f), lock); };
      io.xUnlock = [](sqlite3_file* f, int lock) { return inner(f)->pMethods->xUnlock(inner(f), lock); };
      io.xCheckReservedLock = [](sqlite3_file* f, int* out) {
        return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
      };
      io.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        return inner(f)->pMethods->xFileControl(inner(f), op, arg);
      };
      io.xSectorSize = [](sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); };
      io.xDeviceCharacteristics = [](sqlite3_file* f) {
        return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
      };
      return io;
    }();
    return &m;
  }

  static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    File* f = reinterpret_cast<File*>(file);
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    f->base.pMethods = nullptr;
    int rc = real()->xOpen(real(), name, f->real, flags, outFlags);
    if (rc == SQLITE_OK) f->base.pMethods = methods();
    return rc;
  }
};
