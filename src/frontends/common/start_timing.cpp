#include "frontends/common/start_timing.h"

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace frontends {

namespace {

bool noted = false;

// Field 22 of /proc/self/stat: the start in clock ticks since boot. The
// name of the program (field 2) may hold blanks; it ends at the last ")".
std::optional<double> ProcessStartSeconds() {
  std::ifstream file("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(nameEnd + 1));
  std::string field;
  // Fields 3 to 21, then 22.
  for (int i = 3; i <= 21; ++i) fields >> field;
  unsigned long long ticks = 0;
  if (!(fields >> ticks)) return std::nullopt;
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

void NoteFirstDialogShown() {
  if (noted) return;
  noted = true;
  const char* file = std::getenv("KADE_START_TIMING");
  if (!file || !*file) return;
  timespec now{};
  double elapsed = 0;
  if (const char* launched = std::getenv("KADE_LAUNCHED_AT"); launched && *launched) {
    // The launcher's own clock reading (seconds since the epoch, to the
    // microsecond): finer than the kernel's ticks of the process start.
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) return;
    elapsed = (static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9 - std::strtod(launched, nullptr)) * 1000.0;
  } else {
    std::optional<double> start = ProcessStartSeconds();
    if (!start || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return;
    elapsed = (static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9 - *start) * 1000.0;
  }
  std::ofstream(file, std::ios::app) << "first-dialog-ms=" << elapsed << "\n";
}

}  // namespace frontends
