#include "store/readaheadvfs.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

// The file control that turns reading ahead on (*arg != 0) or off; above
// 100, as an application's own file controls are.
constexpr int kReadAheadControl = 0x5156;
// The first block read ahead, and the largest: each block read in order
// after the one before is twice as large, up to the largest.
constexpr int kFirstBlock = 64 * 1024;
constexpr int kLargestBlock = 256 * 1024;

// One open file of the layer, followed in the same allocation by the file
// of the layer below.
struct File {
  sqlite3_file base;
  sqlite3_file* below = nullptr;
  bool mainFile = false;
  bool on = false;
  bool logged = false;  // a write-ahead log goes with the file
  int lock = SQLITE_LOCK_NONE;
  // The block read ahead: the file's bytes [start, start + length).
  std::unique_ptr<char[]> block;
  sqlite3_int64 start = 0;
  sqlite3_int64 length = 0;
  int nextBlock = kFirstBlock;
  sqlite3_int64 lastEnd = -1;  // where the last read ended
  sqlite3_int64 size = -1;     // the file's size, known while locked

  void drop() {
    length = 0;
    size = -1;
    lastEnd = -1;
    nextBlock = kFirstBlock;
  }
};

// The file layer's own record sits before the file below, at a boundary
// it may rely on.
constexpr int kFileRecord = int((sizeof(File) + 15) / 16 * 16);

File* self(sqlite3_file* file) { return reinterpret_cast<File*>(file); }
sqlite3_file* below(sqlite3_file* file) { return self(file)->below; }

// Reads the block that begins at `offset` and holds [offset, offset + amount);
// false when the file ends first or the read fails (nothing read ahead then).
bool readBlock(File* f, sqlite3_int64 offset, int amount) {
  if (f->size < 0 && f->below->pMethods->xFileSize(f->below, &f->size) != SQLITE_OK) {
    f->size = -1;
    return false;
  }
  const sqlite3_int64 length = std::min<sqlite3_int64>(f->nextBlock, f->size - offset);
  if (length < amount) return false;
  if (!f->block) f->block.reset(new (std::nothrow) char[kLargestBlock]);
  if (!f->block) return false;
  f->length = 0;
  if (f->below->pMethods->xRead(f->below, f->block.get(), int(length), offset) != SQLITE_OK) return false;
  f->start = offset;
  f->length = length;
  f->nextBlock = std::min(f->nextBlock * 2, kLargestBlock);
  return true;
}

int readAt(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
  File* f = self(file);
  if (!f->on || f->logged || f->lock < SQLITE_LOCK_SHARED || amount <= 0)
    return f->below->pMethods->xRead(f->below, out, amount, offset);
  const sqlite3_int64 blockEnd = f->start + f->length;
  const bool inBlock = f->length > 0 && offset >= f->start && offset + amount <= blockEnd;
  // In file order: at or a little after the end of the last read (a walk
  // over the headers passes over the pages of the bodies between them), or
  // just past the block.
  const bool inOrder = (f->lastEnd >= 0 && offset >= f->lastEnd && offset - f->lastEnd < f->nextBlock) ||
                       (f->length > 0 && offset >= blockEnd && offset - blockEnd < f->nextBlock);
  f->lastEnd = offset + amount;
  if (inBlock || (inOrder && readBlock(f, offset, amount))) {
    std::memcpy(out, f->block.get() + (offset - f->start), size_t(amount));
    return SQLITE_OK;
  }
  return f->below->pMethods->xRead(f->below, out, amount, offset);
}

int writeAt(sqlite3_file* file, const void* in, int amount, sqlite3_int64 offset) {
  self(file)->drop();
  return below(file)->pMethods->xWrite(below(file), in, amount, offset);
}

int truncate(sqlite3_file* file, sqlite3_int64 size) {
  self(file)->drop();
  return below(file)->pMethods->xTruncate(below(file), size);
}

int lock(sqlite3_file* file, int level) {
  const int rc = below(file)->pMethods->xLock(below(file), level);
  if (rc == SQLITE_OK) self(file)->lock = level;
  return rc;
}

int unlock(sqlite3_file* file, int level) {
  File* f = self(file);
  // Without the shared lock the file may change: what was read goes, and
  // an unlock that failed counts as done.
  if (level < SQLITE_LOCK_SHARED) f->drop();
  const int rc = f->below->pMethods->xUnlock(f->below, level);
  f->lock = std::min(f->lock, level);
  return rc;
}

int fileControl(sqlite3_file* file, int op, void* arg) {
  File* f = self(file);
  if (op != kReadAheadControl) return f->below->pMethods->xFileControl(f->below, op, arg);
  f->on = f->mainFile && *static_cast<int*>(arg) != 0;
  f->drop();
  if (!f->on) f->block.reset();
  return SQLITE_OK;
}

int close(sqlite3_file* file) {
  const int rc = below(file)->pMethods->xClose(below(file));
  self(file)->~File();
  return rc;
}

int shmMap(sqlite3_file* file, int page, int pageSize, int extend, void volatile** out) {
  File* f = self(file);
  f->logged = true;
  f->drop();
  return f->below->pMethods->xShmMap(f->below, page, pageSize, extend, out);
}

sqlite3_io_methods methodsOfVersion(int version) {
  sqlite3_io_methods m;
  std::memset(&m, 0, sizeof m);
  m.iVersion = version;
  m.xClose = close;
  m.xRead = readAt;
  m.xWrite = writeAt;
  m.xTruncate = truncate;
  m.xSync = [](sqlite3_file* f, int flags) { return below(f)->pMethods->xSync(below(f), flags); };
  m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
    return below(f)->pMethods->xFileSize(below(f), size);
  };
  m.xLock = lock;
  m.xUnlock = unlock;
  m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
    return below(f)->pMethods->xCheckReservedLock(below(f), out);
  };
  m.xFileControl = fileControl;
  m.xSectorSize = [](sqlite3_file* f) { return below(f)->pMethods->xSectorSize(below(f)); };
  m.xDeviceCharacteristics = [](sqlite3_file* f) {
    return below(f)->pMethods->xDeviceCharacteristics(below(f));
  };
  if (version >= 2) {
    m.xShmMap = shmMap;
    m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
      return below(f)->pMethods->xShmLock(below(f), offset, n, flags);
    };
    m.xShmBarrier = [](sqlite3_file* f) { below(f)->pMethods->xShmBarrier(below(f)); };
    m.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
      return below(f)->pMethods->xShmUnmap(below(f), deleteFlag);
    };
  }
  // No memory-mapped reads (version 3): a failed read of a mapped file
  // would end the program.
  return m;
}

const sqlite3_io_methods methodsVersion1 = methodsOfVersion(1);
const sqlite3_io_methods methodsVersion2 = methodsOfVersion(2);

sqlite3_vfs* lower(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  File* f = new (file) File();
  f->below = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kFileRecord);
  f->below->pMethods = nullptr;
  f->mainFile = (flags & SQLITE_OPEN_MAIN_DB) != 0;
  const int rc = lower(vfs)->xOpen(lower(vfs), name, f->below, flags, outFlags);
  // As the layer below did: without its methods the file is not closed.
  if (!f->below->pMethods) {
    f->~File();
    file->pMethods = nullptr;
    return rc;
  }
  file->pMethods = f->below->pMethods->iVersion >= 2 ? &methodsVersion2 : &methodsVersion1;
  return rc;
}

// One layer over one file layer below, never freed: connections keep
// pointers to it.
struct Layer {
  sqlite3_vfs vfs;
  std::string name;
};

sqlite3_vfs makeLayer(sqlite3_vfs* real, const char* name) {
  sqlite3_vfs v;
  std::memset(&v, 0, sizeof v);
  v.iVersion = std::min(real->iVersion, 2);
  v.szOsFile = kFileRecord + real->szOsFile;
  v.mxPathname = real->mxPathname;
  v.zName = name;
  v.pAppData = real;
  v.xOpen = open;
  v.xDelete = [](sqlite3_vfs* vfs, const char* name, int sync) {
    return lower(vfs)->xDelete(lower(vfs), name, sync);
  };
  v.xAccess = [](sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return lower(vfs)->xAccess(lower(vfs), name, flags, out);
  };
  v.xFullPathname = [](sqlite3_vfs* vfs, const char* name, int n, char* out) {
    return lower(vfs)->xFullPathname(lower(vfs), name, n, out);
  };
  v.xDlOpen = [](sqlite3_vfs* vfs, const char* name) { return lower(vfs)->xDlOpen(lower(vfs), name); };
  v.xDlError = [](sqlite3_vfs* vfs, int n, char* out) { lower(vfs)->xDlError(lower(vfs), n, out); };
  v.xDlSym = [](sqlite3_vfs* vfs, void* handle, const char* symbol) {
    return lower(vfs)->xDlSym(lower(vfs), handle, symbol);
  };
  v.xDlClose = [](sqlite3_vfs* vfs, void* handle) { lower(vfs)->xDlClose(lower(vfs), handle); };
  v.xRandomness = [](sqlite3_vfs* vfs, int n, char* out) {
    return lower(vfs)->xRandomness(lower(vfs), n, out);
  };
  v.xSleep = [](sqlite3_vfs* vfs, int us) { return lower(vfs)->xSleep(lower(vfs), us); };
  v.xCurrentTime = [](sqlite3_vfs* vfs, double* t) { return lower(vfs)->xCurrentTime(lower(vfs), t); };
  v.xGetLastError = [](sqlite3_vfs* vfs, int n, char* out) {
    return lower(vfs)->xGetLastError ? lower(vfs)->xGetLastError(lower(vfs), n, out) : 0;
  };
  if (v.iVersion >= 2)
    v.xCurrentTimeInt64 = [](sqlite3_vfs* vfs, sqlite3_int64* t) {
      return lower(vfs)->xCurrentTimeInt64(lower(vfs), t);
    };
  return v;
}

}  // namespace

const char* readAheadVfsName() {
  static std::mutex lock;
  static std::vector<std::unique_ptr<Layer>> layers;
  std::lock_guard<std::mutex> guard(lock);
  sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
  if (!real) return nullptr;
  for (const auto& layer : layers)
    if (layer->vfs.pAppData == real) return layer->name.c_str();
  auto layer = std::make_unique<Layer>();
  layer->name = "quenvel-readahead-" + std::to_string(layers.size());
  layer->vfs = makeLayer(real, layer->name.c_str());
  if (sqlite3_vfs_register(&layer->vfs, 0) != SQLITE_OK) return nullptr;
  layers.push_back(std::move(layer));
  return layers.back()->name.c_str();
}

void setReadAhead(sqlite3* db, bool on) {
  int arg = on ? 1 : 0;
  // A connection opened through another layer answers SQLITE_NOTFOUND.
  if (db) sqlite3_file_control(db, "main", kReadAheadControl, &arg);
}
