// How every benchmark of kade_bench runs: wall-clock time (some of them
// wait for the disk), five repetitions of which the summary takes the
// median, each at least 50 ms long.
#pragma once

#include <benchmark/benchmark.h>

#define KADE_BENCH(function) \
  BENCHMARK(function)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true)->MinTime(0.05)
