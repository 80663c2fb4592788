// The control start-up and interface set-up command file writers: the text
// each assembles from the model, and the file written through the kernel.
#include <string>

#include "bench/bench_machine.h"
#include "bench/bench_options.h"
#include "bench/full_table_model.h"
#include "startup/control_startup_text.h"
#include "startup/interface_setup_text.h"
#include "startup/startup_files.h"

namespace {

// Shared by both model sizes, so they differ in nothing but their input. The values are prepared
// outside the timed loop.
void ControlStartupOf(benchmark::State& state, const ConfigModel& model) {
  const ControlStartupValues values = bench::SaveValues();
  // A text with lines left out would be less work than the benchmark claims to measure, so such a
  // model is refused before timing starts.
  if (BuildControlStartupText(model, values).leftOut != 0) state.SkipWithError("a line was left out");
  for (auto _ : state) {
    CommandFileText file = BuildControlStartupText(model, values);
    benchmark::DoNotOptimize(file.text.data());
  }
  // Built once more after the loop, so that reading the size costs no measured time.
  state.counters["text_bytes"] = static_cast<double>(BuildControlStartupText(model, values).text.size());
}

// The removed route is derived from the same model, once and untimed, because the writer takes
// both.
void InterfaceSetupOf(benchmark::State& state, const ConfigModel& model) {
  const RouteRecord removed = bench::RemovedRouteOf(model);
  if (BuildInterfaceSetupText(model, removed).leftOut != 0) state.SkipWithError("a line was left out");
  for (auto _ : state) {
    CommandFileText file = BuildInterfaceSetupText(model, removed);
    benchmark::DoNotOptimize(file.text.data());
  }
  state.counters["text_bytes"] = static_cast<double>(BuildInterfaceSetupText(model, removed).text.size());
}

// The temporary model lives until the call returns, so passing it by reference is enough for the
// whole measurement.
void ControlStartupText(benchmark::State& state) { ControlStartupOf(state, bench::FullTableModel()); }
void ControlStartupTextAtCapacity(benchmark::State& state) { ControlStartupOf(state, bench::CapacityModel()); }
void InterfaceSetupText(benchmark::State& state) { InterfaceSetupOf(state, bench::FullTableModel()); }
void InterfaceSetupTextAtCapacity(benchmark::State& state) { InterfaceSetupOf(state, bench::CapacityModel()); }

// Both files as the save sequence writes them: delete, create, one write.
void CommandFilesOnMachine(benchmark::State& state) {
  bench::BenchMachine machine;
  // Writing an empty file is enough to have the folder \VORN\BIN on drive C before the writers are
  // given C:\VORN.
  machine.Write("\\VORN\\BIN\\.keep", "");
  static ConfigModel model{};
  model = bench::FullTableModel();
  const RouteRecord removed = bench::RemovedRouteOf(model);
  const DriveTable drives{};
  for (auto _ : state) {
    // One iteration covers both files, so the figure is their sum. If the first write fails, the
    // second is not attempted and the benchmark stops.
    if (WriteInterfaceSetupFile(model, removed, "C:\\VORN").code != 0 ||
        WriteControlStartupFile(model, drives, {"C:\\VORN", "C:", 1, 0, "", ""}).code != 0) {
      state.SkipWithError("a command file could not be written");
      break;
    }
  }
}

}  // namespace

// The function names become the benchmark names that bench_main.cpp looks up as text; renaming one
// here without changing it there leaves its figure missing and the run failing.
KADE_BENCH(ControlStartupText);
KADE_BENCH(InterfaceSetupText);
KADE_BENCH(ControlStartupTextAtCapacity);
KADE_BENCH(InterfaceSetupTextAtCapacity);
KADE_BENCH(CommandFilesOnMachine);
