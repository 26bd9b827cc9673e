// Memory for the entries of node headers. A document's headers are many
// small maps (100,000 nodes give half a million entries) made when the
// headers are read and freed together when the document closes; taken one by
// one from the general heap they cost more than the decoding itself, most of
// it in the heap's sorting of the freed pieces and in first touches of fresh
// pages. Entries of one size come from slabs kept for the whole run and go
// back to a free list, so a document opened after another reuses its memory.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>

// Fixed-size pieces of `Size` bytes, shared by all threads.
template <size_t Size>
class FixedSizePool {
 public:
  static void* take() {
    std::lock_guard<std::mutex> guard(lock());
    FreePiece*& free = freeList();
    if (!free) refill(free);
    FreePiece* piece = free;
    free = piece->next;
    return piece;
  }

  static void give(void* p) noexcept {
    std::lock_guard<std::mutex> guard(lock());
    FreePiece*& free = freeList();
    auto* piece = static_cast<FreePiece*>(p);
    piece->next = free;
    free = piece;
  }

 private:
  struct FreePiece {
    FreePiece* next;
  };
  static constexpr size_t rawBytes = Size < sizeof(FreePiece) ? sizeof(FreePiece) : Size;
  static constexpr size_t pieceBytes =
      (rawBytes + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
  static constexpr size_t slabBytes = 1024 * 1024;

  static std::mutex& lock() {
    static std::mutex m;
    return m;
  }
  static FreePiece*& freeList() {
    static FreePiece* list = nullptr;
    return list;
  }
  // A new slab cut into pieces; slabs are never given back (they hold the
  // peak of live entries, as the heap would after the same frees).
  static void refill(FreePiece*& free) {
    char* slab = static_cast<char*>(::operator new(slabBytes));
    prefault(slab);
    for (size_t at = 0; at + pieceBytes <= slabBytes; at += pieceBytes) {
      auto* piece = reinterpret_cast<FreePiece*>(slab + at);
      piece->next = free;
      free = piece;
    }
  }
  // The slab's pages mapped in one call rather than one fault each as the
  // pieces are first touched: on a virtual machine a fault costs microseconds,
  // and a page holds only some forty entries. Where the kernel cannot, the
  // pages are faulted in as before.
  static void prefault(char* slab) {
    const uintptr_t page = 4096;
    uintptr_t from = (reinterpret_cast<uintptr_t>(slab) + page - 1) & ~(page - 1);
    uintptr_t to = (reinterpret_cast<uintptr_t>(slab) + slabBytes) & ~(page - 1);
#ifdef MADV_POPULATE_WRITE
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#endif
  }
};

// A standard allocator over FixedSizePool for single objects (the nodes of
// a map); arrays go to the general heap.
template <typename T>
struct HeaderEntryAllocator {
  using value_type = T;
  HeaderEntryAllocator() noexcept = default;
  template <typename U>
  HeaderEntryAllocator(const HeaderEntryAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if (n == 1 && alignof(T) <= alignof(std::max_align_t))
      return static_cast<T*>(FixedSizePool<sizeof(T)>::take());
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept {
    if (n == 1 && alignof(T) <= alignof(std::max_align_t))
      FixedSizePool<sizeof(T)>::give(p);
    else
      ::operator delete(p);
  }
  template <typename U>
  bool operator==(const HeaderEntryAllocator<U>&) const noexcept {
    return true;
  }
  template <typename U>
  bool operator!=(const HeaderEntryAllocator<U>&) const noexcept {
    return false;
  }
};
