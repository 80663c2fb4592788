// TCP/IP expected but not yet available (--tcpip 0 --tcpip-expected 1) on a
// machine whose configuration file has TCP/IP on, with interfaces and routes:
// the main dialog shows the pending status and keeps the file's settings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "kade_session.h"

namespace {

namespace fs = std::filesystem;
using kadehost::kFixtures;
using kadehost::ReadFile;
using testing::ElementsAre;
using testing::HasSubstr;

// Each test gets its own session folder and its own sample machine, so nothing one test saves
// reaches the next. The tests write a script, run kade on it and judge the exit status, the output
// line, the transcript and the files.
class PendingTcpip : public testing::Test {
 protected:
  void SetUp() override {
    // Skipping inside SetUp also keeps the test body from running, so no test sees the empty
    // machine path.
    if (!kadehost::KadeIsBuilt()) GTEST_SKIP();
    machine = session.Machine("sample");
    // Without an overwrite option copy_file throws if the target exists, so the sample machine
    // must bring no QELCONFG.INI of its own here.
    fs::copy_file(kFixtures / "field-files/QELCONFG.INI", machine / "C/VORN/BIN/QELCONFG.INI");
  }

  kadehost::KadeOutcome Configure(const std::string& steps) {
    const fs::path script = session.File("pending.script");
    // The unnamed stream is closed at the end of this statement, so the whole script is on disk
    // before kade starts.
    std::ofstream(script) << steps;
    return session.Kade({"configure", machine.string(), "--tcpip", "0", "--tcpip-expected", "1", "--script",
                         script.string(), "--transcript", transcript.string()});
  }

  // Must stay declared before transcript, whose initializer calls it.
  kadehost::Session session;
  fs::path machine;
  fs::path transcript = session.File("transcript.jsonl");
};

TEST_F(PendingTcpip, ContinuingSaysTcpipIsNotAvailable) {
  const kadehost::KadeOutcome run = Configure(R"(dialog 200
expect 218 text "Not configured - TCP/IP access is expected"
expect 215 enabled
click 215
press 208
answer ok 4931
expect 218 text "Not configured"
expect 215 disabled
expect 210 checked
press 2
)");
  EXPECT_EQ(run.status, 0) << run.err;
  // The dialog was left through button 2, and touched=0 agrees that nothing was saved.
  EXPECT_EQ(run.out, "result=2 touched=0\n");
  EXPECT_THAT(kadehost::DialogEvents(transcript),
              ElementsAre(R"({"event":"open","dialog":200})",
                          R"({"event":"message","owner":200,"caption":4010,"text":4931,"answer":"ok"})",
                          R"({"event":"end","dialog":200,"result":0})"));
}

TEST_F(PendingTcpip, SavingWithOkAsksAndKeepsTheTcpipSections) {
  // Answering no to message 4947 still ends with result=1, but touched stays 0 and the sections
  // checked below are intact.
  const kadehost::KadeOutcome run = Configure("dialog 200\npress 1\nanswer no 4947\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "result=1 touched=0\n");
  const std::string config = ReadFile(machine / "C/VORN/BIN/QELCONFG.INI");
  EXPECT_THAT(config, HasSubstr("  INET_Access    = YES\r\n"));
  EXPECT_THAT(config, HasSubstr("[IFCONFIG]\r\n  Interface      = 0\r\n  Address        = 10.1.1.5\r\n"));
  EXPECT_THAT(config, HasSubstr("[ROUTE]\r\n  Type           = default\r\n"));
  EXPECT_THAT(ReadFile(machine / "C/VORN/BIN/SETUP.CMD"), HasSubstr("route add default 10.1.1.1 1\r\n"));
}

}  // namespace
