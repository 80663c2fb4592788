// Random user sessions: a seeded sweep of whole configuration runs in which a
// random user clicks, types, selects and cancels in any order, with the
// session's checks after each. A failed session is kept under
// build/random-sessions/seed-N with its start machine and the script that
// kade replays. Also: the sessions reach every control of every dialog that
// takes input, a kept session replays in kade to the same files, and the
// scripts of past findings (regressions/) keep every rule.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "frontends/script/script_frontend.h"
#include "sessions/random_session.h"
#include "support/sample_workspace.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBuild = KADE_BUILD_DIR;
const fs::path kRegressions = fs::path(KADE_SOURCE_DIR) / "tests/sessions/regressions";

// 2,000 sessions in shards that ctest runs side by side.
constexpr std::uint32_t kShards = 8;
constexpr std::uint32_t kSessionsPerShard = 250;

std::string Problems(const sessions::SessionOutcome& outcome) {
  std::string text;
  for (const std::string& problem : outcome.problems) text += "\n  " + problem;
  return text;
}

struct Figures {
  unsigned sessions = 0, calls = 0;
  unsigned long steps = 0;
  std::map<USHORT, unsigned> results;
  std::map<ULONG, std::set<ULONG>> reached;
  std::set<ULONG> dialogs;

  void Add(const sessions::SessionOutcome& outcome) {
    ++sessions;
    calls += static_cast<unsigned>(outcome.calls);
    steps += static_cast<unsigned long>(outcome.steps);
    if (outcome.returned) ++results[outcome.result];
    for (const auto& [dialog, control] : outcome.reached.controls) reached[dialog].insert(control);
    dialogs.insert(outcome.reached.dialogs.begin(), outcome.reached.dialogs.end());
  }
};

// Runs the sessions of seeds first to first + count - 1, each also as a dry
// run when asked; a session that broke a rule fails the test and is kept for
// a replay.
Figures Sweep(std::uint32_t first, std::uint32_t count, bool dryRuns) {
  Figures figures;
  for (std::uint32_t seed = first; seed < first + count; ++seed) {
    sessions::SessionPlan plan;
    sessions::SessionOutcome outcome;
    if (dryRuns) {
      outcome = sessions::RunRandomSessionAndDryRun([seed] { return std::make_unique<sessions::SeededChoices>(seed); },
                                                    &plan);
    } else {
      sessions::SeededChoices choices(seed);
      plan = sessions::DrawPlan(choices);
      outcome = sessions::RunRandomSession(plan, choices);
    }
    figures.Add(outcome);
    if (!outcome.problems.empty()) {
      const fs::path kept = kBuild / "random-sessions" / ("seed-" + std::to_string(seed));
      sessions::KeepForReplay(plan, outcome, kept);
      ADD_FAILURE() << "seed " << seed << " (" << sessions::NameOf(plan.machine) << "), kept in " << kept
                    << Problems(outcome);
    }
  }
  return figures;
}

class RandomSessionSweep : public testing::TestWithParam<std::uint32_t> {};

TEST_P(RandomSessionSweep, EverySessionKeepsEveryRule) {
  const std::uint32_t first = 1 + GetParam() * kSessionsPerShard;
  const auto start = std::chrono::steady_clock::now();
  const Figures figures = Sweep(first, kSessionsPerShard, true);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::ostringstream summary;
  summary << figures.sessions << " sessions, " << figures.calls << " calls, " << figures.steps << " steps in "
          << seconds << " s; results:";
  for (const auto& [result, count] : figures.results) summary << " " << result << " x" << count;
  RecordProperty("figures", summary.str());
  std::cout << summary.str() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSessionSweep, testing::Range<std::uint32_t>(0, kShards),
                         [](const testing::TestParamInfo<std::uint32_t>& info) {
                           const std::uint32_t first = 1 + info.param * kSessionsPerShard;
                           return "Seeds" + std::to_string(first) + "To" +
                                  std::to_string(first + kSessionsPerShard - 1);
                         });

TEST(RandomSession, SessionsReachEveryControlThatTakesInput) {
  const std::map<ULONG, std::set<ULONG>> inputs = sessions::InputControls();
  ASSERT_FALSE(inputs.empty()) << "the resource module cannot be read";
  const Figures figures = Sweep(100001, 1000, false);
  unsigned total = 0, reached = 0;
  std::string missed;
  for (const auto& [dialog, controls] : inputs) {
    EXPECT_TRUE(figures.dialogs.count(dialog)) << "dialog " << dialog << " never opened";
    for (ULONG control : controls) {
      ++total;
      if (figures.reached.count(dialog) && figures.reached.at(dialog).count(control)) ++reached;
      else
        missed += " " + std::to_string(dialog) + "/" + std::to_string(control);
    }
  }
  EXPECT_EQ(missed, "") << "controls (dialog/control) that no session acted on";
  std::cout << reached << " of " << total << " controls of " << inputs.size() << " dialogs acted on\n";
}

// A session kept for a replay gives, replayed by kade, the same result and
// the same files: the script holds the whole session.
TEST(RandomSession, KeptSessionReplaysInKadeToTheSameFiles) {
  const fs::path kade = kBuild / "bin/kade";
  ASSERT_TRUE(fs::exists(kade)) << "build kade first";
  int replayed = 0;
  for (std::uint32_t seed = 500001; replayed < 3 && seed < 500200; ++seed) {
    sessions::SeededChoices choices(seed);
    sessions::SessionPlan plan = sessions::DrawPlan(choices);
    const sessions::SessionOutcome outcome = sessions::RunRandomSession(plan, choices);
    // Sessions that saved and wrote files are the ones worth replaying.
    if (!outcome.returned || outcome.result != 1 || outcome.after == outcome.before) continue;
    SCOPED_TRACE("seed " + std::to_string(seed));
    const fs::path folder =
        fs::temp_directory_path() / ("kade-replay-" + std::to_string(::getpid()) + "-" + std::to_string(seed));
    sessions::KeepForReplay(plan, outcome, folder);
    const std::string command =
        kBuild.string() + "/bin/" +
        sessions::KadeCommand(plan, (folder / "machine").string(), (folder / "session.script").string()) + " > " +
        (folder / "out").string() + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(folder / "out");
    std::string last, line;
    while (std::getline(in, line)) last = line;
    EXPECT_EQ(last.substr(0, last.find(' ')), "result=" + std::to_string(outcome.result));
    const sessions::MachineFiles replayedFiles = kadetest::FilesBelow(folder / "machine");
    std::string differ;
    for (const auto& [path, bytes] : outcome.after) {
      auto found = replayedFiles.find(path);
      if (found == replayedFiles.end() || found->second != bytes) differ += " " + path;
    }
    for (const auto& [path, bytes] : replayedFiles)
      if (!outcome.after.count(path)) differ += " " + path;
    EXPECT_EQ(differ, "") << "files that differ after the replay";
    fs::remove_all(folder);
    ++replayed;
  }
  EXPECT_EQ(replayed, 3);
}

// "# machine: NAME" and "# mode: batch" in a script's comments give its plan.
sessions::SessionPlan PlanOf(const std::string& text) {
  sessions::SessionPlan plan;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("# machine: ", 0) == 0) {
      auto machine = sessions::StartMachineNamed(line.substr(11));
      EXPECT_TRUE(machine) << line;
      if (machine) plan.machine = *machine;
    }
    if (line == "# mode: batch") plan.mode = 1;
  }
  return plan;
}

TEST(RandomSession, ScriptsOfPastFindingsKeepEveryRule) {
  int scripts = 0;
  for (const auto& entry : fs::directory_iterator(kRegressions)) {
    if (entry.path().extension() != ".script") continue;
    ++scripts;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    frontends::Transcript transcript;
    script::ScriptFrontEnd user(script::ParseScript(text, entry.path().filename().string()), transcript);
    const sessions::SessionOutcome outcome = sessions::RunSession(PlanOf(text), user);
    EXPECT_TRUE(outcome.problems.empty()) << Problems(outcome);
    EXPECT_FALSE(user.StepsRemain());
  }
  EXPECT_GT(scripts, 0);
}

}  // namespace
