// kade_counts: instruction counts of the configuration file reader against
// inih, for callgrind. Run under
//
//   valgrind --tool=callgrind --collect-atstart=no kade_counts
//
// each measured call is made once to warm up (lazy binding, first
// allocations) and once between a start and a dump of callgrind's counters,
// so each dump holds the instructions of one warm call. bench/run-bench.sh
// reads the dumps. Outside valgrind the program makes the same calls and
// measures nothing.
#include <valgrind/callgrind.h>

#include <ini.h>

#include <cstdio>
#include <functional>
#include <string>

#include "bench/bench_machine.h"
#include "bench/full_table_model.h"
#include "bench/inih_baseline.h"
#include "config/config_file.h"

namespace {

using bench::InihValues;
using bench::StoreValue;

constexpr const char* kConfigPath = "C:\\VORN\\BIN\\QELCONFG.INI";

// Warm once, then count one call under the dump's name.
void Count(const char* name, const std::function<int()>& call) {
  if (call() < 0) std::fprintf(stderr, "kade_counts: %s failed\n", name);
  CALLGRIND_ZERO_STATS;
  CALLGRIND_TOGGLE_COLLECT;
  int result = call();
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT(name);
  if (result < 0) std::fprintf(stderr, "kade_counts: %s failed\n", name);
}

}  // namespace

int main() {
  bench::ConfigureInih();

  const std::string text = FormatConfigFile(bench::FullTableModel());
  bench::BenchMachine machine;
  machine.Write("\\VORN\\BIN\\QELCONFG.INI", text);
  const std::string hostFile = machine.HostPath("\\VORN\\BIN\\QELCONFG.INI").string();
  static ConfigModel model{};
  static InihValues store;

  Count("reader-text", [&] { return ParseConfigText(text, model) == 0 ? 0 : -1; });
  Count("inih-string", [&] {
    store.count = 0;
    return ini_parse_string(text.c_str(), StoreValue, &store) == 0 ? 0 : -1;
  });
  Count("reader-file",
        [&] { return ReadConfigFile(kConfigPath, model) == 0 && model.InterfaceCount == kTableSlots ? 0 : -1; });
  // ini_parse_file on a file the caller opened; ini_parse opens and closes it.
  std::FILE* file = std::fopen(hostFile.c_str(), "r");
  if (!file) return 1;
  Count("inih-parse-file", [&] {
    store.count = 0;
    std::rewind(file);
    return ini_parse_file(file, StoreValue, &store) == 0 ? 0 : -1;
  });
  std::fclose(file);
  Count("inih-parse-path", [&] {
    store.count = 0;
    return ini_parse(hostFile.c_str(), StoreValue, &store) == 0 ? 0 : -1;
  });
  return 0;
}
