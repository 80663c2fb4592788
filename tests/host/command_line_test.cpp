// kade as a person meets it on the command line: --help of every command,
// --version, the man page and the bash completion that the build makes from
// the same table, the exit statuses as the README lists them, and runs that
// cannot go on saying why in words.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kade_session.h"

namespace kadehost {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::HasSubstr;
using testing::StartsWith;

// The exit statuses of a help text: "N meaning" per status, the wrapped
// lines of a meaning joined.
std::vector<std::string> ExitStatusesOf(const std::string& help) {
  std::vector<std::string> rows;
  const std::size_t start = help.find("Exit status:\n");
  if (start == std::string::npos) return rows;
  for (const std::string& line : LinesOf(help.substr(start + 13))) {
    std::smatch m;
    if (std::regex_match(line, m, std::regex(R"(  (\d+) +(.*))"))) {
      rows.push_back(m[1].str() + " " + m[2].str());
    } else if (!rows.empty() && std::regex_match(line, m, std::regex(R"( {6}(.*))"))) {
      rows.back() += " " + m[1].str();
    }
  }
  return rows;
}

// The README's table between <!-- exit-statuses --> and its end, as "N meaning".
std::vector<std::string> ReadmeExitStatuses() {
  const std::string readme = ReadFile(kSource / "README.md");
  const std::size_t start = readme.find("<!-- exit-statuses -->");
  const std::size_t end = readme.find("<!-- /exit-statuses -->");
  std::vector<std::string> rows;
  if (start == std::string::npos || end == std::string::npos) return rows;
  for (const std::string& line : LinesOf(readme.substr(start, end - start))) {
    std::smatch m;
    if (std::regex_match(line, m, std::regex(R"(\| (\d+) \| (.*) \|)"))) rows.push_back(m[1].str() + " " + m[2].str());
  }
  return rows;
}

// What the man page says in plain text: roff's escapes of - and \ undone.
std::string ManText() {
  std::string page = ReadFile(kBuild / "share" / "kade.1");
  page = std::regex_replace(page, std::regex(R"(\\-)"), "-");
  page = std::regex_replace(page, std::regex(R"(\\e)"), "\\");
  return std::regex_replace(page, std::regex(R"(\\f[BIR])"), "");
}

class CommandLine : public testing::Test {
 protected:
  void SetUp() override {
    if (!KadeIsBuilt()) GTEST_SKIP();
  }
  Session session;
};

TEST_F(CommandLine, EveryCommandExplainsItselfAndTheManPageSaysTheSame) {
  const std::string man = ManText();
  ASSERT_FALSE(man.empty()) << "the build makes " << (kBuild / "share" / "kade.1");
  const std::vector<std::string> table = ReadmeExitStatuses();
  ASSERT_EQ(table.size(), 11u) << "the README lists every exit status from 0 to 10";
  struct Case {
    std::vector<std::string> arguments;
    const char* usage;
  };
  const Case cases[] = {
      {{"configure", "--help"}, "usage: kade configure MACHINE [OPTIONS]"},
      {{"configure", "/some/machine", "--mode", "batch", "-h"}, "usage: kade configure MACHINE [OPTIONS]"},
      {{"history", "--help"}, "usage: kade history MACHINE [--patch] [--json]"},
      {{"undo", "--help"}, "usage: kade undo MACHINE [N] [--force] [--dry-run] [--json]"},
      {{"resources", "--help"}, "usage: kade resources install MACHINE"},
      {{"resources", "install", "--help"}, "usage: kade resources install MACHINE"},
      {{"front-ends", "--help"}, "usage: kade front-ends"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments.back());
    const KadeOutcome help = session.Kade(c.arguments);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_THAT(help.out, StartsWith(c.usage));
    for (const std::string& line : LinesOf(help.out)) EXPECT_LE(line.size(), 79u) << line;
    EXPECT_EQ(ExitStatusesOf(help.out), table);
    // Every option of the command is in the man page.
    for (const std::string& line : LinesOf(help.out)) {
      std::smatch m;
      if (!std::regex_search(line, m, std::regex(R"(^  (-[-a-z0-9]+(, --[-a-z0-9]+)?))"))) continue;
      EXPECT_NE(man.find(".TP\n" + m[1].str()), std::string::npos) << line;
    }
    // And its synopsis.
    EXPECT_NE(man.find(std::string(c.usage).substr(7)), std::string::npos) << c.usage;
  }
  const KadeOutcome usage = session.Kade({"--help"});
  EXPECT_EQ(usage.status, 0);
  EXPECT_EQ(ExitStatusesOf(usage.out), table);
  EXPECT_NE(man.find(".SH EXIT STATUS"), std::string::npos);
  for (const std::string& row : table) {
    const std::string status = row.substr(0, row.find(' '));
    EXPECT_NE(man.find(".B " + status + "\n" + row.substr(status.size() + 1)), std::string::npos) << row;
  }
  // The first example of the man page uses what the package installs.
  EXPECT_NE(man.find("/usr/share/kade/examples/typical-run.script"), std::string::npos);
}

TEST_F(CommandLine, VersionIsPrintedAndInTheJsonReport) {
  const KadeOutcome version = session.Kade({"--version"});
  EXPECT_EQ(version.status, 0);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(version.out, m, std::regex(R"(kade (\d+\.\d+\.\d+)\n)"))) << version.out;
  const fs::path machine = session.Machine("sample-tcpip");
  const KadeOutcome run = session.Kade({"configure", machine.string(), "--mode", "batch", "--json"});
  EXPECT_EQ(json::parse(run.out)["version"], m[1].str());
  const KadeOutcome history = session.Kade({"history", machine.string(), "--json"});
  EXPECT_EQ(json::parse(history.out)["version"], m[1].str());
}

// The completion the build makes, as bash runs it for the words typed so
// far (the last one being completed).
std::string Completions(const std::string& words) {
  const fs::path script = kBuild / "share" / "kade.bash-completion";
  const std::string command = "bash -c '. /usr/share/bash-completion/bash_completion; . " + script.string() +
                              "; COMP_LINE=\"" + words + "\"; read -a COMP_WORDS <<< \"" + words + "\"; [[ \"" + words +
                              "\" == *\" \" ]] && COMP_WORDS+=(\"\"); " +
                              "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMP_POINT=${#COMP_LINE}; _kade; " +
                              "printf \"%s\\n\" \"${COMPREPLY[@]}\" | sort | tr \"\\n\" \" \"'";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

TEST_F(CommandLine, BashCompletesCommandsOptionsAndTheirValues) {
  if (!fs::exists("/usr/share/bash-completion/bash_completion")) {
    GTEST_FAIL() << "bash-completion is not installed (make test installs it)";
  }
  struct Case {
    const char* typed;
    const char* offered;
  };
  const Case cases[] = {
      {"kade h", "history "},
      {"kade ", "--help --version apply configure front-ends history inspect resources show undo "},
      {"kade configure m --mode ", "batch normal resume "},
      {"kade configure m --frontend t", "terminal "},
      {"kade configure m --on-handoff ", "resume stop "},
      {"kade configure m --dry", "--dry-run "},
      {"kade history m --", "--drive --help --json --patch "},
      {"kade undo m --f", "--force "},
      {"kade resources ", "install "},
  };
  for (const Case& c : cases) EXPECT_EQ(Completions(c.typed), c.offered) << c.typed;
}

// Each kind of failure its own status, and its reason in words.
TEST_F(CommandLine, RunsThatCannotGoOnSayWhyInWords) {
  const fs::path sample = session.Machine("sample");
  fs::remove(sample / "C/KADE/KADEHELP.HLP");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::vector<const char*> said;
  };
  const Case cases[] = {
      {"no user for the main dialog",
       {"configure", sample.string()},
       4,
       {"\"Socket Access Configuration\" (dialog 200) must be shown, but there is no user"}},
      {"batch without a TCP/IP product",
       {"configure", sample.string(), "--mode", "batch"},
       4,
       {"\"TCP/IP Settings\" (dialog 300) must be shown",
        "(no TCP/IP product is on the machine's PATH, so a batch run opens the TCP/IP settings)"}},
      {"a box that asks",
       {"configure", sample.string(), "--tcpip-expected", "1", "--script", session.File("ok.script").string()},
       3,
       {"script line 2: the script has no more steps, but the message box \"",
        "(text 4947) of \"Socket Access Configuration\" (dialog 200) waits"}},
      {"configure a folder that is no machine",
       {"configure", (sample / "C").string()},
       2,
       {"machine.toml: cannot be read: there is no such file, so", "is no machine folder"}},
      {"history of a folder that is no machine",
       {"history", (sample / "C").string()},
       2,
       {"is not a machine: it has no machine.toml"}},
  };
  std::ofstream(session.File("ok.script")) << "dialog 200\npress 1\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const KadeOutcome run = session.Kade(c.arguments);
    EXPECT_EQ(run.status, c.status) << run.err;
    for (const char* said : c.said) EXPECT_THAT(run.err, HasSubstr(said));
    // The JSON report carries every line kade said, the missing help
    // library's first.
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("--json");
    const KadeOutcome report = session.Kade(arguments);
    const json parsed = json::parse(report.out);
    ASSERT_TRUE(parsed["error"].is_object()) << report.out;
    const std::string message = parsed["error"]["message"];
    for (const std::string& line : LinesOf(report.err)) {
      EXPECT_THAT(message, HasSubstr(line.substr(line.rfind("kade: ", 0) == 0 ? 6 : 0)));
    }
    if (c.arguments[0] == "configure" && c.status != 2) {
      EXPECT_THAT(message, StartsWith("the install directory has no help library"));
    }
  }
}

// --drive C=N on every command that takes MACHINE: refused, before anything
// is opened, where it cannot mean anything (a machine folder, whose drives
// are its folders; an image whose description is stored beside it) and
// where its value is no letter and partition.
TEST_F(CommandLine, EveryCommandOnAMachineTakesDriveButOnlyForAnImageWhoseDrivesKadeFinds) {
  const fs::path folder = session.Machine("sample");
  fs::remove(folder / "C/KADE/KADEHELP.HLP");
  // A raw image by its signature, with a description stored beside it.
  const fs::path image = session.File("disk.raw");
  std::string sector(512, '\0');
  sector[510] = '\x55';
  sector[511] = '\xaa';
  std::ofstream(image, std::ios::binary) << sector;
  fs::create_directory(session.File("disk.raw.kade"));
  std::ofstream(session.File("disk.raw.kade/machine.toml")) << "boot = \"C\"\n[drives]\nC = { partition = 1 }\n";
  const std::string script = (kSource / "scripts/typical-run.script").string();
  const std::vector<std::vector<std::string>> commands = {
      {"configure", "MACHINE", "--script", script},
      {"history", "MACHINE"},
      {"undo", "MACHINE"},
      {"show", "MACHINE"},
      {"apply", "MACHINE", session.File("settings.toml").string()},
      {"resources", "install", "MACHINE"},
  };
  auto with = [](std::vector<std::string> command, const fs::path& machine, std::vector<std::string> more) {
    std::replace(command.begin(), command.end(), std::string("MACHINE"), machine.string());
    command.insert(command.end(), more.begin(), more.end());
    return command;
  };
  struct Case {
    const char* name;
    const fs::path* machine;
    std::vector<std::string> options;
    const char* said;
  };
  const Case cases[] = {
      {"a machine folder", &folder, {"--drive", "C=2"}, "is a machine folder, whose drives are its folders"},
      {"a stored description", &image, {"--drive=D=1"}, "disk.raw.kade/machine.toml gives the image's drives"},
      {"a letter before C", &image, {"--drive", "B=1"}, "--drive takes a letter from C and a partition number"},
      {"partition 0", &image, {"--drive", "C=0"}, "(not 'C=0')"},
      {"no number", &image, {"--drive", "C=x"}, "(not 'C=x')"},
      {"a letter twice", &image, {"--drive", "C=1", "--drive", "c=2"}, "each letter once (not 'c=2')"},
      {"no value", &image, {"--drive"}, "--drive needs a value"},
  };
  const std::string before = ReadFile(image);
  for (const auto& command : commands) {
    for (const Case& c : cases) {
      // The history of an image is read beside it, whatever its letters.
      if (command[0] == "history" && c.machine == &image && std::string(c.name) == "a stored description") continue;
      SCOPED_TRACE(command[0] + " on " + c.name);
      const KadeOutcome run = session.Kade(with(command, *c.machine, c.options));
      EXPECT_EQ(run.status, 2) << run.err;
      EXPECT_THAT(run.err, HasSubstr(c.said));
      EXPECT_EQ(LinesOf(run.err).size(), 1u) << run.err;
    }
  }
  EXPECT_FALSE(fs::exists(folder / "C/KADE/KADEHELP.HLP"));
  EXPECT_FALSE(fs::exists(folder / ".kade/history"));
  EXPECT_EQ(ReadFile(image), before);
}

// `make run` on a build that is up to date: one line of its own, then the
// run, none of the build's steps.
TEST_F(CommandLine, MakeRunSaysWhatItDoesInOneLineAndBuildsQuietly) {
  const fs::path out = session.File("make-run.out");
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY make --no-print-directory -C '" + kSource.string() +
                              "' run BUILD='" + kBuild.string() + "' < /dev/null > '" + out.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  const std::string said = ReadFile(out);
  ASSERT_EQ(status, 0) << said;
  const std::vector<std::string> lines = LinesOf(said);
  ASSERT_FALSE(lines.empty());
  EXPECT_THAT(lines[0], StartsWith("make run: building kade in " + kBuild.string() + " (quietly)"));
  for (const std::string& line : lines) {
    EXPECT_FALSE(std::regex_search(line, std::regex(R"(Built target|Building CXX|Scanning|^-- |^\[ *[0-9]+%\])")))
        << line;
  }
  EXPECT_THAT(said, HasSubstr("result=1 touched=1\n"));
  EXPECT_THAT(said, HasSubstr("Files written on "));
}

}  // namespace
}  // namespace kadehost
