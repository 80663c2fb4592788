// The NetBIOS address tables built on the terminal: a spin button, entry
// fields, list boxes and a combination box's list, in dialogs that open over
// one another; the files written are those of scripts/netbios-run.script.
#include <gtest/gtest.h>

#include "terminal_fixture.h"

namespace tuitest {
namespace {

namespace fs = std::filesystem;

TEST_F(TerminalTest, NetbiosTablesThroughSpinButtonListsAndCombinationBox) {
  const fs::path typed = work.Machine("typed");
  terminal.Start(KadeCommand(typed, {}));

  SEE("Socket Access Configuration", "F1 Help");
  terminal.Keys({"M-n", "M-c"});  // ~NetBIOS socket access on
  SEE_BELOW("(•) NetBIOS socket access", "Configured", "Not configured");
  terminal.Keys({"M-o", "M-c"});  // NetBIOS ~over TCP/IP addressing
  SEE("NetBIOS over TCP/IP Addressing", "(•) Address table", "[ Open ]");
  terminal.Keys({"Enter"});

  SEE("NetBIOS Address Table", "[ Add  ]");
  terminal.Keys({"M-d"});  // A~dd: the entry dialog opens over the table
  SEE("NetBIOS Address Entry", "Name number:", "0 to 15", "NetBIOS Address Table");
  terminal.Type("3");  // the spin button has the focus; typing replaces its value
  terminal.Keys({"M-n"});
  terminal.Type("SERVER1");
  terminal.Keys({"M-i"});
  terminal.Type("10.1.1.9");
  // The unused cells of a field show as a line; the focus marker stands
  // before the field being typed in.
  SEE("Name number:       3___", "NetBIOS name:      SERVER1___", "IP address:       »10.1.1.9___");
  terminal.Keys({"Enter"});
  GONE("NetBIOS Address Entry");
  SEE("3.SERVER1");
  terminal.Keys({"Enter"});  // OK, the default button

  SEE("NetBIOS over TCP/IP Addressing");
  SEE_BELOW("Address table", "Configured", "Not configured");
  terminal.Keys({"Down"});  // the protocol list, enabled now
  SEE("(•) Protocol list");
  terminal.Keys({"Enter"});
  SEE("NetBIOS Protocol List", "[ Add  ]");
  terminal.Keys({"M-a"});
  SEE("Protocol List Entry", "(•) Default", "[    Add     ]");
  terminal.Keys({"M-a"});
  SEE("Protocol Address", "Address family:   »nb", "inet: an IP address");  // the first field has the focus

  // The address box's list drops down over the texts below it.
  terminal.Keys({"Tab", "Down"});
  SEE("│3.SERVER1");
  terminal.Keys({"Enter"});
  SEE("Address:          »3.SERVER1");
  GONE("│3.SERVER1");
  terminal.Keys({"Enter"});
  GONE("Protocol Address");
  SEE("nb        3.SERVER1");
  terminal.Keys({"Enter"});
  GONE("Protocol List Entry");
  terminal.Keys({"Enter"});
  SEE("NetBIOS over TCP/IP Addressing");
  SEE_BELOW("(•) Protocol list", "Configured", "Not configured");
  terminal.Keys({"Tab", "Tab", "Enter"});  // past Open to OK

  SEE("Socket Access Configuration");
  SEE_BELOW("(•) NetBIOS over TCP/IP addressing", "Configured", "Not configured");
  terminal.Keys({"Enter"});
  SEE("kade exited 0", "result=1 touched=1");

  const fs::path scripted = work.Machine("scripted");
  // The same actions, step by step, as the host and dialog tests play them.
  const fs::path script = fs::path(KADE_SOURCE_DIR) / "scripts" / "netbios-run.script";
  ASSERT_EQ(RunKade({"configure", scripted.string(), "--script", script.string()}), 0);
  const auto written = FilesBelow(typed);
  EXPECT_EQ(written, FilesBelow(scripted));
  ASSERT_EQ(written.count("C/VORN/BIN/QELCONFG.INI"), 1u);
  EXPECT_NE(written.at("C/VORN/BIN/QELCONFG.INI").find("SERVER1"), std::string::npos);
}

}  // namespace
}  // namespace tuitest
