// The one QApplication of a run, made when the first window is to be shown,
// so that a run that shows nothing never connects to a display.
#pragma once

#include <string>

class QApplication;

namespace desktop {

// Whether a display this front end can use is there: an X server that
// accepts a connection (DISPLAY), or a Wayland compositor (WAYLAND_DISPLAY)
// where Qt has its Wayland platform. Empty when there is; else why not.
std::string DisplayProblem();

// The application, made on first use. Only call it when DisplayProblem()
// is empty: Qt ends the process when it finds no display.
QApplication& Application();

}  // namespace desktop
