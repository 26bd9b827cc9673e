// Memory for the many small blocks of an open document: its nodes, the map
// entries that find them and their headers (100,000 nodes give 300,000
// blocks), made when the document opens and freed together when it closes.
// Taken from the general heap, fresh ones cost a page fault for every few
// dozen blocks, which on a virtual machine cost more than reading the nodes;
// and the heap's own bookkeeping adds to it. Blocks up to a size come from
// slabs of their size class instead, whose pages are mapped in one call, and
// go back to the class's free list, so a document opened after another
// reuses its memory. Slabs are kept for the whole run: they hold the peak of
// live blocks, as the heap would.
#pragma once

#include <cstddef>

// A block of at least `bytes` bytes, aligned for any object; `bytes` is
// raised to what the block really holds. Never null (throws as new does).
void* takePooledBlock(size_t& bytes);
// Gives back a block of takePooledBlock, with the size asked for or the
// size it was raised to.
void givePooledBlock(void* block, size_t bytes) noexcept;

// A standard allocator over the pool, for node-based containers.
template <typename T>
struct PooledAllocator {
  using value_type = T;
  PooledAllocator() = default;
  template <typename U>
  PooledAllocator(const PooledAllocator<U>&) noexcept {}
  T* allocate(size_t count) {
    size_t bytes = count * sizeof(T);
    return static_cast<T*>(takePooledBlock(bytes));
  }
  void deallocate(T* block, size_t count) noexcept { givePooledBlock(block, count * sizeof(T)); }
  template <typename U>
  bool operator==(const PooledAllocator<U>&) const noexcept {
    return true;
  }
};
