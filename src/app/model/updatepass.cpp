#include "app/model/updatepass.h"

#include <atomic>

namespace UpdatePass {
namespace {

// Atomic: a handler may process an event on another thread than the GUI's.
std::atomic<uint64_t> passNumber{1};

}  // namespace

uint64_t current() { return passNumber.load(std::memory_order_relaxed); }

void end() { passNumber.fetch_add(1, std::memory_order_relaxed); }

}  // namespace UpdatePass
