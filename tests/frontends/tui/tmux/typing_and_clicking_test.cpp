// What a person types or clicks is never lost without a word: a character
// the machine's code page cannot hold is named on the key line, and every
// click on a spin button's arrows steps its value, however quick the clicks.
#include <gtest/gtest.h>

#include <thread>

#include "terminal_fixture.h"

namespace tuitest {
namespace {

TEST_F(TerminalTest, ACharacterTheCodePageCannotHoldIsNamedOnTheKeyLine) {
  // The sample machine has code page 850: no Japanese.
  terminal.Start(KadeCommand(work.Machine("japanese"), {}));
  SEE("Socket Access Configuration");
  terminal.Keys({"Down", "Down", "M-c"});
  SEE("TCP/IP Settings");
  terminal.Keys({"M-h", "Enter"});
  SEE("Host Name and Name Servers", "Host name:");
  terminal.Keys({"M-h"});  // the host name, its text selected: typing replaces it
  terminal.Type("ab");
  SEE("»ab");
  terminal.Type("日");
  SEE("“日” cannot be stored on this machine: its code page has no such character");
  SEE("»ab_");  // the field keeps what it had
  // The next key that does its work brings the keys back.
  terminal.Type("c");
  SEE("»abc_", "Tab Next");
  GONE("cannot be stored");
  terminal.Keys({"Escape"});
  SEE("TCP/IP Settings");
  terminal.Keys({"Escape"});
  SEE("Socket Access Configuration");
  terminal.Keys({"Escape"});
  SEE("kade exited 0");
}

TEST_F(TerminalTest, EveryClickOnASpinButtonsArrowSteps) {
  terminal.Start(KadeCommand(work.Machine("clicks"), {}));
  SEE("Socket Access Configuration");
  terminal.Keys({"M-n", "M-c"});
  SEE_BELOW("(•) NetBIOS socket access", "Configured", "Not configured");
  terminal.Keys({"M-o", "M-c"});
  SEE("NetBIOS over TCP/IP Addressing", "[ Open ]");
  terminal.Keys({"Enter"});
  SEE("NetBIOS Address Table", "[ Add  ]");
  terminal.Keys({"M-d"});
  SEE("NetBIOS Address Entry", "Name number:      »0___▲▼");
  // Clicks 300 ms apart: quicker than a terminal's double click.
  for (int click = 0; click < 4; ++click) {
    ASSERT_TRUE(terminal.Click("▲")) << terminal.Screen();
    std::this_thread::sleep_for(300ms);
  }
  SEE("Name number:      »4___▲▼");
  terminal.Click("▼");
  std::this_thread::sleep_for(100ms);
  terminal.Click("▼");
  SEE("Name number:      »2___▲▼");
}

}  // namespace
}  // namespace tuitest
