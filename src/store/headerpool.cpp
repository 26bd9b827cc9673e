#include "store/headerpool.h"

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

struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  std::mutex lock;
  FreeBlock* free = nullptr;
  size_t nextSlabBytes = firstSlabBytes;
};

// Never destroyed: a header freed while the program ends still finds its class.
SizeClass* classes() {
  static SizeClass* all = new SizeClass[classCount];
  return all;
}

// The slab's pages mapped in one call rather than one fault each as blocks
// are first touched. Where the kernel cannot, they are faulted in as before.
void prefault(char* slab, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  const uintptr_t page = 4096;
  uintptr_t from = (reinterpret_cast<uintptr_t>(slab) + page - 1) & ~(page - 1);
  uintptr_t to = (reinterpret_cast<uintptr_t>(slab) + bytes) & ~(page - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)slab;
  (void)bytes;
#endif
}

// Under the class's lock: a new slab cut into blocks of `blockBytes`.
void refill(SizeClass& sizeClass, size_t blockBytes) {
  const size_t slabBytes = sizeClass.nextSlabBytes;
  if (sizeClass.nextSlabBytes < largestSlabBytes) sizeClass.nextSlabBytes *= 2;
  char* slab = static_cast<char*>(::operator new(slabBytes));
  prefault(slab, slabBytes);
  for (size_t at = 0; at + blockBytes <= slabBytes; at += blockBytes) {
    auto* block = reinterpret_cast<FreeBlock*>(slab + at);
    block->next = sizeClass.free;
    sizeClass.free = block;
  }
}

}  // namespace

void* takeHeaderBlock(size_t& bytes) {
  if (bytes == 0) bytes = 1;
  if (bytes > largestPooled) return ::operator new(bytes);
  const size_t index = (bytes - 1) / classStep;
  bytes = (index + 1) * classStep;
  SizeClass& sizeClass = classes()[index];
  std::lock_guard<std::mutex> guard(sizeClass.lock);
  if (!sizeClass.free) refill(sizeClass, bytes);
  FreeBlock* block = sizeClass.free;
  sizeClass.free = block->next;
  return block;
}

void giveHeaderBlock(void* block, size_t bytes) noexcept {
  if (!block) return;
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
