// An X server of the test's own: Xvfb on a display it picks free, started
// before the first test of the process and ended after the last one.
// DISPLAY points at it meanwhile; Qt is told to use it.
#pragma once

#include <string>

namespace desktoptest {

// Whether Xvfb can be run here.
bool XvfbAvailable();

// The display of the server, ":N"; empty when it could not be started.
const std::string& TestDisplay();

}  // namespace desktoptest
