// What opens links and files outside the program on the desktop: the
// default browser and applications through GIO, programs through an
// argument vector (never a shell command line).
#pragma once

#include "app/model/postedcommands.h"

namespace Posted {

// The desktop's launcher (one for the program).
Launcher& desktopLauncher();

}  // namespace Posted
