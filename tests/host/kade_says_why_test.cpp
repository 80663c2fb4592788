// A run that cannot do its work says why on standard error, in one line,
// whatever its exit status; a run without a user answers the message boxes
// that only tell, and `kade configure --help` explains what kade prints.
#include <fcntl.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/configure/error_frontend.h"
#include "kade_session.h"
#include "platform/pm/pmwin.h"

namespace {

namespace fs = std::filesystem;
using kadehost::KadeOutcome;
using kadehost::kFixtures;
using kadehost::ReadFile;
using testing::HasSubstr;
using testing::Not;

// The lines of kade's standard error that say something of their own, the
// lines of a script mismatch aside.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

class KadeSaysWhy : public testing::Test {
 protected:
  void SetUp() override {
    if (!kadehost::KadeIsBuilt()) GTEST_SKIP();
  }
  fs::path Script(const std::string& steps) {
    const fs::path file = session.File("steps-" + std::to_string(scripts_++) + ".script");
    std::ofstream(file) << steps;
    return file;
  }
  kadehost::Session session;

 private:
  int scripts_ = 0;
};

TEST_F(KadeSaysWhy, MissingResourceFilesAreNamed) {
  struct Case {
    const char* name;
    const char* removed;
    const char* says;
    bool startUpFails;  // the main dialog cannot be made
  };
  const Case cases[] = {
      {"resource module", "C/KADE/DLL/FENUMRES.DLL",
       "kade: the install directory has no resource module C:\\KADE\\DLL\\FENUMRES.DLL: the module has no "
       "dialogs or texts to show (kade resources install puts it there)",
       true},
      {"help library", "C/KADE/KADEHELP.HLP",
       "kade: the install directory has no help library C:\\KADE\\KADEHELP.HLP: help shows nothing", false},
  };
  const std::string failed = "kade: the module's start-up failed: without its resource module";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path machine = session.Machine("sample");
    fs::remove(machine / c.removed);
    // Without a user, and with a script that expects the main dialog.
    const KadeOutcome alone = session.Kade({"configure", machine.string()});
    EXPECT_THAT(alone.err, HasSubstr(std::string(c.says)));
    const KadeOutcome scripted =
        session.Kade({"configure", machine.string(), "--script", Script("dialog 200\npress 2\n").string()});
    EXPECT_THAT(scripted.err, HasSubstr(std::string(c.says)));
    EXPECT_EQ(alone.err.find(failed) != std::string::npos, c.startUpFails) << alone.err;
    EXPECT_EQ(scripted.err.find(failed) != std::string::npos, c.startUpFails) << scripted.err;
    for (const std::string& line : Lines(scripted.err)) EXPECT_THAT(line, testing::StartsWith("kade: "));
  }
  // Both there: nothing is said.
  const fs::path machine = session.Machine("sample");
  const KadeOutcome run =
      session.Kade({"configure", machine.string(), "--script", Script("dialog 200\npress 2\n").string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
}

TEST_F(KadeSaysWhy, ARunRefusedBecauseAnotherHoldsTheMachineSaysSo) {
  const fs::path machine = session.Machine("sample-tcpip");
  // Another run's lock, held through this process's own open of the lock file.
  fs::create_directories(machine / ".kade");
  const int other = open((machine / ".kade/configuration-run.lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(other, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(other, F_OFD_SETLK, &lock), 0);

  // Every command that reads or writes the machine waits for no run: it is
  // refused before it mounts anything, with the machine named.
  const std::vector<std::vector<std::string>> commands = {
      {"configure", machine.string(), "--mode", "batch"},
      {"configure", machine.string(), "--script", Script("dialog 200\npress 2\n").string()},
      {"configure", machine.string(), "--mode", "batch", "--dry-run"},
      {"undo", machine.string()},
      {"history", machine.string()},
  };
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command[0] + " " + command.back());
    const KadeOutcome refused = session.Kade(command);
    EXPECT_EQ(refused.status, 5);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "kade: another run is configuring " + machine.string() + "; try again when it has ended\n");
  }
  close(other);

  // Once it has ended, the same run goes through and says nothing.
  const KadeOutcome free = session.Kade({"configure", machine.string(), "--mode", "batch"});
  EXPECT_EQ(free.status, 0);
  EXPECT_EQ(free.out, "result=0 touched=-\n");
  EXPECT_EQ(free.err, "");
}

TEST_F(KadeSaysWhy, ARunLockThatCannotBeTakenRefusesTheRun) {
  const fs::path machine = session.Machine("sample-tcpip");
  fs::create_directories(machine / ".kade" / "configuration-run.lock");
  const KadeOutcome run = session.Kade({"configure", machine.string(), "--mode", "batch"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(run.err, HasSubstr("kade: the run lock cannot be taken: " +
                                 (machine / ".kade" / "configuration-run.lock").string() + ": "));
}

// A start-up failure, and its one reason: a folder too long is no folder
// without resources.
TEST_F(KadeSaysWhy, DirectoriesTooLongForTheModuleAreNamed) {
  const fs::path machine = session.Machine("sample-tcpip");
  struct Case {
    std::vector<std::string> options;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {{"--mode", "batch", "--install-dir", "C:\\KADE\\ABCDEFGHIJKLM"},
       "result=1 touched=-\n",
       "kade: the module refused the run: --install-dir is longer than 19 characters\n"},
      {{"--install-dir", "C:\\KADE\\ABCDEFGHIJKLM"},
       "result=2 touched=-\n",
       "kade: the module refused the run: --install-dir is longer than 19 characters\n"},
      {{"--mode", "7", "--product-dir", "C:\\VORN\\ABCDEFGHIJKL"},
       "result=2 touched=-\n",
       "kade: the module refused the run: --product-dir is longer than 19 characters\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"configure", machine.string()};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const KadeOutcome run = session.Kade(arguments);
    SCOPED_TRACE(c.err);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

TEST_F(KadeSaysWhy, UnusableScriptsAreRefusedWithTheReason) {
  const fs::path machine = session.Machine("sample");
  const fs::path plainFile = Script("dialog 200\n");
  struct Case {
    fs::path script;
    std::string says;
  };
  const Case cases[] = {
      {session.File("."), session.File(".").string() + ": is a folder, not a script"},
      {session.File("no-such.script"), session.File("no-such.script").string() + ": no such script"},
      {plainFile / "below", (plainFile / "below").string() + ": cannot be read: Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script.string());
    const KadeOutcome run = session.Kade({"configure", machine.string(), "--script", c.script.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "kade: " + c.says + "\n");
    EXPECT_THAT(run.err, Not(HasSubstr(":0:")));
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(KadeSaysWhy, MachineDescriptionSyntaxErrorsAreOurs) {
  const fs::path machine = session.Machine("sample");
  std::ofstream(machine / "machine.toml") << "boot = \"C\"\npath = \"C:\\OS2\"\n";
  const KadeOutcome run = session.Kade({"configure", machine.string()});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "kade: " + (machine / "machine.toml").string() +
                         ":2:12: a backslash in a double-quoted text starts an escape: write DOS paths in single "
                         "quotes, as 'C:\\OS2'\n");
}

// Without a script or a terminal, a batch run that meets an error box (a
// Plist name with "&" cannot go into QELSTART.CMD) prints it and goes on.
TEST_F(KadeSaysWhy, AnUnattendedRunPrintsAndAnswersABoxThatOnlyTells) {
  const fs::path machine = session.Machine("sample-tcpip");
  std::string config = ReadFile(kFixtures / "field-files/QELCONFG.INI");
  config.replace(config.rfind("3.SERVER1"), 9, "3.A&B");
  std::ofstream(machine / "C/VORN/BIN/QELCONFG.INI", std::ios::binary) << config;

  const fs::path transcript = session.File("unattended.jsonl");
  const KadeOutcome run =
      session.Kade({"configure", machine.string(), "--mode", "batch", "--transcript", transcript.string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "result=0 touched=-\n");
  EXPECT_THAT(kadehost::DialogEvents(transcript),
              testing::ElementsAre(R"({"event":"message","owner":0,"caption":4975,"text":4974,"answer":"ok"})"));
  ASSERT_EQ(Lines(run.err).size(), 1u) << run.err;
  EXPECT_THAT(run.err, testing::StartsWith("kade: message 4974: A value in your settings holds a character"));
  // The run went on past the box: the start-up file was written after it.
  EXPECT_THAT(ReadFile(machine / "C/VORN/BIN/QELSTART.CMD"), HasSubstr("CNTRL.EXE"));
  EXPECT_THAT(ReadFile(machine / "C/KADE/PROTOCOL.INI"), HasSubstr("[PROT_MAN]"));
}

// The same front end on its own: a box that asks ends the run, as a dialog
// does; one with OK alone is answered OK and printed on one line.
TEST(UnattendedFrontEnd, AnswersOnlyBoxesThatTell) {
  std::ostringstream err;
  host::ErrorFrontEnd unattended(err);
  pm::MessageBoxRequest tells;
  tells.textId = 4850;
  tells.text = "QELCONFG.INI could not be created.\nCheck the folder.";
  tells.style = MB_OK | MB_ICONHAND | MB_MOVEABLE;
  EXPECT_EQ(unattended.ShowMessageBox(tells), static_cast<ULONG>(MBID_OK));
  EXPECT_EQ(err.str(), "kade: message 4850: QELCONFG.INI could not be created. Check the folder.\n");
  // The machine's code page (850 here) becomes UTF-8.
  err.str("");
  tells.text = "Caf\x82 ferm\x82";
  EXPECT_EQ(unattended.ShowMessageBox(tells), static_cast<ULONG>(MBID_OK));
  EXPECT_EQ(err.str(), "kade: message 4850: Caf\u00e9 ferm\u00e9\n");

  const ULONG asking[] = {MB_YESNO | MB_ICONQUESTION, MB_OKCANCEL};
  for (ULONG style : asking) {
    pm::MessageBoxRequest asks;
    asks.textId = 4947;
    asks.ownerDialogId = 200;
    asks.style = style;
    try {
      unattended.ShowMessageBox(asks);
      ADD_FAILURE() << "a box that asks was answered, style " << style;
    } catch (const pm::RunAborted& aborted) {
      EXPECT_THAT(aborted.what(), HasSubstr("the message box (text 4947) of dialog 200"));
      EXPECT_THAT(aborted.what(), HasSubstr("--script"));
    }
  }
  EXPECT_THROW(unattended.DialogOpened(2, 300), pm::RunAborted);
}

TEST_F(KadeSaysWhy, ConfigureHelpExplainsEveryOptionAndNumber) {
  const KadeOutcome help = session.Kade({"configure", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  const char* const mentioned[] = {"--install-dir", "--product-dir",    "--mode",    "--netbios",
                                   "--tcpip N",     "--tcpip-expected", "--item212", "--desktop-owner",
                                   "--script",      "--transcript",     "--record",  "--on-handoff",
                                   "--json",        "touched=M",        "result=N",  "'kade: message TEXTID: TEXT'",
                                   "Exit status"};
  for (const char* text : mentioned) EXPECT_THAT(help.out, HasSubstr(text));
  // The meaning of result= per mode.
  const char* const rows[] = {"batch mode     0    the run completed and the save sequence ran",
                              "               1    start-up failed; nothing was read or written",
                              "other modes    1    saved with OK",
                              "               2    Cancel; or start-up failed, nothing shown (touched=-)",
                              "               41   the main dialog was closed",
                              "               208  handed back to the host (after handoff=4102 or 4144)",
                              "               0    ended because the configuration file is inconsistent"};
  for (const char* row : rows) EXPECT_THAT(help.out, HasSubstr(row));
  for (const std::string& line : Lines(help.out)) EXPECT_LE(line.size(), 79u) << line;
  EXPECT_THAT(session.Kade({"--help"}).out, HasSubstr("kade COMMAND --help"));
}

}  // namespace
