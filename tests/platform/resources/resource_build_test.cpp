// The build's tools for the two files: the compilers that keep a bad source
// from being installed, and the script that installs them into a machine.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/pm/resource_module.h"

namespace fs = std::filesystem;

namespace {

// Runs the built compilers and the install script as shell commands and judges them by exit
// status, by the files they leave and by what they print. Each test works in a scratch directory
// of its own, which goes away with its contents when the object does. Compile() puts the command
// line together and catches standard error in a file beside the output, so that a test can look
// for the place of a fault. The build's bin and share directories must be filled before these
// tests run.
class ScratchDir {
 public:
  ScratchDir() {
    // The process id keeps test programs that run at the same time apart, and the clock count
    // keeps apart the directories made within one process.
    path_ = fs::temp_directory_path() / ("kade-resources-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(path_);
  }
  ~ScratchDir() {
    // With an error code remove_all does not throw for a file system error, so a directory that
    // cannot be removed does not end the program from a destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string ReadAll(const fs::path& file) {
  // Binary mode keeps the bytes as they are for the comparisons. A file that cannot be opened
  // reads as an empty text, not as an error.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

// Runs a shell command; its exit status, or -1 when it did not exit.
int Shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The quotes keep blanks and shell characters in a path literal. The path itself must not contain
// a single quote, which would end the quoting early.
std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

const fs::path kShare = fs::path(KADE_BUILD_DIR) / "share";
const fs::path kInstall = fs::path(KADE_SOURCE_DIR) / "resources" / "install-resources.sh";
const fs::path kResourceCompiler = fs::path(KADE_BUILD_DIR) / "bin" / "kade_rc";
const fs::path kHelpCompiler = fs::path(KADE_BUILD_DIR) / "bin" / "kade_hc";

TEST(InstallResources, CopiesBothFilesWhereTheModuleLooksForThemWithTheirText) {
  ScratchDir scratch;
  const fs::path dest = scratch.path() / "C" / "KADE";
  ASSERT_EQ(Shell(Quoted(kInstall) + " " + Quoted(dest) + " " + Quoted(KADE_BUILD_DIR)), 0);
  // The module and its text belong in the DLL subdirectory, the help library and its text directly
  // in the destination.
  const std::pair<const char*, fs::path> installed[] = {
      {"FENUMRES.DLL", dest / "DLL" / "FENUMRES.DLL"},
      {"FENUMRES.TOML", dest / "DLL" / "FENUMRES.TOML"},
      {"KADEHELP.HLP", dest / "KADEHELP.HLP"},
      {"KADEHELP.TOML", dest / "KADEHELP.TOML"},
  };
  for (const auto& [built, place] : installed) {
    // This has to come before the comparison: a missing file would read as empty, and two missing
    // files would compare equal.
    ASSERT_TRUE(fs::is_regular_file(place)) << place;
    EXPECT_EQ(ReadAll(place), ReadAll(kShare / built)) << place;
  }
  // The texts a person reads are the sources as written.
  EXPECT_NE(ReadAll(dest / "DLL" / "FENUMRES.TOML")
                .find(ReadAll(fs::path(KADE_SOURCE_DIR) / "resources" / "fenumres" / "strings.toml")),
            std::string::npos);
  // The help text must equal its one source as a whole, whereas strings.toml only has to occur
  // somewhere within the module's text.
  EXPECT_EQ(ReadAll(dest / "KADEHELP.TOML"),
            ReadAll(fs::path(KADE_SOURCE_DIR) / "resources" / "kadehelp" / "panels.toml"));
}

TEST(InstallResources, FailsWhenNothingWasBuilt) {
  ScratchDir scratch;
  const fs::path emptyBuild = scratch.path() / "build";
  fs::create_directories(emptyBuild);
  const fs::path dest = scratch.path() / "dest";
  // Any status but 0 will do, and the script's complaint is dropped because it is expected here.
  EXPECT_NE(Shell(Quoted(kInstall) + " " + Quoted(dest) + " " + Quoted(emptyBuild) + " 2>/dev/null"), 0);
  EXPECT_FALSE(fs::exists(dest / "DLL" / "FENUMRES.DLL"));
}

struct CompilerRun {
  int status;
  std::string messages;
};

CompilerRun Compile(const fs::path& compiler, const fs::path& toml, const fs::path& output,
                    const std::vector<fs::path>& sources) {
  // The order is the option with the text output, then the compiled output, then the sources in
  // the order given.
  std::string command = Quoted(compiler) + " --toml " + Quoted(toml) + " " + Quoted(output);
  for (const fs::path& source : sources) command += " " + Quoted(source);
  const fs::path messages = output.string() + ".messages";
  int status = Shell(command + " 2>" + Quoted(messages));
  return {status, ReadAll(messages)};
}

TEST(ResourceCompiler, WritesTheCompiledModuleAndTheJoinedText) {
  ScratchDir scratch;
  const fs::path a = scratch.path() / "a.toml";
  const fs::path b = scratch.path() / "b.toml";
  Write(a, "[strings]\n4096 = \"Not configured\"");  // no line break at the end
  Write(b, "[helptables.4960]\n200 = 10000\n");
  const fs::path output = scratch.path() / "FENUMRES.DLL";
  const fs::path toml = scratch.path() / "FENUMRES.TOML";
  CompilerRun run = Compile(kResourceCompiler, toml, output, {a, b});
  ASSERT_EQ(run.status, 0) << run.messages;
  // The compiler has to add the line break that a.toml lacks; without it the table header of
  // b.toml would run on behind the string's closing quote.
  EXPECT_EQ(ReadAll(toml), "[strings]\n4096 = \"Not configured\"\n[helptables.4960]\n200 = 10000\n");
  pm::ResourceLoadResult compiled = pm::ReadResourceModule(output);
  ASSERT_TRUE(compiled.module) << compiled.error;
  EXPECT_EQ(compiled.module->strings.at(4096), "Not configured");
  // The line "200 = 10000" under helptables.4960 becomes one entry that names panel 10000.
  ASSERT_EQ(compiled.module->helpTables.at(4960).size(), 1u);
  EXPECT_EQ(compiled.module->helpTables.at(4960)[0].panelId, 10000u);
}

// A fault fails the build at its source's own line, and leaves no output of
// an earlier build behind to be installed.
struct BadSources {
  const char* name;
  // Chooses the compiler: true for the help compiler, false for the resource compiler.
  bool help;
  std::vector<std::pair<const char*, std::string>> sources;  // file name, text
  const char* place;                                         // file:line:column of the message
};

// GoogleTest finds this by its name and prints the case's name in its messages instead of the
// bytes of the struct.
void PrintTo(const BadSources& c, std::ostream* out) { *out << c.name; }

class BadSourcesTest : public testing::TestWithParam<BadSources> {};

TEST_P(BadSourcesTest, FailAtTheirPlaceAndRemoveTheOutputs) {
  const BadSources& c = GetParam();
  ScratchDir scratch;
  std::vector<fs::path> sources;
  for (const auto& [name, text] : c.sources) {
    // The order of the sources matters: a table or dialog given twice is reported in the later
    // file, not in the one that had it first.
    sources.push_back(scratch.path() / name);
    Write(sources.back(), text);
  }
  const fs::path output = scratch.path() / "OUT.BIN";
  const fs::path toml = scratch.path() / "OUT.TOML";
  // Both outputs exist beforehand, so the test fails if the compiler merely stops without removing
  // them.
  Write(output, "from an earlier build");
  Write(toml, "from an earlier build");
  CompilerRun run = Compile(c.help ? kHelpCompiler : kResourceCompiler, toml, output, sources);
  // The status must be exactly 1, so a compiler that was killed by a signal does not pass for one
  // that reported a fault.
  EXPECT_EQ(run.status, 1);
  // The colon and blank at the end make the column match as a whole: a fault at 2:70 would not
  // satisfy 2:7.
  EXPECT_NE(run.messages.find((scratch.path() / c.place).string() + ": "), std::string::npos) << run.messages;
  EXPECT_FALSE(fs::exists(output));
  EXPECT_FALSE(fs::exists(toml));
}

INSTANTIATE_TEST_SUITE_P(
    Compilers, BadSourcesTest,
    testing::Values(BadSources{"PanelIdNotANumber",
                               false,
                               {{"good.toml", "[strings]\n4096 = \"a\"\n"},
                                {"bad.toml", "[helptables.4960]\n200 = \"panel\"\n"}},
                               "bad.toml:2:7"},
                    BadSources{"TableInTwoSources",
                               false,
                               {{"a.toml", "[strings]\n4096 = \"a\"\n"},
                                {"b.toml", "# the same table again\n[strings]\n4097 = \"b\"\n"}},
                               "b.toml:2:1"},
                    BadSources{"DialogTwiceAcrossSources",
                               false,
                               {{"a.toml", "[[dialog]]\nid = 5\nx = 0\ny = 0\nwidth = 9\nheight = 4\n"},
                                {"b.toml", "[[dialog]]\nid = 5\nx = 0\ny = 0\nwidth = 9\nheight = 4\n"}},
                               "b.toml:1:1"},
                    BadSources{"HelpPanelWithoutText",
                               true,
                               {{"panels.toml", "title = \"T\"\n[[panel]]\nid = 10000\ntitle = \"Main\"\n"}},
                               "panels.toml:2:1"}),
    [](const testing::TestParamInfo<BadSources>& info) { return std::string(info.param.name); });

}  // namespace
