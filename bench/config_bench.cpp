// The configuration file reader and writer on the full-table model, against
// inih parsing the same file with a handler that stores each value.
#include <benchmark/benchmark.h>
#include <ini.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_machine.h"
#include "bench/bench_options.h"
#include "bench/full_table_model.h"
#include "bench/inih_baseline.h"
#include "config/config_file.h"

namespace {

using bench::ConfigureInih;
using bench::InihValues;
using bench::StoreValue;

// The path as the kernel services take it, drive letter included; BenchMachine takes the same path
// without "C:".
constexpr const char* kConfigPath = "C:\\VORN\\BIN\\QELCONFG.INI";

// Resetting count makes each parse fill the store from its first slot again, reusing the strings'
// memory. The result is 0 when inih accepted every line.
int ParseWithInih(const char* text, InihValues& store) {
  store.count = 0;
  return ini_parse_string(text, StoreValue, &store);
}

// Formatting the input happens before the loop and is not timed. The argument is the number of
// slots in use, 0 to 15.
void ReaderText(benchmark::State& state) {
  const std::string text = FormatConfigFile(bench::FullTableModel(static_cast<int>(state.range(0))));
  ConfigModel model{};
  // This untimed parse both checks the input and warms up the model. After an error reported here,
  // the timing loop runs no iterations.
  if (ParseConfigText(text, model) != 0) state.SkipWithError("the reader refused the full-table file");
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseConfigText(text, model));
    // Makes the compiler treat the model as read after each parse, so it cannot drop the stores
    // that fill it.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["file_bytes"] = static_cast<double>(text.size());
}

// ConfigureInih has to run before the first parse, since it sets how inih treats long lines and
// leading blanks.
void InihText(benchmark::State& state) {
  ConfigureInih();
  const std::string text = FormatConfigFile(bench::FullTableModel(static_cast<int>(state.range(0))));
  // Static, so the strings keep their buffers from one repetition to the next and the large array
  // stays off the stack.
  static InihValues store;
  if (ParseWithInih(text.c_str(), store) != 0) state.SkipWithError("inih refused the full-table file");
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseWithInih(text.c_str(), store));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The text is created and destroyed inside the loop, so its allocation is part of the measured
// cost.
void WriterText(benchmark::State& state) {
  const ConfigModel model = bench::FullTableModel(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string text = FormatConfigFile(model);
    benchmark::DoNotOptimize(text.data());
  }
}

void WriterTextAtCapacity(benchmark::State& state) {
  const ConfigModel model = bench::CapacityModel();
  for (auto _ : state) {
    std::string text = FormatConfigFile(model);
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["text_bytes"] = static_cast<double>(FormatConfigFile(model).size());
}

// The same work through the files of a machine: the reader opens and reads
// QELCONFG.INI through the kernel services; inih reads the host file with
// the C library. The writer replaces the file (new file, flushed, renamed).
class ConfigOnMachine {
 public:
  // The machine is a member, so it is mounted before this body writes the file and stays mounted
  // as long as the object lives. Benchmarks must keep the object alive throughout their loop.
  ConfigOnMachine() { machine_.Write("\\VORN\\BIN\\QELCONFG.INI", FormatConfigFile(bench::FullTableModel())); }
  std::string HostFile() const { return machine_.HostPath("\\VORN\\BIN\\QELCONFG.INI").string(); }

 private:
  bench::BenchMachine machine_;
};

void ReaderFile(benchmark::State& state) {
  ConfigOnMachine machine;
  static ConfigModel model{};
  // The static model survives from the previous repetition. Without this reset, an old
  // InterfaceCount of 15 could satisfy the check below although nothing was read.
  model = ConfigModel{};
  if (ReadConfigFile(kConfigPath, model) != 0 || model.InterfaceCount != kTableSlots)
    state.SkipWithError("the reader did not read the full-table file");
  for (auto _ : state) benchmark::DoNotOptimize(ReadConfigFile(kConfigPath, model));
}

void InihFile(benchmark::State& state) {
  ConfigureInih();
  ConfigOnMachine machine;
  const std::string file = machine.HostFile();
  static InihValues store;
  for (auto _ : state) {
    store.count = 0;
    benchmark::DoNotOptimize(ini_parse(file.c_str(), StoreValue, &store));
  }
  // Each iteration starts from 0, so this looks at what the last parse stored.
  if (store.count == 0) state.SkipWithError("inih read nothing");
}

void WriterFile(benchmark::State& state) {
  ConfigOnMachine machine;
  static ConfigModel model{};
  model = bench::FullTableModel();
  for (auto _ : state) {
    // SkipWithError does not leave a loop that is already running, hence the break.
    if (WriteConfigFile(model, kConfigPath) != 0) {
      state.SkipWithError("the writer refused the full-table model");
      break;
    }
  }
}

}  // namespace

namespace {
// ArgName puts "slots:" into the benchmark names, which the prefixes in bench_main.cpp rely on.
// Both ends are included, giving 16 points.
void Slots(benchmark::internal::Benchmark* b) {
  b->ArgName("slots");
  std::vector<int64_t> slots;
  for (int n = 0; n <= kTableSlots; ++n) slots.push_back(n);
  bench::Alternating(b, slots);
}
}  // namespace

// The slots:15 point serves twice: its median is the full-table figure of the summary, its minimum
// the last point of the curve.
KADE_BENCH_CURVE(ReaderText)->Apply(Slots);
KADE_BENCH_CURVE(InihText)->Apply(Slots);
KADE_BENCH_CURVE(WriterText)->Apply(Slots);
KADE_BENCH(WriterTextAtCapacity);
KADE_BENCH(ReaderFile);
KADE_BENCH(InihFile);
KADE_BENCH(WriterFile);
