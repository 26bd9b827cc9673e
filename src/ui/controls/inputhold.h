// Waits of the GUI thread that keep the toolkit's own traffic flowing (the
// browser engine's messages between its processes, the clipboard's events)
// while the user's input, commands and closes are held back until the wait
// ends, so nothing of the window changes under the code that waits. GUI
// thread only.
#pragma once

#include <functional>

// Runs the main loop as described until `done` holds (polled between rounds).
// Inside a wait of the toolkit that is already holding events back, its own
// rules hold.
void waitHoldingInput(const std::function<bool()>& done);

// Runs `work` on a thread of its own and waits for it with waitHoldingInput;
// an exception it throws is thrown here. Inside a wait of the toolkit it runs
// here instead. Whatever `work` touches of the document store it takes
// documentStoreLock for, so the caller must not hold that lock.
void runHoldingInput(const std::function<void()>& work);
