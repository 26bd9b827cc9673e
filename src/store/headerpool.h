// Memory for node headers. A document's headers are many small blocks
// (100,000 nodes give 100,000 of them) made when the document opens and
// freed together when it closes. Taken from the general heap, fresh ones
// cost a page fault for every few dozen headers, which on a virtual machine
// cost more than reading the headers; and the heap's own bookkeeping adds
// to it. Blocks up to a size come from slabs of their size class instead,
// whose pages are mapped in one call, and go back to the class's free list,
// so a document opened after another reuses its memory. Slabs are kept for
// the whole run: they hold the peak of live headers, as the heap would.
#pragma once

#include <cstddef>

// A block of at least `bytes` bytes, aligned for any object; `bytes` is
// raised to what the block really holds. Never null (throws as new does).
void* takeHeaderBlock(size_t& bytes);
// Gives back a block of takeHeaderBlock with the size it raised `bytes` to.
void giveHeaderBlock(void* block, size_t bytes) noexcept;
