// The update-UI passes of the program's windows. A pass is a run of update-UI
// events with no other event between them: the toolkit sends one for each
// menu item when it updates the menus, and one for each tool from a
// toolbar's idle handler. Any other event the program handles (an idle
// event, a key, a click, a timer, a posted command) may change what the
// entries and tools show, so it ends the pass; so does each update of the
// menus or of a whole window (`end`). What a window gathers for its entries
// is therefore gathered once a pass and never shown in a later one. The
// window watches the events (app/updatepasswatch.h); this is the count.
#pragma once

#include <cstdint>
#include <functional>

namespace UpdatePass {

// The number of the pass now running; never 0.
uint64_t current();
// Ends the pass now running: the next update-UI event begins a new one.
void end();

// What a window gathers for the pass now running: gathered at the pass's
// first request, the same record for its others.
template <typename State>
class Cache {
 public:
  const State& get(const std::function<State()>& gather) {
    const uint64_t pass = current();
    if (pass != gatheredIn) {
      state = gather();
      gatheredIn = pass;
    }
    return state;
  }

 private:
  State state{};
  uint64_t gatheredIn = 0;  // 0: never
};

}  // namespace UpdatePass
