// Test support for the dialog tests without WebKit (header only): the started
// toolkit of guitest.h and the message box answered by a test
// (messageanswer.h).
#pragma once

#include "testsupport/window/guitest.h"
#include "testsupport/window/messageanswer.h"
