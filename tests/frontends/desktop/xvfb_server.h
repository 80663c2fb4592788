// An X server of the test's own: Xvfb on a display it picks free, started
// before the first test of the process and ended after the last one.
// DISPLAY points at it meanwhile; Qt is told to use it.
#pragma once

#include <sys/types.h>

#include <string>

namespace desktoptest {

// Whether Xvfb can be run here.
bool XvfbAvailable();

// Starts Xvfb on a display it picks free and returns its process, with its
// display ":N" in *display; -1 when it could not be started. With
// endsWithUs, the server is ended when this process ends.
pid_t StartXvfb(std::string* display, bool endsWithUs);

// The display of the server, ":N"; empty when it could not be started.
const std::string& TestDisplay();

}  // namespace desktoptest
