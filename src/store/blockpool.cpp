#include "store/blockpool.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <new>

namespace {

// Classes of 32 bytes up to 1 KiB; larger blocks (a long child list) come
// from the heap, where they are few.
constexpr size_t classStep = 32;
constexpr size_t largestPooled = 1024;
constexpr size_t classCount = largestPooled / classStep;
// A class's first slab is small, so that a small document costs little;
// each next one is twice the last, up to the largest.
constexpr size_t firstSlabBytes = 64 * 1024;
constexpr size_t largestSlabBytes = 1024 * 1024;
// Once the slabs hold that much, further ones are cut from chunks of one
// huge page each. On a virtual machine the first touch of every fresh 4 KiB
// page is what a large document's open spends most on (13 MB of nodes is
// 3,300 pages); one 2 MiB page is mapped at once. Where the kernel gives no
// huge page, the chunk's small pages are still mapped in one call. The
// first slabs come from the heap, so that a small document maps no chunk.
constexpr size_t chunkBytes = 2 * 1024 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  std::mutex lock;
  FreeBlock* free = nullptr;  // blocks given back
  char* unused = nullptr;     // the rest of the newest slab, never handed out
  char* slabEnd = nullptr;
  size_t nextSlabBytes = firstSlabBytes;
};

// Never destroyed: a block freed while the program ends still finds its class.
SizeClass* classes() {
  static SizeClass* all = new SizeClass[classCount];
  return all;
}

struct Chunks {
  std::mutex lock;
  size_t heapSlabBytes = 0;  // slabs taken from the heap so far
  char* unused = nullptr;
  char* end = nullptr;
};

Chunks& chunks() {
  static Chunks* all = new Chunks;
  return *all;
}

// The pages mapped in one call rather than one fault each as blocks are
// first touched. Where the kernel cannot, they are faulted in as before.
void prefault(char* at, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  const uintptr_t page = 4096;
  uintptr_t from = (reinterpret_cast<uintptr_t>(at) + page - 1) & ~(page - 1);
  uintptr_t to = (reinterpret_cast<uintptr_t>(at) + bytes) & ~(page - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)at;
  (void)bytes;
#endif
}

char* newChunk() {
  // Mapped with a chunk's room to spare, so that an aligned chunk lies in it.
  const size_t mapped = 2 * chunkBytes;
  void* at = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) throw std::bad_alloc();
  char* start = static_cast<char*>(at);
  char* chunk = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(start) + chunkBytes - 1) &
                                        ~uintptr_t(chunkBytes - 1));
  if (chunk > start) ::munmap(start, chunk - start);
  if (start + mapped > chunk + chunkBytes)
    ::munmap(chunk + chunkBytes, start + mapped - (chunk + chunkBytes));
#ifdef MADV_HUGEPAGE
  ::madvise(chunk, chunkBytes, MADV_HUGEPAGE);
#endif
  prefault(chunk, chunkBytes);
  return chunk;
}

// A slab of `bytes` (a power of two up to a chunk's size); the rest of a
// chunk too small for it is left unused.
char* newSlab(size_t bytes) {
  Chunks& all = chunks();
  std::lock_guard<std::mutex> guard(all.lock);
  if (all.heapSlabBytes + bytes <= chunkBytes) {
    all.heapSlabBytes += bytes;
    char* slab = static_cast<char*>(::operator new(bytes));
    prefault(slab, bytes);
    return slab;
  }
  if (size_t(all.end - all.unused) < bytes) {
    all.unused = newChunk();
    all.end = all.unused + chunkBytes;
  }
  char* slab = all.unused;
  all.unused += bytes;
  return slab;
}

}  // namespace

void* takePooledBlock(size_t& bytes) {
  if (bytes == 0) bytes = 1;
  if (bytes > largestPooled) return ::operator new(bytes);
  const size_t index = (bytes - 1) / classStep;
  bytes = (index + 1) * classStep;
  SizeClass& sizeClass = classes()[index];
  std::lock_guard<std::mutex> guard(sizeClass.lock);
  if (FreeBlock* block = sizeClass.free) {
    sizeClass.free = block->next;
    return block;
  }
  // New blocks in the order of their addresses: the nodes of one walk lie
  // one after another.
  if (size_t(sizeClass.slabEnd - sizeClass.unused) < bytes) {
    const size_t slabBytes = sizeClass.nextSlabBytes;
    if (sizeClass.nextSlabBytes < largestSlabBytes) sizeClass.nextSlabBytes *= 2;
    sizeClass.unused = newSlab(slabBytes);
    sizeClass.slabEnd = sizeClass.unused + slabBytes;
  }
  void* block = sizeClass.unused;
  sizeClass.unused += bytes;
  return block;
}

void givePooledBlock(void* block, size_t bytes) noexcept {
  if (!block) return;
  if (bytes == 0) bytes = 1;
  if (bytes > largestPooled) {
    ::operator delete(block);
    return;
  }
  SizeClass& sizeClass = classes()[(bytes - 1) / classStep];
  std::lock_guard<std::mutex> guard(sizeClass.lock);
  auto* free = static_cast<FreeBlock*>(block);
  free->next = sizeClass.free;
  sizeClass.free = free;
}
