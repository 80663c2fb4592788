// Which front end kade takes: --frontend, and the automatic choice, which
// takes the desktop only where a display is set, and loads its module (and
// Qt) only once a run has something to show.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "kade_session.h"

namespace kadehost {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// Sets or unsets an environment variable for the scope of a test.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A display no X server answers on.
constexpr const char* kDeadDisplay = ":4093";

bool DesktopBuilt() { return fs::exists(kBuild / "lib" / "libkade_desktop.so"); }

class FrontEndChoice : public testing::Test {
 protected:
  void SetUp() override {
    if (!KadeIsBuilt()) GTEST_FAIL() << "build kade first";
  }
  Session session;
};

TEST_F(FrontEndChoice, ContradictoryOrImpossibleChoicesAreRefused) {
  const ScopedVariable display("DISPLAY", std::nullopt);
  const ScopedVariable wayland("WAYLAND_DISPLAY", std::nullopt);
  const fs::path machine = session.Machine("sample");
  const fs::path script = kSource / "scripts" / "typical-run.script";
  struct Case {
    std::vector<std::string> options;
    const char* message;
  };
  const Case cases[] = {
      {{"--frontend", "windows"}, "--frontend needs script, terminal or desktop, not 'windows'"},
      {{"--frontend", "script"}, "--frontend script needs --script FILE"},
      {{"--frontend", "desktop", "--script", script.string()}, "--script plays its steps with the script front end"},
      {{"--frontend", "terminal"}, "--frontend terminal: no terminal to show the dialogs on: /dev/tty"},
      {{"--script", script.string(), "--record", session.File("record").string()}, "not a --script"},
      {{"--frontend", "desktop"}, DesktopBuilt() ? "no display" : "no desktop front end"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"configure", machine.string()};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    SCOPED_TRACE(c.message);
    KadeOutcome run = session.Kade(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr(c.message));
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(FrontEndChoice, ScriptFrontEndChosenByNameIsTheOneOfScript) {
  KadeOutcome run = session.Kade({"configure", session.Machine("sample").string(), "--frontend", "script", "--script",
                                  (kSource / "scripts" / "typical-run.script").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "result=1 touched=1\n");
}

TEST_F(FrontEndChoice, FrontEndsListsTheDesktopWhenItsModuleIsThere) {
  KadeOutcome run = session.Kade({"front-ends"});
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.out, HasSubstr("script\n"));
  if (DesktopBuilt()) {
    EXPECT_THAT(run.out, HasSubstr("desktop\n"));
  }
}

// With a display set and no terminal the desktop is chosen, but a batch run
// that shows nothing, and a scripted run, never load it or Qt.
TEST_F(FrontEndChoice, RunsThatShowNothingNeverLoadQt) {
  if (!DesktopBuilt()) GTEST_SKIP() << "kade has no desktop front end";
  const ScopedVariable display("DISPLAY", kDeadDisplay);
  const ScopedVariable loads("LD_DEBUG", "files");
  const std::vector<std::vector<std::string>> runs = {
      {"configure", session.Machine("sample-tcpip").string(), "--mode", "batch"},
      {"configure", session.Machine("sample").string(), "--script",
       (kSource / "scripts" / "typical-run.script").string()},
  };
  for (const auto& arguments : runs) {
    SCOPED_TRACE(arguments.back());
    KadeOutcome run = session.Kade(arguments);
    EXPECT_EQ(run.status, 0);
    // The loader's trace is there, and names no library of the desktop.
    EXPECT_NE(run.err.find("libFENUVORN.so"), std::string::npos);
    EXPECT_EQ(run.err.find("libkade_desktop.so"), std::string::npos);
    EXPECT_EQ(run.err.find("libQt6"), std::string::npos);
  }
}

// The automatic choice cannot show the main dialog on a display that does
// not answer: the run ends as one without a user, and says why.
TEST_F(FrontEndChoice, ADisplayThatDoesNotAnswerEndsTheRunSayingWhy) {
  if (!DesktopBuilt()) GTEST_SKIP() << "kade has no desktop front end";
  const ScopedVariable display("DISPLAY", kDeadDisplay);
  KadeOutcome run = session.Kade({"configure", session.Machine("sample").string()});
  EXPECT_EQ(run.status, 4);
  EXPECT_THAT(run.err, HasSubstr("\"Socket Access Configuration\" (dialog 200) must be shown"));
  EXPECT_THAT(run.err, HasSubstr(std::string("cannot connect to the X display ") + kDeadDisplay));
}

}  // namespace
}  // namespace kadehost
