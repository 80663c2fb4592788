// kade configure --json: the report of every kind of run holds exactly the
// fields the README's table lists, with their types, and tells the truth
// about the files the run wrote.
#include <openssl/evp.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "json_fields_check.h"
#include "kade_session.h"

namespace kadehost {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::HasSubstr;

// Runs kade configure on sample machines and holds its JSON report against evidence gathered apart
// from it: the exit status of the process and the machine's files as read from disk. Run starts
// kade and parses the report, while Script writes the steps that answer its dialogs. The three
// free functions bring hashes, contents and paths into a form in which report and disk can be
// compared. Where a test compares old contents, it has to read them before the run that replaces
// them.
std::string Sha256(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  std::string hex;
  // Two hex digits and the terminating null that snprintf adds; the byte 10 becomes "0a", keeping
  // its leading zero.
  char byte[3];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(byte, sizeof byte, "%02x", digest[i]);
    hex += byte;
  }
  return hex;
}

// Decodes the contents a report carries. EVP_DecodeBlock gives three bytes for every four
// characters and counts those that padding stands for, so they are cut off afterwards: "TQ=="
// decodes to length 3, has 2 padding signs and leaves the single byte "M".
std::string FromBase64(const std::string& text) {
  std::string bytes(text.size(), '\0');
  const int length =
      EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                      reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  // This has to come before the cast below, which would turn a negative length into a huge size.
  // The returned text makes the caller's comparison fail with a readable value.
  if (length < 0) return "<not base64>";
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') ++padding;
  if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
  bytes.resize(static_cast<std::size_t>(length) - padding);
  return bytes;
}

// "C/VORN/BIN/X" as kade names it: "C:\VORN\BIN\X".
std::string DosPath(const std::string& relative) {
  std::string path = relative.substr(0, 1) + ":";
  for (char c : relative.substr(1)) path += c == '/' ? '\\' : c;
  return path;
}

// GoogleTest builds a new fixture for each test, so every test has its own Session and its script
// numbers start at 0 again.
class KadeJson : public testing::Test {
 protected:
  void SetUp() override {
    if (!KadeIsBuilt()) GTEST_SKIP();
  }

  // Runs kade and returns the parsed report. The status in the report is compared with the one the
  // process returned, not with a fixed value, so the helper serves successful and refused runs
  // alike; a caller that expects a certain status checks it itself. Pass outcome to see standard
  // error too.
  json Run(const std::vector<std::string>& arguments, KadeOutcome* outcome = nullptr) {
    KadeOutcome run = session.Kade(arguments);
    if (outcome) *outcome = run;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << "not one line:\n" << run.out;
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
    // reports along with the text.
    json report = json::parse(run.out, nullptr, false);
    EXPECT_FALSE(report.is_discarded()) << run.out;
    EXPECT_EQ(report.value("exit_status", -1), run.status);
    return report;
  }

  fs::path Script(const std::string& text) {
    // The counter gives each script a file of its own, so a table of cases can hold several at
    // once without one replacing another.
    fs::path file = session.File("script-" + std::to_string(scripts_++));
    std::ofstream(file) << text;
    return file;
  }

  Session session;
  unsigned scripts_ = 0;
};

TEST_F(KadeJson, SaveReportsCallsMessagesAndEveryFileWritten) {
  const fs::path machine = session.Machine("sample");
  // Taken before the run: later this tells created files from changed ones and supplies the old
  // bytes.
  const MachineFiles before = FilesOf(machine);
  const std::string script = (kSource / "scripts/typical-run.script").string();
  const json report = Run({"configure", machine.string(), "--script", script, "--json"});
  const MachineFiles after = FilesOf(machine);
  ExpectDocumented(report, "json-fields");

  // Both sides are parsed JSON, so the order of the fields within a call does not matter, but a
  // missing or additional field fails.
  EXPECT_EQ(report["calls"],
            json::parse(R"([{"mode":0,"result":1,"touched":1,"handoff":null,"start_up_failed":false}])"));
  ASSERT_EQ(report["messages"].size(), 1u);
  EXPECT_EQ(report["messages"][0]["text_id"], 4880);
  EXPECT_EQ(report["messages"][0]["dialog"], 100);
  EXPECT_EQ(report["messages"][0]["answer"], "ok");
  // The script answered this box. ABoxKadeAnsweredIsMarked covers the opposite value.
  EXPECT_EQ(report["messages"][0]["answered_by_kade"], false);
  EXPECT_EQ(report["messages"][0]["icon"], "warning");
  EXPECT_THAT(report["messages"][0]["text"].get<std::string>(), HasSubstr("stored"));
  EXPECT_EQ(report["error"], nullptr);
  EXPECT_EQ(report["changed"], true);

  // Exactly the files whose bytes changed, with their real sizes, hashes and bytes.
  std::vector<std::string> reported;
  for (const json& file : report["files"]) reported.push_back(file["path"]);
  std::vector<std::string> written;
  for (const std::string& path : WrittenFiles(before, after)) written.push_back(DosPath(path));
  // Comparing the whole lists catches both a written file the report omits and a reported file
  // that did not change. The order is left open.
  EXPECT_THAT(reported, testing::UnorderedElementsAreArray(written));
  for (const json& file : report["files"]) {
    SCOPED_TRACE(file["path"].get<std::string>());
    std::string relative = file["path"].get<std::string>();
    // Undoes DosPath to get the key used in the snapshots: "C:\VORN\BIN\X" loses its colon here,
    // and the next line turns the backslashes into slashes, giving "C/VORN/BIN/X".
    relative = relative.substr(0, 1) + relative.substr(2);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const bool existed = before.count(relative) == 1;
    EXPECT_EQ(file["action"], existed ? "changed" : "created");
    // at() throws for a path missing from the snapshot, so a report naming a file that is not on
    // the machine fails the test.
    const std::string& now = after.at(relative);
    EXPECT_EQ(file["after"]["size"], now.size());
    EXPECT_EQ(file["after"]["sha256"], Sha256(now));
    EXPECT_EQ(FromBase64(file["after"]["base64"]), now);
    if (existed) {
      EXPECT_EQ(file["before"]["sha256"], Sha256(before.at(relative)));
      EXPECT_EQ(FromBase64(file["before"]["base64"]), before.at(relative));
    } else {
      // A file that did not exist has null as its former state, not an object with size 0.
      EXPECT_EQ(file["before"], nullptr);
    }
    EXPECT_EQ(file["diff"], nullptr);
  }

  // The same run again writes the same bytes: nothing changed.
  const json again = Run({"configure", machine.string(), "--script", script, "--json"});
  EXPECT_EQ(again["changed"], false);
  EXPECT_EQ(again["files"], json::array());
}

// A file rewritten with other bytes of the same length is a change all the
// same: one letter of QELSTART.CMD changed case by hand, and the batch save
// writes it back.
TEST_F(KadeJson, ASameLengthChangeIsReported) {
  const fs::path machine = session.Machine("sample-tcpip");
  // A first save brings the start-up file to the state batch mode writes. The second run then has
  // only the edited letter to put right, which is why exactly one file is expected below.
  ASSERT_EQ(Run({"configure", machine.string(), "--mode", "batch", "--json"})["exit_status"], 0);
  const fs::path startFile = machine / "C/VORN/BIN/QELSTART.CMD";
  const std::string saved = ReadFile(startFile);
  std::string edited = saved;
  const std::size_t letter = edited.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  ASSERT_NE(letter, std::string::npos) << saved;
  // Moves the letter to lower case by its distance from 'A': 'Q' is 81, and 81 - 65 + 97 gives
  // 113, which is 'q'. The length stays the same, so a comparison of sizes alone would miss the
  // change.
  edited[letter] = static_cast<char>(edited[letter] - 'A' + 'a');
  // Binary mode keeps the line ends as they were read, so that the letter is the only difference.
  std::ofstream(startFile, std::ios::binary | std::ios::trunc) << edited;

  const json report = Run({"configure", machine.string(), "--mode", "batch", "--json"});
  // Shows that the run really restored the file before the report's account of it is judged.
  ASSERT_EQ(ReadFile(startFile), saved);
  EXPECT_EQ(report["changed"], true);
  ASSERT_EQ(report["files"].size(), 1u) << report["files"];
  EXPECT_EQ(report["files"][0]["path"], "C:\\VORN\\BIN\\QELSTART.CMD");
  EXPECT_EQ(report["files"][0]["action"], "changed");
  EXPECT_EQ(FromBase64(report["files"][0]["before"]["base64"]), edited);
  EXPECT_EQ(report["files"][0]["after"]["size"], saved.size());
}

// A drive that is a FAT partition of a disk image, whose driver shows the
// names in lower case: the report, the dry run's and the history spell them
// as FAT keeps them, as a machine folder does.
TEST_F(KadeJson, AFatDrivesPathsAreToldInUpperCase) {
  const fs::path machine = session.Machine("sample");
  // These renames imitate the driver's lower-case names on an ordinary folder. The expected paths
  // below stay in upper case.
  fs::rename(machine / "C/STARTUP.CMD", machine / "C/startup.cmd");
  fs::rename(machine / "C/VORN", machine / "C/vorn");
  // The path value is in single quotes because TOML takes backslashes there literally; in double
  // quotes they would start escapes.
  std::ofstream(machine / "machine.toml")
      << "boot = \"C\"\npath = 'C:\\OS2;C:\\KADE'\n[drives]\nC = { partition = 1, format = \"fat\" }\n";
  const std::string script = (kSource / "scripts/typical-run.script").string();
  const std::vector<std::string> wanted = {"C:\\KADE\\PROTOCOL.INI", "C:\\STARTUP.CMD", "C:\\VORN\\BIN\\QELCONFG.INI",
                                           "C:\\VORN\\BIN\\QELSTART.CMD", "C:\\VORN\\BIN\\SETUP.CMD"};
  // The dry run has to come first. It writes nothing, so the real run still finds the same five
  // files to report; the other way round, the dry run would find them already written.
  for (const char* run : {"--dry-run", "--json"}) {
    SCOPED_TRACE(run);
    std::vector<std::string> arguments = {"configure", machine.string(), "--script", script, "--json"};
    // "--json" is in the list already and here only labels the real run, so just "--dry-run" is
    // added.
    if (std::string(run) == "--dry-run") arguments.push_back(run);
    std::vector<std::string> reported;
    const json report = Run(arguments);
    EXPECT_EQ(report["error"], nullptr);
    for (const json& file : report["files"]) reported.push_back(file["path"]);
    EXPECT_THAT(reported, testing::UnorderedElementsAreArray(wanted));
  }
  const KadeOutcome history = session.Kade({"history", machine.string(), "--json"});
  // dump() gives the path in quotes with its backslashes doubled, just as it stands in the raw
  // JSON output, so the search needs no parsing.
  for (const std::string& path : wanted) EXPECT_THAT(history.out, HasSubstr(json(path).dump())) << history.out;
}

TEST_F(KadeJson, AHandOffIsReportedWithItsCall) {
  const fs::path machine = session.Machine("sample");
  const json report =
      Run({"configure", machine.string(), "--json", "--on-handoff", "resume", "--script",
           Script("dialog 200\nclick 216\npress 208\nclick 210\npress 208\ndialog 200\npress 2\n").string()});
  ExpectDocumented(report, "json-fields");
  // With "resume", the hand-off leads to a second call, in mode 2. The first call ends with 208
  // and names the hand-off; the script's last two steps answer the dialog of the second, whose
  // result 2 comes from "press 2".
  EXPECT_EQ(report["calls"], json::parse(R"([{"mode":0,"result":208,"touched":1,"handoff":4102,"start_up_failed":false},
                                              {"mode":2,"result":2,"touched":0,"handoff":null,"start_up_failed":false}])"));
}

// Without a user, kade answers a box that only tells, and says so.
TEST_F(KadeJson, ABoxKadeAnsweredIsMarked) {
  const fs::path machine = session.Machine("sample-tcpip");
  std::string config = ReadFile(kSource / "tests/host/fixtures/field-files/QELCONFG.INI");
  // A Plist name with "&" cannot go into QELSTART.CMD: an error box.
  config.replace(config.rfind("3.SERVER1"), 9, "3.A&B");
  std::ofstream(machine / "C/VORN/BIN/QELCONFG.INI", std::ios::binary) << config;
  const json report = Run({"configure", machine.string(), "--mode", "batch", "--json"});
  ExpectDocumented(report, "json-fields");
  ASSERT_EQ(report["messages"].size(), 1u);
  const json& box = report["messages"][0];
  EXPECT_EQ(box["text_id"], 4974);
  EXPECT_EQ(box["icon"], "error");
  EXPECT_EQ(box["answer"], "ok");
  EXPECT_EQ(box["answered_by_kade"], true);
  // The error box alone does not fail the run: kade answers it, goes on and still writes files, as
  // the next check shows.
  EXPECT_EQ(report["exit_status"], 0);
  EXPECT_EQ(report["changed"], true);
}

// Runs that end with kade's own error: the report says why and what was
// done before.
TEST_F(KadeJson, RefusedRunsCarryKadesError) {
  const fs::path machine = session.Machine("sample");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"no user for a dialog", {"configure", machine.string()}, 4, "there is no user"},
      {"script does not match",
       {"configure", machine.string(), "--script", Script("dialog 300\n").string()},
       3,
       "script line 1"},
      {"no machine", {"configure", session.File("nowhere").string()}, 2, ""},
      {"bad option", {"configure", machine.string(), "--mode", "sideways"}, 2, "--mode needs"},
      {"no machine given", {"configure"}, 2, "needs a MACHINE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("--json");
    KadeOutcome run;
    const json report = Run(arguments, &run);
    ExpectDocumented(report, "json-fields");
    // Run has only shown that report and process agree; this pins the status to the one this kind
    // of error calls for.
    EXPECT_EQ(run.status, c.status);
    ASSERT_TRUE(report["error"].is_object());
    EXPECT_THAT(report["error"]["message"].get<std::string>(), HasSubstr(c.message));
    // The message in the report has to appear word for word on standard error as well, so both
    // readers learn the same reason.
    EXPECT_THAT(run.err, HasSubstr(report["error"]["message"].get<std::string>()));
    EXPECT_EQ(report["files"], json::array());
  }
}

// A start-up failure changes nothing and is told apart from Cancel, which
// returns the same 2 in an interactive mode.
TEST_F(KadeJson, StartUpFailureIsToldApartFromCancel) {
  // The field call holds the one expected entry of "calls" as JSON text. There, start_up_failed
  // separates a failure from Cancel when both return 2, and touched is null where the module
  // refused the directory, but 0 where resources were missing or the user cancelled.
  struct Case {
    const char* name;
    bool resources;
    std::vector<std::string> options;
    const char* call;
  };
  // "C:\VORN\ABCDEFGHIJKL" has 20 characters, 8 up to the second backslash and 12 after it, one
  // more than the 19 the module takes.
  const Case cases[] = {
      {"no resource files", false, {}, R"({"mode":0,"result":2,"touched":0,"handoff":null,"start_up_failed":true})"},
      // The module refuses a directory longer than it holds.
      {"product directory too long, batch",
       true,
       {"--mode", "batch", "--product-dir", "C:\\VORN\\ABCDEFGHIJKL"},
       R"({"mode":1,"result":1,"touched":null,"handoff":null,"start_up_failed":true})"},
      {"product directory too long",
       true,
       {"--product-dir", "C:\\VORN\\ABCDEFGHIJKL"},
       R"({"mode":0,"result":2,"touched":null,"handoff":null,"start_up_failed":true})"},
      {"Cancel",
       true,
       {"--script", "CANCEL"},
       R"({"mode":0,"result":2,"touched":0,"handoff":null,"start_up_failed":false})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case asks for the machine anew, since the first one deletes resource files the later
    // ones need.
    const fs::path machine = session.Machine("sample");
    if (!c.resources) {
      fs::remove(machine / "C/KADE/DLL/FENUMRES.DLL");
      fs::remove(machine / "C/KADE/KADEHELP.HLP");
    }
    std::vector<std::string> arguments = {"configure", machine.string(), "--json"};
    // "CANCEL" is not an option of kade but a placeholder for the path of a script that answers
    // the main dialog with 2.
    for (const std::string& option : c.options)
      arguments.push_back(option == "CANCEL" ? Script("dialog 200\npress 2\n").string() : option);
    const json report = Run(arguments);
    ExpectDocumented(report, "json-fields");
    EXPECT_EQ(report["calls"], json::array({json::parse(c.call)}));
    EXPECT_EQ(report["changed"], false);
    EXPECT_EQ(report["files"], json::array());
  }
}

}  // namespace
}  // namespace kadehost
