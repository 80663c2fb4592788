// A box that asks must be answered with one of its buttons: Esc and Alt-F4
// leave it up. On this question (TCP/IP expected but off, at OK) No means
// "save anyway", so neither may stand for No.
#include <gtest/gtest.h>

#include <thread>

#include "terminal_fixture.h"

namespace tuitest {
namespace {

namespace fs = std::filesystem;

TEST_F(TerminalTest, EscAndAltF4LeaveAYesNoBoxUp) {
  const fs::path machine = work.Machine("asked");
  const auto before = FilesBelow(machine);
  terminal.Start(KadeCommand(machine, {"--tcpip", "0", "--tcpip-expected", "1"}));
  SEE("Socket Access Configuration", "Enter OK ");
  terminal.Keys({"Enter"});  // OK
  SEE("TCP/IP not configured", "socket access is expected but not", "»[ Yes ]", "Letter Button");
  EXPECT_EQ(terminal.last().find("Esc Cancel"), std::string::npos) << terminal.last();
  // Keys are read in order: once Tab has moved the focus, Esc (or Alt-F4)
  // has been taken, and the box is still there. A terminal tells a lone Esc
  // from Alt and the next key by the pause after it.
  for (const char* key : {"Escape", "M-F4"}) {
    SCOPED_TRACE(key);
    terminal.Keys({key});
    std::this_thread::sleep_for(400ms);
    terminal.Keys({"Tab"});
    SEE("TCP/IP not configured", "»[ No ]");
    terminal.Keys({"BTab"});
    SEE("TCP/IP not configured", "»[ Yes ]");
  }
  terminal.Keys({"Enter"});  // Yes: back to the dialog, nothing saved
  GONE("TCP/IP not configured");
  SEE("Socket Access Configuration");
  terminal.Keys({"Escape"});
  SEE("kade exited 0", "result=2 touched=0");
  EXPECT_EQ(FilesBelow(machine), before);
}

}  // namespace
}  // namespace tuitest
