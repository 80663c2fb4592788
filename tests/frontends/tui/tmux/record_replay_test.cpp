// A session on the terminal recorded with --record and played again with
// --script ends the same, files and all; the record holds the session's
// steps as the script front end reads them.
#include <gtest/gtest.h>

#include "terminal_fixture.h"

namespace tuitest {
namespace {

namespace fs = std::filesystem;

TEST_F(TerminalTest, RecordedSessionReplaysToTheSameFiles) {
  const fs::path live = work.Machine("live");
  const fs::path record = work.File("session.script");
  terminal.Start(KadeCommand(live, {"--record", record.string()}));

  // Clicks choose and press; Esc cancels the hub.
  SEE("Socket Access Configuration", "[ Continue ]");
  ASSERT_TRUE(terminal.Click("( ) TCP/IP socket access")) << terminal.last();
  SEE("(•) TCP/IP socket access");
  ASSERT_TRUE(terminal.Click("[ Continue ]"));
  SEE("TCP/IP Settings", "[ Open ]");
  terminal.Keys({"Escape"});
  SEE("Socket Access Configuration", "(•) TCP/IP socket access");
  terminal.Keys({"M-c"});
  SEE("TCP/IP Settings", "[ Open ]");
  terminal.Keys({"Enter"});

  // Help: the panel of the dialog, scrolled a page, closed with Esc.
  SEE("TCP/IP Interfaces", "[ Set  ]");
  terminal.Keys({"F1"});
  // The help window covers the dialog beneath, edges included.
  SEE("Esc Close help", " 1-20 of ");
  terminal.Keys({"PageDown"});
  GONE(" 1-20 of ");
  SEE(" of ");
  terminal.Keys({"Escape"});
  GONE("Esc Close help");

  // Typing in fields, a spin button typed and stepped, a check box.
  terminal.Keys({"M-v"});
  SEE("LAN Adapter 0 - ACTIVE");
  terminal.Keys({"M-i"});
  terminal.Type("10.1.1.7");
  terminal.Keys({"Tab"});
  terminal.Type("255.255.0.0");
  terminal.Keys({"M-c"});
  terminal.Type("3");
  terminal.Keys({"Up", "M-g"});
  SEE("IP address:     10.1.1.7", "Netmask:     255.255.0.0", "Metric:      4", "[X] Bridge");
  terminal.Keys({"M-s"});
  SEE("Edit entry", "[ OK ]");
  terminal.Keys({"Enter", "Enter"});
  SEE("TCP/IP Settings", "[ Close ]");
  terminal.Keys({"M-l"});
  SEE("Socket Access Configuration", "[ Continue ]");
  terminal.Keys({"Enter"});
  SEE("kade exited 0");

  const std::string steps = ReadFile(record);
  for (const char* step :
       {"dialog 200\nclick 215\npress 208\n", "dialog 300\nescape\n", "help\n",
        "type 101 10.1.1.7\ntype 103 255.255.0.0\nspin 132 4\nclick 112\npress 130\n", "answer ok 4880\npress 1\n"}) {
    EXPECT_NE(steps.find(step), std::string::npos) << step << "\nin\n" << steps;
  }

  const fs::path replayed = work.Machine("replayed");
  EXPECT_EQ(RunKade({"configure", replayed.string(), "--script", record.string()}), 0) << steps;
  const auto written = FilesBelow(live);
  EXPECT_EQ(written, FilesBelow(replayed));
  ASSERT_EQ(written.count("C/VORN/BIN/SETUP.CMD"), 1u);
  EXPECT_NE(written.at("C/VORN/BIN/SETUP.CMD").find("10.1.1.7"), std::string::npos);
}

}  // namespace
}  // namespace tuitest
