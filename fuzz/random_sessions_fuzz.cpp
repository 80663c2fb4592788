// Whole configuration runs driven by the fuzzer's bytes: the first bytes draw
// the start machine, the mode and the arguments, every later byte one choice
// of a random user (which action, which control, which text or item, which
// answer of a message box); when the bytes run out the user makes for the
// exit. After each run the session's checks must hold, and the same session
// as a dry run must name exactly the files it changed; a run that breaks one
// prints the problems and the script that kade replays, and is kept under
// the build folder's random-sessions/fuzz-finding.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz_input.h"
#include "sessions/random_session.h"

namespace {

class ByteChoices : public sessions::Choices {
 public:
  ByteChoices(const std::uint8_t* data, std::size_t size) : input_(data, size) {}

  unsigned Pick(unsigned count) override {
    unsigned value = count > 256 ? input_.Word() : input_.Byte();
    return value % count;
  }
  bool Exhausted() const override { return input_.empty(); }

  // Mostly a text of the dictionary; now and then bytes of the input.
  std::string Text() override {
    if (input_.Byte() < 224) return Choices::Text();
    return input_.Piece(80);
  }

 private:
  fuzzing::Input input_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sessions::SessionPlan plan;
  const sessions::SessionOutcome outcome =
      sessions::RunRandomSessionAndDryRun([data, size] { return std::make_unique<ByteChoices>(data, size); }, &plan);
  if (outcome.problems.empty()) return 0;
  const auto kept = std::filesystem::path(KADE_BUILD_DIR) / "random-sessions" / "fuzz-finding";
  sessions::KeepForReplay(plan, outcome, kept);
  std::fprintf(stderr, "session on %s, kept in %s\n%s", sessions::NameOf(plan.machine), kept.c_str(),
               outcome.script.c_str());
  for (const std::string& problem : outcome.problems) std::fprintf(stderr, "problem: %s\n", problem.c_str());
  fuzzing::Violation("a random user session broke a rule");
}
