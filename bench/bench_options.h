// How every benchmark of kade_bench runs: wall-clock time (some of them
// wait for the disk), five repetitions of at least 50 ms each, of which the
// summary takes the median. The points of the cost curves run nine shorter
// repetitions, of which the curves take the quickest: interference from
// other work on the machine only ever adds time.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace bench {
inline double Quickest(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}
// The points of a curve in the order low half, high half, low, high, ...
// (0, 8, 1, 9, ... for 0 to 15), so that a spell of other work on the
// machine falls on points of both halves rather than on a stretch of one.
inline void Alternating(benchmark::internal::Benchmark* b, const std::vector<int64_t>& points) {
  const std::size_t half = (points.size() + 1) / 2;
  for (std::size_t i = 0; i < half; ++i) {
    b->Arg(points[i]);
    if (i + half < points.size()) b->Arg(points[i + half]);
  }
}
}  // namespace bench

#define KADE_BENCH(function)                                                                                        \
  BENCHMARK(function)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true)->MinTime(0.05)->ComputeStatistics( \
      "min", bench::Quickest)
#define KADE_BENCH_CURVE(function)                                                                                  \
  BENCHMARK(function)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true)->MinTime(0.02)->ComputeStatistics( \
      "min", bench::Quickest)
