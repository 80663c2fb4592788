// The terminal as the front end leaves it, however the run ends, a terminal
// too small for the dialogs, and how soon the first dialog is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "terminal_fixture.h"

namespace tuitest {
namespace {

namespace fs = std::filesystem;

// Real kade runs in tmux panes are watched from outside, through the screen text and tmux's own
// pane flags. An Ending pairs a way to stop the program with the exit status and message expected
// afterwards, and Signal supplies the endings that come from another process. The other tests
// resize a running terminal and read the start time that kade writes to a file.
struct Ending {
  const char* name;
  std::function<void(TmuxSession&)> end;
  std::string status;
  std::string message;
};

void Signal(TmuxSession& terminal, const char* signal) {
  const std::string shell = terminal.Pane("#{pane_pid}");
  EXPECT_EQ(std::system(("pkill -" + std::string(signal) + " -P " + shell + " -x kade").c_str()), 0)
      << "no kade below the terminal's shell to send " << signal;
}

TEST_F(TerminalTest, TheTerminalIsGivenBackHoweverTheRunEnds) {
  // A run ended by a signal exits with 128 plus its number: SIGINT 2 gives 130, SIGTERM 15 gives
  // 143, SIGHUP 1 gives 129. Alt-F4 is an ordinary close, hence 0.
  const Ending endings[] = {
      {"the dialog closed with Alt-F4", [](TmuxSession& t) { t.Keys({"M-F4"}); }, "0", "result=41 touched=0"},
      {"Ctrl-C", [](TmuxSession& t) { t.Keys({"C-c"}); }, "130", "kade: the run was ended by SIGINT"},
      {"SIGTERM", [](TmuxSession& t) { Signal(t, "TERM"); }, "143", "kade: the run was ended by SIGTERM"},
      {"SIGHUP", [](TmuxSession& t) { Signal(t, "HUP"); }, "129", "kade: the run was ended by SIGHUP"},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    // A new session per ending, since the previous pane has already seen its program exit. SEE
    // works on the fixture's terminal, so the waits are spelled out here.
    TmuxSession session;
    session.Start(KadeCommand(work.Machine(ending.name), {}));
    ASSERT_TRUE(session.WaitForAll({"Socket Access Configuration", "[ Cancel ]", "F1 Help"})) << session.last();
    // Checked while the dialog is up, so that the 0 expected after the end shows a real switch
    // back from the alternate screen.
    EXPECT_EQ(session.Pane("#{alternate_on}"), "1");
    ending.end(session);
    ASSERT_TRUE(session.WaitForAll({"kade exited " + ending.status})) << session.last();
    EXPECT_NE(session.last().find("stty kept"), std::string::npos) << session.last();
    EXPECT_NE(session.last().find(ending.message), std::string::npos) << session.last();
    EXPECT_EQ(session.last().find("Socket Access Configuration"), std::string::npos) << session.last();
    // In order: normal screen, cursor visible, mouse reporting off, and both keypad modes off.
    EXPECT_EQ(session.Pane("#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{keypad_flag} #{keypad_cursor_flag}"),
              "0 1 0 0 0");
  }
}

TEST_F(TerminalTest, ATerminalTooSmallIsToldSoAndTheRunGoesOnWhenItGrows) {
  terminal.Start(KadeCommand(work.Machine("small"), {}), 60, 20);
  SEE("The terminal is too small.", "It has 60 x 20 cells;", "the dialogs need 80 x 24.");
  // A key goes nowhere meanwhile ("c" alone would press Continue). Once
  // the terminal has been seen at another size, the key has been read.
  terminal.Keys({"c"});
  terminal.Resize(70, 22);
  SEE("It has 70 x 22 cells;");
  terminal.Resize(80, 23);
  SEE("It has 80 x 23 cells;");
  terminal.Resize(80, 24);
  SEE("Socket Access Configuration", "[ Continue ]", "F1 Help");
  GONE("too small");
  terminal.Resize(79, 30);
  SEE("It has 79 x 30 cells;");
  terminal.Resize(100, 30);
  SEE("Socket Access Configuration", "F1 Help");
  terminal.Keys({"Down", "Down"});
  SEE("(•) TCP/IP socket access");
  terminal.Keys({"Escape"});
  SEE("kade exited 0", "result=2 touched=0");
}

// The usual terminal of 80 x 24 cells holds the tallest dialog (TCP/IP
// Interfaces, rows 3 to 23) whole, with the key line below it.
TEST_F(TerminalTest, TheTallestDialogFitsTheUsualTerminalOf80By24) {
  terminal.Start(KadeCommand(work.Machine("usual"), {}), 80, 24);
  SEE("Socket Access Configuration");
  terminal.Keys({"Down", "Down", "M-c"});
  SEE("TCP/IP Settings");
  terminal.Keys({"Enter"});
  SEE("TCP/IP Interfaces", "[ Set  ]", "F1 Help");
  const std::vector<std::string> lines = terminal.Lines();
  ASSERT_EQ(lines.size(), 24u) << terminal.Screen();
  EXPECT_NE(lines[2].find("TCP/IP Interfaces"), std::string::npos) << terminal.Screen();
  EXPECT_NE(lines[21].find("[ Set  ]  [  OK  ]  [ Cancel ]"), std::string::npos) << terminal.Screen();
  EXPECT_EQ(lines[22].find("└"), 2u) << terminal.Screen();
  EXPECT_NE(lines[23].find("Tab Next"), std::string::npos) << terminal.Screen();
  terminal.Keys({"Escape"});
  SEE("TCP/IP Settings");
  terminal.Keys({"Escape"});
  SEE("Socket Access Configuration");
  terminal.Keys({"Escape"});
  SEE("kade exited 0");
}

TEST_F(TerminalTest, TheFirstDialogIsOnTheScreenWithin100Milliseconds) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "timed in the plain build: the sanitizers' instrumented kade is not the one people run";
#endif
  // The best of three runs, so that a busy machine does not decide it.
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    const fs::path timing = work.File("timing-" + std::to_string(run));
    TmuxSession session;
    session.Start(KadeCommand(work.Machine("timed-" + std::to_string(run)), {}), 80, 25,
                  {{"KADE_START_TIMING", timing.string()}});
    ASSERT_TRUE(session.WaitForAll({"Socket Access Configuration", "F1 Help"})) << session.last();
    session.Keys({"C-c"});
    ASSERT_TRUE(session.WaitForAll({"kade exited"})) << session.last();
    std::istringstream line(ReadFile(timing));
    std::string key;
    double milliseconds = 0;
    ASSERT_TRUE(std::getline(line, key, '=') && key == "first-dialog-ms" && (line >> milliseconds)) << ReadFile(timing);
    best = std::min(best, milliseconds);
  }
  RecordProperty("first_dialog_ms", std::to_string(best));
  EXPECT_LT(best, 100.0);
}

// Standard output to a file or a pipe: the dialogs on the terminal all the
// same, the report where standard output goes, none of it on the screen.
TEST_F(TerminalTest, WithStandardOutputRedirectedTheDialogsAreOnTheTerminal) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* output;  // after the command, as the shell reads it
    const char* report;  // what the file holds at the end
    const char* seen;    // what the screen shows at the end
  };
  const fs::path file = work.root() / "report.out";
  const std::string into = " > " + ShellQuoted(file.string());
  const std::string tee = " | tee " + ShellQuoted(file.string());
  const Case cases[] = {
      {"json into a file",
       {"--json"},
       into.c_str(),
       "\"calls\":[{\"mode\":0,\"result\":2,\"touched\":0",
       "kade exited 0"},
      {"lines through tee", {}, tee.c_str(), "result=2 touched=0\n", "result=2 touched=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TmuxSession session;
    session.Start(KadeCommand(work.Machine(std::string("redirected-") + c.name[0]), c.arguments, c.output));
    ASSERT_TRUE(session.WaitForAll({"Socket Access Configuration", "F1 Help"})) << session.last();
    session.Keys({"Escape"});
    ASSERT_TRUE(session.WaitForAll({"kade exited", c.seen})) << session.last();
    EXPECT_EQ(session.last().find("\"kade\":"), std::string::npos) << session.last();
    const std::string report = ReadFile(file);
    EXPECT_NE(report.find(c.report), std::string::npos) << report;
    EXPECT_EQ(report.find("Socket Access Configuration"), std::string::npos) << "the dialogs went into the report";
  }
}

}  // namespace
}  // namespace tuitest
