// The one QApplication of a run, made when the first window is to be shown,
// so that a run that shows nothing never connects to a display.
#pragma once

#include <string>

class QApplication;
class QObject;

namespace desktop {

// Whether a display this front end can use is there: an X server that
// accepts a connection (DISPLAY), or a Wayland compositor (WAYLAND_DISPLAY)
// where Qt has its Wayland platform. Empty when there is; else why not.
std::string DisplayProblem();

// The application, made on first use. Only call it when DisplayProblem()
// is empty: Qt ends the process when it finds no display.
QApplication& Application();

// Thrown out of Qt's event processing when the display went away. Qt's X11
// platform then warns and ends the process at once; its warning is the last
// moment the run is ours, and is turned into this.
struct DisplayLost {
  std::string why;
};

// Windows of a display that went away: kept to the end of the process, as
// taking them down would talk to a display that is not there.
void KeepToTheEnd(QObject* object);

}  // namespace desktop
