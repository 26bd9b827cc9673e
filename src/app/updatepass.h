// The update-UI passes of the program's windows. A pass is a run of update-UI
// events with no other event between them: the toolkit sends one for each
// menu item when it updates the menus, and one for each tool from a
// toolbar's idle handler. Any other event the program handles (an idle
// event, a key, a click, a timer, a posted command) may change what the
// entries and tools show, so it ends the pass; so does each update of the
// menus or of a whole window (`end`). What a window gathers for its entries
// is therefore gathered once a pass and never shown in a later one.
#pragma once

#include <cstdint>

namespace UpdatePass {

// The number of the pass now running; never 0.
uint64_t current();
// Ends the pass now running: the next update-UI event begins a new one.
void end();

// Watches the program's events for as long as one watch lives: each main
// window holds one, so that its passes end with any other event.
class Watch {
 public:
  Watch();
  ~Watch();
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;
};

}  // namespace UpdatePass
