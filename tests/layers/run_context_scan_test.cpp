// The run's objects have one name: the static RunContext of the module's
// export (src/entry/cnfgvorn.cpp). Everything else, the module's code and
// the tests alike, is handed a context or makes one of its own; a function
// that reaches a context by name (an accessor: no parameters, a context or
// one of its parts by reference) or a second context in static storage
// would let a signature hide what it reads again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/sample_workspace.h"

namespace {

namespace fs = std::filesystem;

// The one file that may keep a context in static storage.
constexpr const char* kTheEntry = "src/entry/cnfgvorn.cpp";

// What in the text of path (from the source folder) reaches the run's
// objects by name, one line each; none when it keeps to what it is handed.
std::vector<std::string> ContextReaches(const std::string& path, const std::string& text) {
  // A free function (at the start of its line, not qualified by a class) of
  // no parameters that returns the context or a part of it by reference.
  static const std::regex kAccessor(
      R"(^(const\s+)?(RunContext|RunState|ConfigModel|RouteRecord|DriveTable|NetbiosEditCopies|TcpipDialogState|NetbiosDialogState)\s*&\s*\w+\s*\(\s*(void)?\s*\))");
  // A context with static storage: a static or thread_local one anywhere, or
  // one defined at the start of its line (namespace scope).
  static const std::regex kStaticContext(
      R"(\b(static|thread_local)\s+(const\s+)?RunContext\s+\w|^(const\s+)?RunContext\s+\w+\s*(;|\{|=|\())");
  std::vector<std::string> reaches;
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    const std::string where = path + ":" + std::to_string(number) + ": ";
    if (std::regex_search(line, kAccessor)) reaches.push_back(where + "an accessor of the run's objects");
    if (std::regex_search(line, kStaticContext) && path != kTheEntry)
      reaches.push_back(where + "a context in static storage outside the entry");
  }
  return reaches;
}

TEST(RunContextScan, OnlyTheEntryNamesTheRunsObjects) {
  const fs::path root = KADE_SOURCE_DIR;
  const fs::path self = fs::path(__FILE__).filename();
  std::vector<std::string> reaches;
  int scanned = 0;
  bool entrySeen = false;
  for (const char* folder : {"src", "tests", "fuzz", "bench"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
      if (entry.path().filename() == self) continue;  // its planted cases
      const std::string path = fs::relative(entry.path(), root).generic_string();
      const std::string text = kadetest::ReadFile(entry.path());
      ++scanned;
      if (path == kTheEntry) entrySeen = text.find("static RunContext ") != std::string::npos;
      for (std::string& reach : ContextReaches(path, text)) reaches.push_back(std::move(reach));
    }
  }
  EXPECT_GT(scanned, 200);
  EXPECT_TRUE(entrySeen) << kTheEntry << " keeps the run's context";
  EXPECT_THAT(reaches, testing::IsEmpty());
}

TEST(RunContextScan, PlantedReachesAreRefused) {
  struct Case {
    const char* file;
    const char* line;
    const char* refusal;  // part of what is reported; null when the line is kept
  };
  const Case cases[] = {
      {"src/dialogs/common/run_context.h", "RunContext& TheRunContext();", "an accessor"},
      {"src/dialogs/common/run_context.cpp", "RunState& Run() { return TheRunContext().run; }", "an accessor"},
      {"src/config/config_file_io.cpp", "ConfigModel& Model();", "an accessor"},
      {"tests/support/dialog_harness.cpp", "const DriveTable& Drives(void) {", "an accessor"},
      {"tests/dialogs/tcpip/route_test.cpp", "RouteRecord &RemovedRoute();", "an accessor"},
      {"src/dialogs/common/run_context.cpp", "  static RunContext context;", "static storage"},
      {"tests/support/dialog_harness.cpp", "RunContext theContext;", "static storage"},
      {"fuzz/fuzz_machine.cpp", "RunContext context{};", "static storage"},
      {"src/entry/main_dialog.cpp", "thread_local RunContext context;", "static storage"},
      // Kept: the entry's own, what is handed, members, locals of a test.
      {"src/entry/cnfgvorn.cpp", "  static RunContext context;", nullptr},
      {"src/dialogs/common/dialog_context.h", "RunContext& ContextOf(HWND dialog);", nullptr},
      {"src/entry/configuration_run.cpp", "USHORT RunBatch(RunContext& context) {", nullptr},
      {"tests/support/dialog_harness.h", "  RunContext& context() { return *context_; }", nullptr},
      {"tests/support/dialog_harness.cpp", "RunState& DialogHarness::run() {", nullptr},
      {"tests/sessions/random_session.cpp", "  auto context = std::make_unique<RunContext>();", nullptr},
      {"src/entry/configuration_run.cpp", "  RunState& run = context.run;", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.line);
    const std::vector<std::string> reaches = ContextReaches(c.file, std::string(c.line) + "\n");
    if (c.refusal == nullptr) {
      EXPECT_THAT(reaches, testing::IsEmpty());
    } else {
      EXPECT_THAT(reaches, testing::ElementsAre(testing::HasSubstr(c.refusal)));
    }
  }
}

}  // namespace
