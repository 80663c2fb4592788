// Signals while the front end owns the terminal. The first SIGINT, SIGTERM,
// SIGHUP or SIGQUIT asks the run to end: the event loop sees it, the dialogs
// unwind, the terminal is given back in order, and then the signal is
// raised again so that the process ends as the sender meant. A second one
// gives the terminal back at once (saved modes, normal screen, cursor, no
// mouse reports) and ends the process.
#pragma once

#include <csignal>

namespace tui {

class SignalGuard {
 public:
  // The terminal's modes for the emergency path, taken before the front end
  // changes them.
  static void SaveTerminalModes();

  // Installs the handlers; the previous ones come back with the destructor.
  SignalGuard();
  ~SignalGuard();
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

  // The signal that asked the run to end, 0 when none did.
  static int Pending();
  // Ends the process by the pending signal, with its default action.
  static void RaisePending();
};

}  // namespace tui
