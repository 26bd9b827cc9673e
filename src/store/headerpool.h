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

// What a HeaderEntryBatch asks of the pools on its thread: how many pieces
// the next taker moves over at once, and who gives back what is left.
struct HeaderEntryBatchState {
  size_t wanted = 0;
  void (*giveBack)() = nullptr;
};
inline HeaderEntryBatchState& batchState() {
  static thread_local HeaderEntryBatchState state;
  return state;
}

// While one lives, the first piece its thread takes brings `count` pieces of
// that size from the shared list under one lock, and the later takes use them
// without a lock; what is left goes back when it ends. For the entries of one
// header, which are made together. Batches do not nest (an inner one does
// nothing).
class HeaderEntryBatch {
 public:
  explicit HeaderEntryBatch(size_t count) : owner(batchState().wanted == 0 && !batchState().giveBack) {
    if (owner) batchState().wanted = count;
  }
  ~HeaderEntryBatch() {
    if (!owner) return;
    HeaderEntryBatchState& state = batchState();
    if (state.giveBack) state.giveBack();
    state = HeaderEntryBatchState{};
  }
  HeaderEntryBatch(const HeaderEntryBatch&) = delete;
  HeaderEntryBatch& operator=(const HeaderEntryBatch&) = delete;

 private:
  bool owner;
};

// Fixed-size pieces of `Size` bytes, shared by all threads.
template <size_t Size>
class FixedSizePool {
 public:
  static void* take() {
    Stash& stash = threadStash();
    if (!stash.head && batchState().wanted > 1) fillStash(stash);
    if (FreePiece* piece = stash.head) {
      stash.head = piece->next;
      return piece;
    }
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

  // Pieces a HeaderEntryBatch took for this thread; empty outside one.
  struct Stash {
    FreePiece* head;
  };
  static Stash& threadStash() {
    static thread_local Stash stash{nullptr};
    return stash;
  }
  // Moves the batch's count of pieces to the thread under one lock. Only one
  // size of piece is batched at a time (a header's entries are of one size);
  // another size keeps taking its pieces one by one.
  static void fillStash(Stash& stash) {
    HeaderEntryBatchState& batch = batchState();
    if (batch.giveBack && batch.giveBack != &giveStashBack) return;
    std::lock_guard<std::mutex> guard(lock());
    FreePiece*& free = freeList();
    for (size_t n = 0; n < batch.wanted; ++n) {
      if (!free) refill(free);
      FreePiece* piece = free;
      free = piece->next;
      piece->next = stash.head;
      stash.head = piece;
    }
    batch.wanted = 0;
    batch.giveBack = &giveStashBack;
  }
  static void giveStashBack() {
    Stash& stash = threadStash();
    if (!stash.head) return;
    std::lock_guard<std::mutex> guard(lock());
    FreePiece*& free = freeList();
    while (FreePiece* piece = stash.head) {
      stash.head = piece->next;
      piece->next = free;
      free = piece;
    }
  }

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
