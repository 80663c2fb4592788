// kade_bench: runs the micro-benchmarks, then prints the summary: each
// figure beside its baseline or target, the ratio and whether the target is
// met, and the growth of the cost curves. --curves=FILE also writes the
// curve points (series, x, nanoseconds) for the plot.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/summary.h"

namespace {

// Keeps the median and the quickest of every benchmark's repetitions, in
// nanoseconds.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  // Colour codes are used when standard output is a terminal; redirected output gets the same
  // table without them.
  CollectingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  // Files the runs under the names that main looks up later, then hands them unchanged to the
  // console reporter so the usual table still appears.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // "Function/arg:value", without the run options Google Benchmark adds.
      std::string name = run.run_name.function_name;
      // A benchmark with an argument becomes "ReaderText/slots:15", one without stays
      // "ReaderFile". Find and Curve depend on exactly this form.
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      // A failed run leaves no figure in the maps. Its entry in failed_ is printed at the end and
      // makes the exit status 1.
      if (run.error_occurred) {
        failed_.push_back(name + ": " + run.error_message);
        continue;
      }
      // Single repetitions are passed over. Other aggregates, such as mean and stddev, get past
      // this line but match neither name below.
      if (run.run_type != Run::RT_Aggregate) continue;
      // The adjusted time is in the run's own unit, so dividing by the units per second gives
      // seconds. For 2.5 in microseconds: 2.5 / 1e6 * 1e9 = 2500 ns.
      const double ns = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
      if (run.aggregate_name == "median") medians_[name] = ns;
      // "min" is not built into the library's aggregates; it is the statistic that the KADE_BENCH
      // macros register with bench::Quickest.
      if (run.aggregate_name == "min") quickest_[name] = ns;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  const std::map<std::string, double>& medians() const { return medians_; }
  const std::map<std::string, double>& quickest() const { return quickest_; }
  const std::vector<std::string>& failed() const { return failed_; }

 private:
  std::map<std::string, double> medians_;
  std::map<std::string, double> quickest_;
  std::vector<std::string> failed_;
};

// A benchmark that was filtered out or failed gives nullopt rather than 0, so the summary can show
// "-" and not a false time.
std::optional<double> Find(const std::map<std::string, double>& medians, const std::string& name) {
  auto found = medians.find(name);
  if (found == medians.end()) return std::nullopt;
  return found->second;
}

// The points of one curve, benchmark "NAME/ARG:x" for each x.
std::vector<bench::Point> Curve(const std::map<std::string, double>& medians, const std::string& prefix) {
  std::vector<bench::Point> points;
  for (const auto& [name, ns] : medians) {
    // Searching backwards from position 0 can match only at the start of the name, which makes
    // this a prefix test.
    if (name.rfind(prefix, 0) != 0) continue;
    // The prefix must run up to and including the colon: "ReaderText/slots:8" then leaves "8" for
    // stod, which throws on text that is not a number.
    points.push_back({std::stod(name.substr(prefix.size())), ns});
  }
  // The map orders names as text, with "slots:10" before "slots:2". Sorting by number puts the
  // points in plotting order.
  std::sort(points.begin(), points.end(), [](auto& a, auto& b) { return a.x < b.x; });
  return points;
}

}  // namespace

int main(int argc, char** argv) {
  std::string curvesFile;
  std::vector<char*> args;
  // Our own option is taken out before Google Benchmark sees the arguments, because it would be
  // reported as unrecognized. The program name stays first, and the last --curves wins if several
  // are given.
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--curves=", 9) == 0) {
      curvesFile = argv[i] + 9;
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  // Initialize removes the options it knows and lowers count, so whatever is left after the
  // program name is a mistake and ends the program with 2.
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;

  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto& m = reporter.medians();
  const auto& q = reporter.quickest();

  bench::Summary summary("Micro-benchmarks (median of the repetitions, wall clock)");
  // Here baselineName is the text to print and baseline the benchmark's key in the medians. A null
  // baseline leaves that column empty, while a misspelt key in ours counts as a missing figure and
  // fails the whole run.
  auto add = [&](const char* figure, const char* ours, const char* baselineName, const char* baseline,
                 bench::Target target) {
    summary.Add(figure, Find(m, ours), baselineName ? baselineName : "", baseline ? Find(m, baseline) : std::nullopt,
                target);
  };
  using bench::Target;
  // At most 1.0 means no slower than inih on the same text: 900 ns against 1000 ns gives 0.90 and
  // is met.
  add("reader, full-table file (3,071 bytes) in memory", "ReaderText/slots:15", "inih", "InihText/slots:15",
      Target::RatioAtMost(1.0));
  // The kernel services keep the legacy share modes between processes (lock
  // files, locks, a machine-wide guard); the C library's fopen keeps none.
  add("reader, the same file opened and read through the kernel services", "ReaderFile", "inih ini_parse", "InihFile",
      Target::None());
  // Limits are in nanoseconds like the medians, so 10e3 is 10 us.
  add("writer, full-table model, text", "WriterText/slots:15", nullptr, nullptr, Target::Under(10e3));
  add("control start-up writer (QELSTART.CMD), full-table model", "ControlStartupText", nullptr, nullptr,
      Target::Under(10e3));
  add("interface set-up writer (SETUP.CMD), full-table model", "InterfaceSetupText", nullptr, nullptr,
      Target::Under(10e3));
  add("writer, capacity model (14,198 bytes; the file writer refuses it)", "WriterTextAtCapacity", nullptr, nullptr,
      Target::None());
  add("control start-up writer, capacity model", "ControlStartupTextAtCapacity", nullptr, nullptr, Target::None());
  add("interface set-up writer, capacity model", "InterfaceSetupTextAtCapacity", nullptr, nullptr, Target::None());
  add("QELCONFG.INI replaced through the kernel (flushed to disk)", "WriterFile", nullptr, nullptr, Target::None());
  add("SETUP.CMD and QELSTART.CMD rebuilt through the kernel", "CommandFilesOnMachine", nullptr, nullptr,
      Target::None());
  add("line editor: load, find, replace, save CONFIG.SYS of 61,439 bytes", "FindAndSave/bytes:61439", nullptr, nullptr,
      Target::Under(1e6));
  add("line editor: find and replace in the loaded text, 61,439 bytes", "FindAndReplaceInMemory/bytes:61439", nullptr,
      nullptr, Target::None());
  add("double-byte aware search, code page 932, 61,439 bytes", "Cp932Search", "byte-wise find", "ByteSearch",
      Target::None());
  add("address check, one text", "AddressCheck", "inet_pton", "InetPton", Target::None());
  add("NetBIOS name check, one text", "NetbiosNameCheck", nullptr, nullptr, Target::None());
  summary.Print(stdout);

  bench::GrowthSummary growth(
      "Cost curves (quickest of 9 repetitions): slope of the second half over the first (1 linear, 3 quadratic)");
  // The halves are 1 to 8 and 8 to 15, sharing the point at 8; the point for 0 slots is measured
  // but lies outside both. A cost of x squared would give slopes 9 and 23, a ratio of about 2.56.
  growth.Add("reader against slots in use (1 to 15)", Curve(q, "ReaderText/slots:"), 1, 8, 15);
  growth.Add("inih against slots in use (1 to 15), the baseline", Curve(q, "InihText/slots:"), 1, 8, 15, false);
  growth.Add("writer against slots in use (1 to 15)", Curve(q, "WriterText/slots:"), 1, 8, 15);
  growth.Add("line editor, find and replace in the text, against file size", Curve(q, "FindAndReplaceInMemory/bytes:"),
             1024, 32768, 61439);
  // Load and save go through the kernel and wait for the disk twice per save:
  // that curve is shown, but the disk's own time is too uneven to judge it.
  growth.Add("line editor, load, find, replace and save (disk flushes included)", Curve(q, "FindAndSave/bytes:"), 1024,
             32768, 61439, false);
  growth.Print(stdout);

  if (!curvesFile.empty()) {
    std::ofstream out(curvesFile);
    out << "# series\tx\tnanoseconds\n";
    // A series whose benchmarks did not run adds no lines. Numbers have the stream's default six
    // significant digits, so 1234567 ns is written as 1.23457e+06.
    for (const auto& [series, prefix] :
         std::vector<std::pair<std::string, std::string>>{{"reader", "ReaderText/slots:"},
                                                          {"inih", "InihText/slots:"},
                                                          {"writer", "WriterText/slots:"},
                                                          {"editor", "FindAndSave/bytes:"},
                                                          {"editor_edit", "FindAndReplaceInMemory/bytes:"}}) {
      for (const bench::Point& p : Curve(q, prefix)) out << series << '\t' << p.x << '\t' << p.ns << '\n';
    }
  }

  for (const std::string& failure : reporter.failed()) std::fprintf(stderr, "failed: %s\n", failure.c_str());
  // A figure without a measurement also counts against the run, so narrowing it with a benchmark
  // filter normally gives 1 even if nothing failed.
  return reporter.failed().empty() && summary.AllMet() && growth.AllMet() ? 0 : 1;
}
