// Command injection from the configuration file, end to end: a value that
// holds a character the command processor gives a meaning of its own, read
// from QELCONFG.INI and saved with OK, is written into neither command
// file, every other line still is, and the save shows its one error box
// about left-out lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "entry/entry_ids.h"
#include "reliability/sweep_run.h"
#include "reliability/sweep_scenarios.h"

namespace reliability {
namespace {

// The characters that reach a value through the reader: blanks are taken
// out and ',' and '/' end values there.
const char* const kMetacharacters[] = {"&", "|", "<", ">", "^", "%",  "!",  "\"",   "'",    "(",    ")",    ";",   "=",
                                       "@", "`", "$", "*", "?", "\\", "\t", "\x01", "\x1B", "\x80", "\xE0", "\xFF"};

struct Field {
  const char* name;
  const char* before;  // the line of the configuration file that carries it, without the value
  const char* value;   // the value the metacharacter is put into
  const char* file;    // the command file whose line it is
};

const Field kFields[] = {
    {"interface address", "  Address        = ", "10.1.1.5", "C:\\VORN\\BIN\\SETUP.CMD"},
    {"route router", "  Router         = ", "10.1.1.1", "C:\\VORN\\BIN\\SETUP.CMD"},
    {"protocol address", "  Paddr          = ", "3.SERVER1", "C:\\VORN\\BIN\\QELSTART.CMD"},
    {"user address", "  Uaddr          = ", "10.1.1.9", "C:\\VORN\\BIN\\QELSTART.CMD"},
};

// The scenario's configuration file with one value spoiled.
std::string Spoiled(const std::string& config, const Field& field, const std::string& bad) {
  std::string line = std::string(field.before) + field.value;
  std::size_t at = config.find(line);
  EXPECT_NE(at, std::string::npos) << line;
  std::string spoiled = config;
  if (at != std::string::npos) spoiled.replace(at, line.size(), line + bad + "ZZ");
  return spoiled;
}

TEST(CommandInjection, EveryMetacharacterInEveryValueIsWrittenNowhere) {
  Scenario clean = InteractiveSave();
  auto reference = PrepareMachine(clean);
  const std::string config = reference->Read("C:\\VORN\\BIN\\QELCONFG.INI");
  RunOutcome cleanRun = RunScenario(clean, *reference, {});
  ASSERT_TRUE(cleanRun.reported) << cleanRun.failure;
  const std::string cleanSetup = reference->Read("C:\\VORN\\BIN\\SETUP.CMD");
  const std::string cleanStart = reference->Read("C:\\VORN\\BIN\\QELSTART.CMD");

  unsigned cases = 0;
  for (const Field& field : kFields) {
    for (const char* bad : kMetacharacters) {
      SCOPED_TRACE(std::string(field.name) + " with character " + std::to_string(static_cast<unsigned char>(bad[0])));
      ++cases;
      Scenario scenario = InteractiveSave();
      auto machine = PrepareMachine(scenario);
      machine->File("C:\\VORN\\BIN\\QELCONFG.INI", Spoiled(config, field, bad));
      RunOutcome outcome = RunScenario(scenario, *machine, {});
      ASSERT_TRUE(outcome.reported) << outcome.failure;
      EXPECT_EQ(outcome.result, 1);
      EXPECT_EQ(outcome.boxes, std::vector<ULONG>{entry_ids::kTextLinesLeftOut});
      for (const char* file : {"C:\\VORN\\BIN\\SETUP.CMD", "C:\\VORN\\BIN\\QELSTART.CMD"}) {
        const std::string text = machine->Read(file);
        EXPECT_EQ(text.find("ZZ"), std::string::npos) << file;
        // Only lines go, never a whole file: the other file is as without
        // the spoiled value, this one is shorter.
        const std::string& cleanText = std::string(file).find("SETUP") != std::string::npos ? cleanSetup : cleanStart;
        if (std::string(file) == field.file) {
          EXPECT_LT(text.size(), cleanText.size());
          EXPECT_FALSE(text.empty());
        } else {
          EXPECT_EQ(text, cleanText);
        }
      }
    }
  }
  std::printf("[ figures  ] command injection: %u cases (%zu characters in %zu values), written nowhere\n", cases,
              std::size(kMetacharacters), std::size(kFields));
}

}  // namespace
}  // namespace reliability
