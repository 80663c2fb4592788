/*
 * Turns the first ending signal into a flag that ordinary code polls, and a second one into an
 * exit from inside the handler. The constructor swaps the handlers in and the destructor puts back
 * those it found. The flag outlives the guard, so RaisePending can still deliver the signal
 * afterwards.
 */
#include "frontends/tui/signal_guard.h"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace tui {

namespace {

constexpr std::array<int, 4> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile std::sig_atomic_t pendingSignal = 0;
struct termios savedModes;
bool modesSaved = false;
std::array<struct sigaction, kSignals.size()> previous;

// Mouse reports off, keypad normal, normal screen, cursor shown.
constexpr char kRestore[] = "\033[?1006l\033[?1015l\033[?1002l\033[?1000l\033[?1l\033>\033[?1049l\033[?25h\r\n";

void Handle(int signal) {
  if (pendingSignal == 0) {
    pendingSignal = signal;
    return;
  }
  // Only calls that POSIX allows in a signal handler are used from here on. SIGINT, number 2,
  // gives exit status 130.
  if (modesSaved) tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
  ssize_t ignored = write(STDOUT_FILENO, kRestore, sizeof kRestore - 1);
  (void)ignored;
  _exit(128 + signal);
}

}  // namespace

void SignalGuard::SaveTerminalModes() { modesSaved = tcgetattr(STDIN_FILENO, &savedModes) == 0; }

SignalGuard::SignalGuard() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = Handle;
  sigemptyset(&action.sa_mask);
  // Reads and writes go on; the event loop's wait is cut short, so that it
  // sees the request.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &previous[i]);
}

SignalGuard::~SignalGuard() {
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous[i], nullptr);
}

int SignalGuard::Pending() { return pendingSignal; }

void SignalGuard::RaisePending() {
  const int signal = pendingSignal;
  if (signal == 0) return;
  // The default action must be set first: with Handle still installed, the raise would take its
  // emergency path.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace tui
