// NetBIOS over TCP/IP end to end through kade: scripts/netbios-run.script
// builds one address entry (3.SERVER1 for 10.1.1.9) and one default
// protocol-list entry holding it through the main dialog's addressing choice
// and saves; scripts/netbios-review.script, a later run, walks the address hub
// and checks that the tables read back from the file are shown, then cancels.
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
using testing::HasSubstr;
using testing::IsEmpty;

std::string Script(const char* name) { return (kSource / "scripts" / name).string(); }

TEST(NetbiosRun, SavedTablesAreWrittenExactlyAndShownByALaterRun) {
  if (!kadehost::KadeIsBuilt()) return;
  kadehost::Session session;
  const auto machine = session.Machine("sample");
  const auto transcript = session.File("save.jsonl");
  const kadehost::MachineFiles before = kadehost::FilesOf(machine);

  const kadehost::KadeOutcome save = session.Kade(
      {"configure", machine.string(), "--script", Script("netbios-run.script"), "--transcript", transcript.string()});
  ASSERT_EQ(save.status, 0) << save.err;
  EXPECT_EQ(save.out, "result=1 touched=1\n");

  // TCP/IP access stays off, so no SETUP.CMD and no call of one.
  const kadehost::MachineFiles saved = kadehost::FilesOf(machine);
  EXPECT_THAT(kadehost::WrittenFiles(before, saved), ElementsAre("C/KADE/PROTOCOL.INI", "C/STARTUP.CMD",
                                                                 "C/VORN/BIN/QELCONFG.INI", "C/VORN/BIN/QELSTART.CMD"));
  struct Written {
    const char* file;
    const char* fixture;
  };
  const Written written[] = {
      {"C/VORN/BIN/QELCONFG.INI", "netbios-run/QELCONFG.INI"},
      {"C/VORN/BIN/QELSTART.CMD", "netbios-run/QELSTART.CMD"},
      // The same start-up call and protocol manager file as the TCP/IP run.
      {"C/STARTUP.CMD", "typical-run/STARTUP.CMD"},
      {"C/KADE/PROTOCOL.INI", "typical-run/PROTOCOL.INI"},
  };
  for (const Written& w : written) {
    SCOPED_TRACE(w.file);
    auto file = saved.find(w.file);
    ASSERT_NE(file, saved.end());
    EXPECT_EQ(file->second, ReadFile(kFixtures / w.fixture));
  }
  EXPECT_THAT(
      kadehost::DialogEvents(transcript),
      ElementsAre(R"({"event":"open","dialog":200})", R"({"event":"open","dialog":1100})",
                  R"({"event":"open","dialog":1500})", R"({"event":"open","dialog":800})",
                  R"({"event":"end","dialog":800,"result":1})", R"({"event":"end","dialog":1500,"result":1517})",
                  R"({"event":"open","dialog":1600})", R"({"event":"open","dialog":600})",
                  R"({"event":"open","dialog":1000})", R"({"event":"end","dialog":1000,"result":1})",
                  R"({"event":"end","dialog":600,"result":1})", R"({"event":"end","dialog":1600,"result":1517})",
                  R"({"event":"end","dialog":1100,"result":303})", R"({"event":"end","dialog":200,"result":0})"));

  // The later run: its expect steps hold only for the tables of the file.
  const auto review = session.File("review.jsonl");
  const kadehost::KadeOutcome shown = session.Kade(
      {"configure", machine.string(), "--script", Script("netbios-review.script"), "--transcript", review.string()});
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out, "result=2 touched=0\n");
  EXPECT_THAT(kadehost::WrittenFiles(saved, kadehost::FilesOf(machine)), IsEmpty());
  EXPECT_THAT(kadehost::DialogEvents(review),
              testing::Contains(R"({"event":"message","owner":1100,"caption":4000,"text":4923,"answer":"yes"})"));

  // On a machine without the file the same review stops at its first check.
  const auto fresh = session.Machine("sample");
  const kadehost::KadeOutcome empty =
      session.Kade({"configure", fresh.string(), "--script", Script("netbios-review.script")});
  EXPECT_EQ(empty.status, 3);
  EXPECT_THAT(empty.err, HasSubstr("script line 5"));
}

}  // namespace
