/*
 * Measures the time from static initialisation to the first call and appends it to a file when the
 * environment names one; later calls do nothing.
 */
#include "frontends/tui/start_timing.h"

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace tui {

namespace {

// A steady clock, so setting the system time cannot distort the result.
const auto kProgramStart = std::chrono::steady_clock::now();
bool noted = false;

}  // namespace

void NoteFirstDialogShown() {
  if (noted) return;
  noted = true;
  const char* file = std::getenv("KADE_TUI_TIMING");
  if (!file || !*file) return;
  const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - kProgramStart;
  std::ofstream(file, std::ios::app) << "first-dialog-ms=" << elapsed.count() << "\n";
}

}  // namespace tui
