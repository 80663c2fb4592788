// kade resources install: kade's resource module and help library copied
// into a machine's install directory, and only there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kade_session.h"

namespace kadehost {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// Installs kade's resource files into sample machines and checks where they land, what the command
// reports and what it refuses. BareMachine first removes the module and the help library, so
// finding them later proves that the command under test put them there. The tests compare the
// installed files byte for byte with those in the build's share folder. Refused commands are
// judged by status and message, and also by what they must leave untouched on disk.
class KadeResources : public testing::Test {
 protected:
  void SetUp() override {
    if (!KadeIsBuilt()) GTEST_SKIP();
  }

  // A sample machine without the resource files Session::Machine puts there.
  fs::path BareMachine() {
    fs::path machine = session.Machine("sample");
    fs::remove(machine / "C/KADE/DLL/FENUMRES.DLL");
    fs::remove(machine / "C/KADE/KADEHELP.HLP");
    return machine;
  }

  Session session;
};

TEST_F(KadeResources, InstallsWhereTheModuleLooksAndTheRunThenWorks) {
  // One way of naming the install directory: options is what the install command gets, installDir
  // the spelling passed to the later configure run, and folder the place on disk where the files
  // must be.
  struct Case {
    std::vector<std::string> options;
    const char* installDir;  // as the module is told
    const char* folder;      // below the machine
  };
  // The second case ends in a backslash and names a folder other than the default. The third uses
  // the "=" form, a forward slash and lower case, and must still find the existing C/KADE instead
  // of making a second folder beside it.
  const Case cases[] = {
      {{}, "C:\\KADE", "C/KADE"},
      {{"--install-dir", "C:\\HOST\\KADE\\"}, "C:\\HOST\\KADE", "C/HOST/KADE"},
      {{"--install-dir=c:/kade"}, "C:\\KADE", "C/KADE"},  // existing folders matched without regard to case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.installDir);
    // A bare machine for every case, so files left by an earlier install cannot satisfy the checks
    // of a later one.
    const fs::path machine = BareMachine();
    std::vector<std::string> arguments = {"resources", "install", machine.string()};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const KadeOutcome install = session.Kade(arguments);
    ASSERT_EQ(install.status, 0) << install.err;
    EXPECT_THAT(install.out, HasSubstr("DLL\\FENUMRES.DLL\n"));
    EXPECT_THAT(install.out, HasSubstr("KADEHELP.HLP\n"));
    EXPECT_EQ(ReadFile(machine / c.folder / "DLL/FENUMRES.DLL"), ReadFile(kBuild / "share/FENUMRES.DLL"));
    EXPECT_EQ(ReadFile(machine / c.folder / "KADEHELP.HLP"), ReadFile(kBuild / "share/KADEHELP.HLP"));
    // The readable forms go beside them.
    EXPECT_EQ(ReadFile(machine / c.folder / "DLL/FENUMRES.TOML"), ReadFile(kBuild / "share/FENUMRES.TOML"));
    EXPECT_EQ(ReadFile(machine / c.folder / "KADEHELP.TOML"), ReadFile(kBuild / "share/KADEHELP.TOML"));
    // Two empty texts would also pass the comparisons above, so the source itself must have
    // contents.
    EXPECT_FALSE(ReadFile(kBuild / "share/FENUMRES.TOML").empty());

    // The real proof of the right place: the module has to find its dialogs in the folder just
    // filled for the scripted save to end with result 1.
    const KadeOutcome run = session.Kade({"configure", machine.string(), "--install-dir", c.installDir, "--script",
                                          (kSource / "scripts/typical-run.script").string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "result=1 touched=1\n");
  }
}

// A second install writes nothing and says so, so that a playbook can run
// it every time; a file that differs is put back.
TEST_F(KadeResources, ASecondInstallChangesNothingAndSaysSo) {
  const fs::path machine = BareMachine();
  const std::vector<std::string> install = {"resources", "install", machine.string(), "--json"};
  const KadeOutcome first = session.Kade(install);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(nlohmann::json::parse(first.out)["changed"], true);
  const fs::path module = machine / "C/KADE/DLL/FENUMRES.DLL";
  // Noted between the two installs. If the second one rewrote the module even with the same bytes,
  // the time would normally move on, which a comparison of contents could not show.
  const auto written = fs::last_write_time(module);
  const KadeOutcome second = session.Kade(install);
  ASSERT_EQ(second.status, 0) << second.err;
  const nlohmann::json report = nlohmann::json::parse(second.out);
  EXPECT_EQ(report["changed"], false);
  EXPECT_EQ(report["files"][0]["action"], "unchanged");
  EXPECT_EQ(fs::last_write_time(module), written);
  // The same answer without --json: the plain output names the unchanged file by its DOS path.
  EXPECT_THAT(session.Kade({"resources", "install", machine.string()}).out,
              HasSubstr("unchanged C:\\KADE\\DLL\\FENUMRES.DLL\n"));
  // Replaces the whole help library with seven bytes, so the next install finds a file that is
  // present but differs.
  std::ofstream(machine / "C/KADE/KADEHELP.HLP", std::ios::binary) << "damaged";
  const nlohmann::json mended = nlohmann::json::parse(session.Kade(install).out);
  EXPECT_EQ(mended["changed"], true);
  EXPECT_EQ(ReadFile(machine / "C/KADE/KADEHELP.HLP"), ReadFile(kBuild / "share/KADEHELP.HLP"));
}

TEST_F(KadeResources, NothingIsWrittenOutsideTheMachine) {
  const fs::path machine = BareMachine();
  const fs::path outside = session.File("outside");
  fs::create_directories(outside);
  // A link inside the C folder that leads out of the machine: the path C:\LINKED looks ordinary,
  // and only following it shows where a write would end up.
  fs::create_directory_symlink(outside, machine / "C/LINKED");
  struct Case {
    const char* installDir;
    int status;
    const char* message;
  };
  // The first two directories are refused with status 2, one for its drive and one for the link.
  // The last succeeds because ".." cannot climb above the drive's folder, so C:\..\..\UP means
  // C:\UP.
  const Case cases[] = {
      {"Q:\\KADE", 2, "Q:\\KADE\\DLL\\FENUMRES.DLL is not a path on the machine"},
      {"C:\\LINKED", 2, "is not a path on the machine"},
      // ".." stops at the drive's folder, as for the module.
      {"C:\\..\\..\\UP", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.installDir);
    const KadeOutcome install = session.Kade({"resources", "install", machine.string(), "--install-dir", c.installDir});
    EXPECT_EQ(install.status, c.status) << install.err;
    EXPECT_THAT(install.err, HasSubstr(c.message));
  }
  // Checked after all the cases, so a file written through the link by any of them would show
  // here.
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_TRUE(fs::exists(machine / "C/UP/DLL/FENUMRES.DLL"));
  // The steps upwards must not have left the machine and made UP among the session's own files.
  EXPECT_FALSE(fs::exists(session.File("UP")));
}

TEST_F(KadeResources, UsageErrorsSayWhatIsWrong) {
  const fs::path machine = BareMachine();
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"resources"}, "resources needs a command: install"},
      {{"resources", "remove", machine.string()}, "unknown resources command 'remove'"},
      {{"resources", "install"}, "needs a MACHINE"},
      {{"resources", "install", machine.string(), "--install-dir"}, "--install-dir needs a value"},
      {{"resources", "install", machine.string(), "--force"}, "unknown option '--force'"},
      {{"resources", "install", session.File("nowhere").string()}, "nowhere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const KadeOutcome run = session.Kade(c.arguments);
    // Every case is a usage error with the same status, so the message alone tells them apart.
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr(c.message));
  }
  // BareMachine removed this file, so its absence shows that none of the refused commands
  // installed it, not even the one with the unknown option, which names a valid machine.
  EXPECT_FALSE(fs::exists(machine / "C/KADE/KADEHELP.HLP"));
}

}  // namespace
}  // namespace kadehost
