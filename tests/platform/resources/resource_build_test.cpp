// The build's tools for the two files: the check that keeps a bad file from
// being installed, and the script that installs them into a machine.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class ScratchDir {
 public:
  ScratchDir() {
    path_ = fs::temp_directory_path() /
            ("kade-resources-" + std::to_string(::getpid()) + "-" +
             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string ReadAll(const fs::path& file) {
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

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

const fs::path kShare = fs::path(KADE_BUILD_DIR) / "share";
const fs::path kInstall = fs::path(KADE_SOURCE_DIR) / "resources" / "install-resources.sh";
const fs::path kCheck = fs::path(KADE_BUILD_DIR) / "bin" / "check_resources";

TEST(InstallResources, CopiesBothFilesWhereTheModuleLooksForThem) {
  ScratchDir scratch;
  const fs::path dest = scratch.path() / "C" / "KADE";
  ASSERT_EQ(Shell(Quoted(kInstall) + " " + Quoted(dest) + " " + Quoted(KADE_BUILD_DIR)), 0);
  ASSERT_TRUE(fs::is_regular_file(dest / "DLL" / "FENUMRES.DLL"));
  ASSERT_TRUE(fs::is_regular_file(dest / "KADEHELP.HLP"));
  EXPECT_EQ(ReadAll(dest / "DLL" / "FENUMRES.DLL"), ReadAll(kShare / "FENUMRES.DLL"));
  EXPECT_EQ(ReadAll(dest / "KADEHELP.HLP"), ReadAll(kShare / "KADEHELP.HLP"));
}

TEST(InstallResources, FailsWhenNothingWasBuilt) {
  ScratchDir scratch;
  const fs::path emptyBuild = scratch.path() / "build";
  fs::create_directories(emptyBuild);
  const fs::path dest = scratch.path() / "dest";
  EXPECT_NE(Shell(Quoted(kInstall) + " " + Quoted(dest) + " " + Quoted(emptyBuild) + " 2>/dev/null"), 0);
  EXPECT_FALSE(fs::exists(dest / "DLL" / "FENUMRES.DLL"));
}

TEST(CheckResources, RefusesABadSourceAndRemovesTheOutput) {
  ScratchDir scratch;
  const fs::path good = scratch.path() / "good.toml";
  const fs::path bad = scratch.path() / "bad.toml";
  const fs::path output = scratch.path() / "FENUMRES.DLL";
  const fs::path messages = scratch.path() / "messages.txt";
  Write(good, "[strings]\n4096 = \"Not configured\"\n");
  Write(bad, "[helptables.4960]\n200 = \"panel\"\n");
  Write(output, ReadAll(good) + ReadAll(bad));

  EXPECT_EQ(Shell(Quoted(kCheck) + " --module " + Quoted(good) + " " + Quoted(good)), 0);
  EXPECT_EQ(Shell(Quoted(kCheck) + " --remove-on-failure --module " + Quoted(output) + " " + Quoted(good) + " " +
                Quoted(bad) + " 2>" + Quoted(messages)),
            1);
  EXPECT_NE(ReadAll(messages).find(bad.string() + ":2:7:"), std::string::npos) << ReadAll(messages);
  EXPECT_FALSE(fs::exists(output));
}

TEST(CheckResources, RefusesSourcesThatClashWhenJoined) {
  ScratchDir scratch;
  const fs::path a = scratch.path() / "a.toml";
  const fs::path b = scratch.path() / "b.toml";
  const fs::path output = scratch.path() / "joined.toml";
  Write(a, "[strings]\n4096 = \"a\"\n");
  Write(b, "[strings]\n4097 = \"b\"\n");
  Write(output, ReadAll(a) + ReadAll(b));
  EXPECT_EQ(Shell(Quoted(kCheck) + " --module " + Quoted(output) + " " + Quoted(a) + " " + Quoted(b) + " 2>/dev/null"),
            1);
}

}  // namespace
