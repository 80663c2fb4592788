// kade_runs: a batch run of kade on the full-table machine, timed as a whole
// process against a process that only copies the same output files (cp),
// one that copies them and flushes each to disk (cp, then sync FILE...), and
// a program that does nothing, linked like kade, over repeated rounds in one
// run; and the peak memory of the batch run (/usr/bin/time -v, median of 9).
//
// The machine is the sample machine with the full-table QELCONFG.INI. It has
// no TCP/IP product, so the batch run opens the TCP/IP hub once; a two-line
// script closes it. The runs are repeated saves on the same machine: the
// first one, not timed, also creates PROTOCOL.INI and adds the call to
// STARTUP.CMD; every later one rewrites QELCONFG.INI, SETUP.CMD and
// QELSTART.CMD, and those are the files the baseline copies.
//
//   kade_runs [--kade PATH] [--pairs N]
//   kade_runs --machine FOLDER   only makes the machine (FOLDER/machine) and
//                                its script (FOLDER/close-hub.script), for
//                                bench/history-costs.sh
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/full_table_model.h"
#include "bench/summary.h"
#include "config/config_file.h"
#include "support/temp_machine.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using kadetest::WriteBytes;

constexpr double kRunRatioTarget = 3.0;
constexpr double kDurableRatioTarget = 1.5;
// No more than before the resources were compiled: 5.0 MiB.
constexpr double kPeakMemoryTarget = 5.0 * 1024 * 1024 + 1;
constexpr int kWarmupPairs = 3;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

struct FileState {
  std::string content;
  fs::file_time_type written;
};

// Every regular file below root (its state folder .kade left out), by path
// relative to root.
std::map<std::string, FileState> Snapshot(const fs::path& root) {
  std::map<std::string, FileState> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    if (it->path().filename() == ".kade") {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file()) {
      files[fs::relative(it->path(), root).string()] = {ReadBytes(it->path()), it->last_write_time()};
    }
  }
  return files;
}

struct Process {
  std::vector<std::string> argv;
  fs::path directory;  // working directory; empty for this one's
  fs::path errorFile;  // standard error goes here; empty for /dev/null
};

struct Outcome {
  int status = -1;
  double nanoseconds = 0;
};

Outcome RunTimed(const Process& process) {
  std::vector<char*> argv;
  for (const std::string& arg : process.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string errors = process.errorFile.empty() ? "/dev/null" : process.errorFile.string();
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!process.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, process.directory.c_str());

  Outcome outcome;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  }
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  outcome.nanoseconds = std::chrono::duration<double, std::nano>(end - start).count();
  return outcome;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// "Maximum resident set size (kbytes): N" of /usr/bin/time -v, in bytes.
std::optional<double> PeakMemory(const Process& process, const fs::path& report) {
  Process timed = process;
  timed.argv.insert(timed.argv.begin(), {"/usr/bin/time", "-v"});
  timed.errorFile = report;
  if (RunTimed(timed).status != 0) return std::nullopt;
  std::istringstream lines(ReadBytes(report));
  const std::string label = "Maximum resident set size (kbytes):";
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find(label);
    if (at != std::string::npos) return std::stod(line.substr(at + label.size())) * 1024;
  }
  return std::nullopt;
}

// The peak of a process moves by some 100 KiB from run to run (which pages
// of the libraries it touches): the median of several runs.
constexpr int kPeakMemoryRuns = 9;

std::optional<double> MedianPeakMemory(const Process& process, const fs::path& report) {
  std::vector<double> peaks;
  for (int run = 0; run < kPeakMemoryRuns; ++run) {
    std::optional<double> peak = PeakMemory(process, report);
    if (!peak) return std::nullopt;
    peaks.push_back(*peak);
  }
  return Median(peaks);
}

// The batch run opens the TCP/IP hub: the script closes it.
constexpr const char* kCloseHubScript = "# The batch run opens the TCP/IP hub: close it.\ndialog 300\npress 303\n";

class FullTableMachine {
 public:
  explicit FullTableMachine(const fs::path& work) : root_(work / "machine") {
    fs::copy(fs::path(KADE_SOURCE_DIR) / "machines" / "sample", root_, fs::copy_options::recursive);
    const fs::path share = fs::path(KADE_BUILD_DIR) / "share";
    fs::create_directories(root_ / "C" / "KADE" / "DLL");
    fs::copy_file(share / "FENUMRES.DLL", root_ / "C" / "KADE" / "DLL" / "FENUMRES.DLL");
    fs::copy_file(share / "KADEHELP.HLP", root_ / "C" / "KADE" / "KADEHELP.HLP");
    const std::string text = FormatConfigFile(bench::FullTableModel());
    if (text.size() > kConfigFileMaxText) throw std::runtime_error("the full-table file is too long to be read back");
    WriteBytes(root_ / "C" / "VORN" / "BIN" / "QELCONFG.INI", text);
  }
  const fs::path& root() const { return root_; }

  // The files that the run writes (new, or written again), by path relative
  // to the root, with what it wrote.
  std::map<std::string, std::string> WrittenBy(const std::function<void()>& run) const {
    const std::map<std::string, FileState> before = Snapshot(root_);
    run();
    std::map<std::string, std::string> written;
    for (auto& [path, state] : Snapshot(root_)) {
      auto was = before.find(path);
      if (was == before.end() || was->second.written != state.written || was->second.content != state.content)
        written[path] = state.content;
    }
    return written;
  }

 private:
  fs::path root_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string kade = std::string(KADE_BUILD_DIR) + "/bin/kade";
  int pairs = 30;
  std::string machineOnly;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--kade" && i + 1 < argc) {
      kade = argv[++i];
    } else if (arg == "--pairs" && i + 1 < argc) {
      pairs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--machine" && i + 1 < argc) {
      machineOnly = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--kade PATH] [--pairs N] | --machine FOLDER\n", argv[0]);
      return 2;
    }
  }
  if (!machineOnly.empty()) {
    fs::create_directories(machineOnly);
    FullTableMachine machine(machineOnly);
    WriteBytes(fs::path(machineOnly) / "close-hub.script", kCloseHubScript);
    return 0;
  }

  const fs::path work = fs::temp_directory_path() / ("kade-runs-" + std::to_string(getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  int exitCode = 0;
  try {
    FullTableMachine machine(work);
    const fs::path script = work / "close-hub.script";
    WriteBytes(script, kCloseHubScript);
    const Process batch{
        {kade, "configure", machine.root().string(), "--mode", "batch", "--script", script.string()}, {}, {}};

    // The first save, then one more: what that one writes is what every
    // later run writes, and what the baseline copies.
    if (RunTimed(batch).status != 0) throw std::runtime_error("the batch run failed: " + kade);
    const std::map<std::string, std::string> written = machine.WrittenBy([&] {
      if (RunTimed(batch).status != 0) throw std::runtime_error("the second batch run failed");
    });
    const fs::path copies = work / "copies";
    const fs::path target = work / "target";
    fs::create_directories(target);
    Process copy{{"/bin/cp", "--parents"}, copies, {}};
    std::size_t writtenBytes = 0;
    std::printf("The batch run writes:");
    for (const auto& [path, content] : written) {
      WriteBytes(copies / path, content);
      copy.argv.push_back(path);
      writtenBytes += content.size();
      std::printf(" %s (%zu bytes)", path.c_str(), content.size());
    }
    std::printf("\n");
    copy.argv.push_back(target.string());
    if (written.empty()) throw std::runtime_error("the batch run wrote nothing");
    // The durable copy: the same copy, then each copied file flushed to disk
    // (sync FILE... flushes each one), as the run's replace step does. The
    // paths are this program's own.
    std::string durableCommand = "cp --parents";
    std::string syncList;
    for (const auto& [path, content] : written) {
      durableCommand += " '" + path + "'";
      syncList += " '" + (target / path).string() + "'";
    }
    durableCommand += " '" + target.string() + "' && sync" + syncList;
    const Process durable{{"/bin/sh", "-c", durableCommand}, copies, {}};
    // A program that does nothing, linked like kade: what starting and
    // ending a process with these libraries costs.
    const Process trivial{{std::string(KADE_BUILD_DIR) + "/bin/kade_trivial"}, {}, {}};

    // Each round runs the batch and its three baselines, in an order that
    // rotates, so that none always finds the caches another warmed; the
    // ratios pair the batch run with the baselines of its own round.
    const Process* const rounds[] = {&batch, &copy, &durable, &trivial};
    std::vector<double> times[4], ratios[4];
    for (int round = 0; round < kWarmupPairs + pairs; ++round) {
      Outcome outcomes[4];
      for (int k = 0; k < 4; ++k) {
        const int which = (round + k) % 4;
        outcomes[which] = RunTimed(*rounds[which]);
        if (outcomes[which].status != 0) throw std::runtime_error("a timed run failed");
      }
      if (round < kWarmupPairs) continue;
      for (int which = 0; which < 4; ++which) {
        times[which].push_back(outcomes[which].nanoseconds);
        ratios[which].push_back(outcomes[0].nanoseconds / outcomes[which].nanoseconds);
      }
    }

    const std::optional<double> kadePeak = MedianPeakMemory(batch, work / "time-kade.txt");
    const std::optional<double> copyPeak = MedianPeakMemory(copy, work / "time-cp.txt");

    bench::Summary summary("Whole runs (" + std::to_string(pairs) + " paired runs, median; " +
                           std::to_string(written.size()) + " files, " + std::to_string(writtenBytes) + " bytes)");
    summary.Add("batch run of kade on the full-table machine (ratio: median of pairs)", Median(times[0]), "cp",
                Median(times[1]), bench::Target::RatioAtMost(kRunRatioTarget), bench::Unit::Nanoseconds,
                Median(ratios[1]));
    summary.Add("the same batch run against a durable copy (cp, then sync of each file)", Median(times[0]), "cp + sync",
                Median(times[2]), bench::Target::RatioAtMost(kDurableRatioTarget), bench::Unit::Nanoseconds,
                Median(ratios[2]));
    summary.Add("the same batch run against a program that does nothing, linked like kade", Median(times[0]), "trivial",
                Median(times[3]), bench::Target::None(), bench::Unit::Nanoseconds, Median(ratios[3]));
    summary.Add("peak memory of the batch run (/usr/bin/time -v, median of 9)", kadePeak, "cp", copyPeak,
                bench::Target::Under(kPeakMemoryTarget), bench::Unit::Bytes);
    summary.Print(stdout);
    if (!summary.AllMet()) exitCode = 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kade_runs: %s\n", e.what());
    exitCode = 2;
  }
  fs::remove_all(work);
  return exitCode;
}
