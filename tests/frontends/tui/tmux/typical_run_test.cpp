// The typical run, typed on the terminal: TCP/IP for LAN adapter 0, then
// save; each dialog checked on the screen as it comes, and the files
// written the same as when the script front end plays the typical run.
#include <gtest/gtest.h>

#include "terminal_fixture.h"

namespace tuitest {
namespace {

namespace fs = std::filesystem;

TEST_F(TerminalTest, TypicalRunTypedAsKeysWritesWhatTheScriptedRunWrites) {
  const fs::path typed = work.Machine("typed");
  const fs::path transcript = work.File("transcript.jsonl");
  terminal.Start(KadeCommand(typed, {"--transcript", transcript.string()}));

  // The main dialog, its choices with their status texts, the buttons and
  // the status line; Remove is disabled until something can be removed.
  SEE("Socket Access Configuration", "( ) TCP/IP socket access", "( ) NetBIOS socket access", "[ Continue ]",
      "[ Remove ]", "[  OK  ]", "[ Cancel ]", "Tab Next", "F1 Help", "Esc Cancel");
  SEE_BELOW("TCP/IP socket access", "Not configured");

  // Arrows move within the radio group and check the button they reach.
  terminal.Keys({"Down", "Down"});
  SEE("(•) TCP/IP socket access");
  terminal.Keys({"M-c"});  // ~Continue

  SEE("TCP/IP Settings", "(•) Interfaces", "( ) Routes", "( ) Host name and name servers", "[ Open ]", "[ Close ]");
  GONE("Socket Access Configuration");  // the main dialog hides itself
  terminal.Keys({"Enter"});             // Open, the default button

  SEE("TCP/IP Interfaces", "LAN Adapter 0 - NON-ACTIVE", "LAN Adapter 3 - NON-ACTIVE",
      "IP address:", "Metric:", "[ ] Bridge", "[ Set  ]");
  terminal.Keys({"M-v"});                 // Acti~vate the selected adapter
  SEE("LAN Adapter 0 - ACTIVE", "1500");  // its fields come enabled, MTU filled in
  terminal.Keys({"M-i"});
  terminal.Type("10.1.1.5");
  terminal.Keys({"M-n"});
  terminal.Type("255.255.255.0");
  SEE("IP address:     10.1.1.5_", "Netmask:    »255.255.255.0_");
  terminal.Keys({"M-s"});  // ~Set

  // The message box, over the dialog that asked for it.
  SEE("Edit entry", "(!)", "The interface settings of the selected adapter", "[ OK ]", "Enter Choose",
      "TCP/IP Interfaces");
  terminal.Keys({"Enter"});
  GONE("Edit entry");
  SEE("Tab Next");
  terminal.Keys({"Enter"});  // OK

  SEE("TCP/IP Settings");
  SEE_BELOW("(•) Interfaces", "Configured", "Not configured");
  terminal.Keys({"M-l"});  // C~lose

  SEE("Socket Access Configuration");
  SEE_BELOW("(•) TCP/IP socket access", "Configured", "Not configured");
  terminal.Keys({"Enter"});  // OK: save

  SEE("kade exited 0", "stty kept");
  EXPECT_NE(terminal.last().find("result=1 touched=1"), std::string::npos) << terminal.last();

  const fs::path scripted = work.Machine("scripted");
  ASSERT_EQ(RunKade({"configure", scripted.string(), "--script",
                     (fs::path(KADE_SOURCE_DIR) / "scripts" / "typical-run.script").string()}),
            0);
  const auto written = FilesBelow(typed);
  EXPECT_EQ(written, FilesBelow(scripted));
  EXPECT_EQ(written.count("C/VORN/BIN/QELCONFG.INI"), 1u);

  // The transcript has the run's events, as the script front end writes them.
  const std::string events = ReadFile(transcript);
  for (const char* event : {R"({"event":"open","dialog":200})", R"({"event":"open","dialog":100})",
                            R"({"event":"message","owner":100,"caption":4040,"text":4880,"answer":"ok"})",
                            R"({"event":"end","dialog":200,"result":0})"}) {
    EXPECT_NE(events.find(event), std::string::npos) << event;
  }
}

}  // namespace
}  // namespace tuitest
