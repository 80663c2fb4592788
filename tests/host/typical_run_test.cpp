// The typical run, as `make run` plays it: kade configure on a fresh copy of
// machines/sample with scripts/typical-run.script. The user configures LAN
// adapter 0 through the TCP/IP hub and saves; every file the save writes is
// compared byte for byte with its expected text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kade_session.h"

namespace {

using kadehost::kFixtures;
using kadehost::kSource;
using kadehost::ReadFile;
using testing::ElementsAre;

TEST(TypicalRun, SavesInterfaceZeroAndItsStartupFiles) {
  if (!kadehost::KadeIsBuilt()) return;
  kadehost::Session session;
  const auto machine = session.Machine("sample");
  const auto transcript = session.File("transcript.jsonl");
  const kadehost::MachineFiles before = kadehost::FilesOf(machine);

  const kadehost::KadeOutcome run =
      session.Kade({"configure", machine.string(), "--script", (kSource / "scripts/typical-run.script").string(),
                    "--transcript", transcript.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "result=1 touched=1\n");

  // No separate TCP/IP product on this machine: the module writes its own
  // SETUP.CMD, and C:\ZEKCOM\PROTOCOL.INI names neither NBTCP marker.
  const kadehost::MachineFiles after = kadehost::FilesOf(machine);
  EXPECT_THAT(kadehost::WrittenFiles(before, after),
              ElementsAre("C/KADE/PROTOCOL.INI", "C/STARTUP.CMD", "C/VORN/BIN/QELCONFG.INI", "C/VORN/BIN/QELSTART.CMD",
                          "C/VORN/BIN/SETUP.CMD"));
  struct Written {
    const char* file;
    const char* fixture;
  };
  const Written written[] = {
      {"C/VORN/BIN/QELCONFG.INI", "typical-run/QELCONFG.INI"}, {"C/VORN/BIN/SETUP.CMD", "typical-run/SETUP.CMD"},
      {"C/VORN/BIN/QELSTART.CMD", "typical-run/QELSTART.CMD"}, {"C/STARTUP.CMD", "typical-run/STARTUP.CMD"},
      {"C/KADE/PROTOCOL.INI", "typical-run/PROTOCOL.INI"},
  };
  for (const Written& w : written) {
    SCOPED_TRACE(w.file);
    auto file = after.find(w.file);
    ASSERT_NE(file, after.end());
    EXPECT_EQ(file->second, ReadFile(kFixtures / w.fixture));
  }

  // Each dialog opens and ends once; the only message is Set's confirmation.
  EXPECT_THAT(kadehost::DialogEvents(transcript),
              ElementsAre(R"({"event":"open","dialog":200})", R"({"event":"open","dialog":300})",
                          R"({"event":"open","dialog":100})",
                          R"({"event":"message","owner":100,"caption":4040,"text":4880,"answer":"ok"})",
                          R"({"event":"end","dialog":100,"result":1})", R"({"event":"end","dialog":300,"result":303})",
                          R"({"event":"end","dialog":200,"result":0})"));
}

}  // namespace
