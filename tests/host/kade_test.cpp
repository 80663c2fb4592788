// kade end to end: the program as `make run` and users start it, on copies
// of the sample machines.
#include <sys/wait.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

const fs::path kBuild = KADE_BUILD_DIR;
const fs::path kSource = KADE_SOURCE_DIR;
const fs::path kFixtures = TEST_FIXTURE_DIR;

// Binary mode keeps the carriage returns that the expected texts contain. A file that cannot be
// opened reads as empty, so a test that must tell the two apart checks fs::exists first.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Makes one shell word of any argument, so spaces and $ reach kade unchanged. A quote inside
// closes the quoting, is escaped and reopens it: a'b becomes 'a'\''b'.
std::string Quoted(const std::string& argument) {
  std::string quoted = "'";
  for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct Outcome {
  // Exit codes are 0 to 255, so -1 cannot be mistaken for one.
  int status = -1;
  std::string out;
  std::string err;
};

// A fresh directory with a copy of a sample machine and the installed
// resources; removed at the end.
class Workspace {
 public:
  Workspace() {
    static std::atomic<unsigned> counter{0};
    // The process id keeps test programs running side by side apart, and the counter separates
    // workspaces made within one clock tick.
    root_ = fs::temp_directory_path() / ("kade-host-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
                                         "-" + std::to_string(counter++));
    fs::create_directories(root_);
  }
  ~Workspace() {
    // With an error code remove_all reports failure instead of throwing, which a destructor must
    // not do.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  fs::path Machine(const std::string& sample) {
    // The folder has the plain sample name, so a workspace holds one copy of each sample. A second
    // call with the same name throws, because the files are already there and the copy does not
    // overwrite.
    fs::path machine = root_ / sample;
    fs::copy(kSource / "machines" / sample, machine, fs::copy_options::recursive);
    fs::create_directories(machine / "C" / "KADE" / "DLL");
    fs::copy_file(kBuild / "share" / "FENUMRES.DLL", machine / "C" / "KADE" / "DLL" / "FENUMRES.DLL");
    fs::copy_file(kBuild / "share" / "KADEHELP.HLP", machine / "C" / "KADE" / "KADEHELP.HLP");
    return machine;
  }

  fs::path Script(const std::string& text) {
    fs::path file = root_ / ("script-" + std::to_string(scripts_++));
    // The temporary stream closes at the end of this statement, so the text is on disk before kade
    // opens it.
    std::ofstream(file) << text;
    return file;
  }

  fs::path File(const std::string& name) const { return root_ / name; }

  Outcome Kade(const std::vector<std::string>& arguments) {
    std::string command = Quoted((kBuild / "bin" / "kade").string());
    for (const std::string& a : arguments) command += " " + Quoted(a);
    const fs::path out = root_ / "stdout";
    const fs::path err = root_ / "stderr";
    // Both files are overwritten by the next run, so the outcome has to be read before Kade is
    // called again.
    command += " </dev/null >" + Quoted(out.string()) + " 2>" + Quoted(err.string());
    Outcome outcome;
    int raw = std::system(command.c_str());
    // When the shell did not exit normally there is no exit code to take, and -1 makes the status
    // checks of the tests fail.
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = ReadFile(out);
    outcome.err = ReadFile(err);
    return outcome;
  }

 private:
  fs::path root_;
  unsigned scripts_ = 0;
};

// Googletest builds a new fixture object for each test, so every test has its own workspace and no
// files carry over. A fatal failure in SetUp skips the test body.
class Kade : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kBuild / "bin" / "kade") || !fs::exists(kBuild / "share" / "FENUMRES.DLL"))
      GTEST_FAIL() << "build kade and the resources first (cmake --build " << kBuild << ")";
  }
  Workspace work;
};

TEST_F(Kade, BatchRunOnTheTcpipSampleChainsToTheProduct) {
  fs::path machine = work.Machine("sample-tcpip");
  Outcome run = work.Kade({"configure", machine.string(), "--mode", "batch"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "result=0 touched=-\n");

  const fs::path c = machine / "C";
  struct Written {
    fs::path file;
    std::string expected;
  };
  // The expected bytes come from the fixtures and the source tree, not from the machine copy, so a
  // change kade makes there cannot alter both sides of the comparison.
  const Written written[] = {
      {c / "VORN/BIN/QELCONFG.INI", ReadFile(kFixtures / "sample-tcpip-batch/QELCONFG.INI")},
      {c / "VORN/BIN/QELSTART.CMD", ReadFile(kFixtures / "sample-tcpip-batch/QELSTART.CMD")},
      {c / "KADE/PROTOCOL.INI", ReadFile(kFixtures / "sample-tcpip-batch/PROTOCOL.INI")},
      {c / "TCPIP/BIN/TCPSTART.CMD", ReadFile(kFixtures / "sample-tcpip-batch/TCPSTART.CMD")},
      // The object tool ran, so STARTUP.CMD keeps its text.
      {c / "STARTUP.CMD", ReadFile(kSource / "machines/sample-tcpip/C/STARTUP.CMD")},
      {c / "VORN/BIN/QELSTART.ICO", ReadFile(kSource / "machines/sample-tcpip/C/KADE/KADE.ICO")},
  };
  for (const Written& w : written) {
    SCOPED_TRACE(w.file.string());
    // Ends the test at a missing file; otherwise its empty text would be compared and the report
    // would not say that the file is absent.
    ASSERT_TRUE(fs::exists(w.file));
    EXPECT_EQ(ReadFile(w.file), w.expected);
  }
  EXPECT_FALSE(fs::exists(c / "VORN/BIN/SETUP.CMD"));
}

TEST_F(Kade, UsageErrorsSayWhatIsWrong) {
  fs::path machine = work.Machine("sample");
  const std::string m = machine.string();
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
    // Applies to the rows that leave the third value out. The first two rows fail before a known
    // command is found, so they name the general help instead.
    const char* see = "kade configure --help";
  };
  // The number rows sit just outside the range: 65536 is one above the top and -1 one below the
  // bottom. The -1 must also be taken as the value of --tcpip, not as an option of its own.
  const Case cases[] = {
      {{}, "no command given", "kade --help"},
      {{"reconfigure", m}, "unknown command 'reconfigure'", "kade --help"},
      {{"configure"}, "needs a MACHINE"},
      {{"configure", m, m}, "more than one machine"},
      {{"configure", m, "--mode", "sideways"}, "--mode needs normal, resume, batch or a number"},
      {{"configure", m, "--netbios", "65536"}, "--netbios needs a number from 0 to 65535"},
      {{"configure", m, "--tcpip", "-1"}, "--tcpip needs a number"},
      {{"configure", m, "--on-handoff", "later"}, "--on-handoff needs stop or resume"},
      {{"configure", m, "--script"}, "--script needs a value"},
      {{"configure", m, "--frobnicate"}, "unknown option '--frobnicate'"},
  };
  for (const Case& c : cases) {
    Outcome run = work.Kade(c.arguments);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr(c.message));
    // One line, which says where the whole usage is.
    EXPECT_THAT(run.err, testing::EndsWith(std::string("(see ") + c.see + ")\n"));
    // Together with the ending checked above, a single newline proves that the whole message is
    // one line.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(Kade, BadMachinesAndFilesAreRefused) {
  fs::path machine = work.Machine("sample");
  // Leaves an array open at the end of the file, so it no longer parses as TOML although the text
  // before it is unchanged.
  std::ofstream(machine / "machine.toml", std::ios::app) << "boot = [\n";
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"configure", work.File("nowhere").string()}, "nowhere"},
      {{"configure", machine.string()}, "machine.toml"},
  };
  for (const Case& c : cases) {
    Outcome run = work.Kade(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr(c.message));
  }
  // The first copy is broken by now. An intact machine makes sure that the refusals below come
  // from the option and not from machine.toml.
  fs::path good = work.Machine("sample-tcpip");
  // The script file is never created. The record row fails because Kade gives the program
  // /dev/null as input and files as output.
  const Case files[] = {
      {{"configure", good.string(), "--script", work.File("no-script").string()}, "no-script"},
      {{"configure", good.string(), "--record", work.File("record").string()}, "--record needs a terminal"},
  };
  for (const Case& c : files) {
    Outcome run = work.Kade(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr(c.message));
  }
}

TEST_F(Kade, TypicalScriptedSessionSavesTcpip) {
  fs::path machine = work.Machine("sample");
  fs::path transcript = work.File("transcript.jsonl");
  Outcome run = work.Kade({"configure", machine.string(), "--script", (kSource / "scripts/typical-run.script").string(),
                           "--transcript", transcript.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "result=1 touched=1\n");

  const fs::path bin = machine / "C/VORN/BIN";
  // One string across the section border checks the order of the lines as well as their text,
  // including the space after NO and the CR LF ends.
  EXPECT_THAT(ReadFile(bin / "QELCONFG.INI"),
              HasSubstr("  INET_Access    = YES\r\n  NETBIOS_Access = NO \r\n[IFCONFIG]\r\n"
                        "  Interface      = 0\r\n"
                        "  Address        = 10.1.1.5\r\n"));
  EXPECT_THAT(ReadFile(bin / "SETUP.CMD"), HasSubstr("route -f\r\narp -f\r\nifconfig lan0 10.1.1.5 "));
  EXPECT_THAT(ReadFile(bin / "QELSTART.CMD"), HasSubstr("INETWAIT\r\nCALL C:\\VORN\\BIN\\SETUP.CMD\r\n"));
  EXPECT_THAT(ReadFile(machine / "C/STARTUP.CMD"), HasSubstr("CALL C:\\VORN\\BIN\\QELSTART.CMD\r\nEXIT\r\n"));

  const std::string events = ReadFile(transcript);
  // The transcript has one JSON object per line. The result of the dialog, 0 here, is a different
  // number from the result=1 that kade prints for the run.
  EXPECT_THAT(events, HasSubstr("{\"event\":\"open\",\"dialog\":200}\n"));
  EXPECT_THAT(events, HasSubstr("{\"event\":\"end\",\"dialog\":200,\"result\":0}\n"));
}

TEST_F(Kade, HandOffIsReportedAndResumedWhenAsked) {
  fs::path machine = work.Machine("sample");
  fs::path script = work.Script(
      "dialog 200\nclick 216\npress 208\nclick 210\npress 208\n"
      "dialog 200\nexpect 219 text \"Configured\"\npress 2\n");
  fs::path transcript = work.File("transcript.jsonl");
  Outcome resumed = work.Kade({"configure", machine.string(), "--script", script.string(), "--on-handoff", "resume",
                               "--transcript", transcript.string()});
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  // Each call prints its own result line: the first ends with 208 after touching files, the second
  // with 2 and nothing touched.
  EXPECT_EQ(resumed.out, "handoff=4102\nresult=208 touched=1\nresult=2 touched=0\n");
  EXPECT_THAT(ReadFile(transcript), HasSubstr("{\"event\":\"post\",\"message\":4102,\"mp1\":0,\"mp2\":2}\n"));

  // Without resuming, the steps for the second call are left over.
  Outcome stopped = work.Kade({"configure", machine.string(), "--script", script.string()});
  // Unused script steps fail the run with 3 even though the first call finished, and its output is
  // still printed. The line named is 6, the first one not used.
  EXPECT_EQ(stopped.status, 3);
  EXPECT_EQ(stopped.out, "handoff=4102\nresult=208 touched=1\n");
  EXPECT_THAT(stopped.err, HasSubstr("script line 6"));
}

TEST_F(Kade, ArgumentsReachTheModule) {
  fs::path machine = work.Machine("sample");
  struct Case {
    std::vector<std::string> options;
    std::string script;
    std::string out;
  };
  // The expect steps are checks too: a script that does not match ends the run with 3, so status 0
  // below shows that they held. In the last row, press 1 brings up message 4947, which has to be
  // answered before press 2 can reach the dialog.
  const Case cases[] = {
      {{"--desktop-owner"}, "dialog 200\nclick 213\npress 208\n", "handoff=4144\nresult=208 touched=0\n"},
      {{"--netbios", "0", "--tcpip", "2"},
       "dialog 200\nexpect 215 disabled\nexpect 216 disabled\nclose\n",
       "result=41 touched=0\n"},
      {{"--tcpip-expected", "1", "--item212", "0"},
       "dialog 200\nexpect 212 text \"Not configured\"\npress 1\nanswer yes 4947\npress 2\n",
       "result=2 touched=0\n"},
  };
  // The cases share one machine, which works because each ends with touched=0. A new case that
  // saves would change the starting point of those after it.
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"configure", machine.string(), "--script", work.Script(c.script).string()};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    Outcome run = work.Kade(arguments);
    SCOPED_TRACE(c.script);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
  }
  EXPECT_FALSE(fs::exists(machine / "C/VORN/BIN/QELCONFG.INI"));
}

TEST_F(Kade, AScriptThatDoesNotMatchEndsTheRunNamingItsLine) {
  fs::path machine = work.Machine("sample");
  struct Case {
    std::string script;
    const char* message;
  };
  const Case cases[] = {
      {"# the wrong dialog\ndialog 300\n", "script line 2"},
      {"dialog 200\npress 120\n", "script line 2"},           // Remove is disabled
      {"dialog 200\nclick 216\n", "dialog 200"},              // the script ends while the dialog waits
      {"dialog 200\npress 1\nanswer no\n", "script line 3"},  // no message box is up
  };
  for (const Case& c : cases) {
    Outcome run = work.Kade({"configure", machine.string(), "--script", work.Script(c.script).string()});
    SCOPED_TRACE(c.script);
    // A script mismatch has its own exit code, apart from 2 for wrong usage or bad files and 4 for
    // dialogs that cannot be shown.
    EXPECT_EQ(run.status, 3);
    EXPECT_THAT(run.err, HasSubstr(c.message));
  }
}

TEST_F(Kade, WithoutAScriptOrTerminalDialogsCannotBeShown) {
  fs::path machine = work.Machine("sample");
  Outcome run = work.Kade({"configure", machine.string()});
  // The machine itself is fine and the run gets as far as the first dialog. The error has to name
  // both the way out, --script, and the dialog by title and number, and no configuration file may
  // be left behind.
  EXPECT_EQ(run.status, 4);
  EXPECT_THAT(run.err, HasSubstr("--script"));
  EXPECT_THAT(run.err, HasSubstr("\"Socket Access Configuration\" (dialog 200)"));
  EXPECT_FALSE(fs::exists(machine / "C/VORN/BIN/QELCONFG.INI"));
}

}  // namespace
