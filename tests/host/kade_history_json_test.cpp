// kade history --json and kade undo --json: the reports hold the fields the
// README's tables list and tell what each save and each undo changed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "json_fields_check.h"
#include "kade_session.h"

namespace kadehost {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::HasSubstr;

// Saves a configuration on a sample machine through real kade runs, then asks for the history or
// an undo as JSON and holds the answer against the bytes of QELCONFG.INI. SetUp supplies the
// machine, Save changes it, Qelconfg takes snapshots of the file and Report runs a command and
// parses what it prints. The order of calls matters: a snapshot has to be taken before the next
// save replaces the file, and the numbers given to undo count the saves from 1.
class KadeHistoryJson : public testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so machine stays an empty path and the test body does not
    // run.
    if (!KadeIsBuilt()) GTEST_SKIP();
    machine = session.Machine("sample");
  }

  // A typical run with adapter 0 at address.
  void Save(const std::string& address) {
    std::string script = ReadFile(kSource / "scripts/typical-run.script");
    script.replace(script.find("10.1.1.5"), 8, address);
    const fs::path file = session.File("script-" + address);
    // The unnamed stream closes at the end of this statement, so the script is complete on disk
    // before kade reads it.
    std::ofstream(file) << script;
    const KadeOutcome run = session.Kade({"configure", machine.string(), "--script", file.string()});
    ASSERT_EQ(run.status, 0) << run.err;
  }

  // Runs kade and returns its parsed report, after checking the exit status twice: as the process
  // returned it and as the report states it. The -1 stands in for a missing field and matches no
  // status expected here.
  json Report(const std::vector<std::string>& arguments, int status) {
    const KadeOutcome run = session.Kade(arguments);
    EXPECT_EQ(run.status, status) << run.err;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    json report = json::parse(run.out, nullptr, false);
    EXPECT_FALSE(report.is_discarded()) << run.out;
    EXPECT_EQ(report.value("exit_status", -1), status);
    return report;
  }

  std::string Qelconfg() { return ReadFile(machine / "C/VORN/BIN/QELCONFG.INI"); }

  Session session;
  fs::path machine;
};

TEST_F(KadeHistoryJson, HistoryListsEverySaveNewestFirst) {
  Save("10.1.1.5");
  const std::string first = Qelconfg();
  Save("10.1.1.6");
  for (const bool patch : {false, true}) {
    SCOPED_TRACE(patch ? "--patch" : "no --patch");
    std::vector<std::string> arguments = {"history", machine.string(), "--json"};
    if (patch) arguments.push_back("--patch");
    const json report = Report(arguments, 0);
    ExpectDocumented(report, "json-history-fields");
    // An assertion that stops the test, because indexing a const json array past its end is
    // undefined.
    ASSERT_EQ(report["entries"].size(), 2u);
    EXPECT_EQ(report["entries"][0]["number"], 2);
    EXPECT_EQ(report["entries"][1]["number"], 1);
    EXPECT_EQ(report["entries"][0]["result"], 1);
    EXPECT_THAT(report["entries"][0]["time"].get<std::string>(), testing::MatchesRegex("....-..-..T..:..:..Z"));
    // The second save changed QELCONFG.INI from the first save's bytes.
    bool found = false;
    for (const json& file : report["entries"][0]["files"]) {
      if (file["path"] != "C:\\VORN\\BIN\\QELCONFG.INI") continue;
      found = true;
      EXPECT_EQ(file["action"], "changed");
      EXPECT_EQ(file["before"]["size"], first.size());
      EXPECT_EQ(file["after"]["size"], Qelconfg().size());
      // The flag is itself the expected value: a diff text with --patch, something other than a
      // string without it.
      EXPECT_EQ(file["diff"].is_string(), patch);
      if (patch) {
        EXPECT_THAT(file["diff"].get<std::string>(), HasSubstr("10.1.1.6"));
      }
    }
    // Without this check, a report that leaves the file out would pass, as the loop would compare
    // nothing.
    EXPECT_TRUE(found);
  }
}

TEST_F(KadeHistoryJson, UndoReportsWhatItPutBackOrWhyNot) {
  Save("10.1.1.5");
  const std::string first = Qelconfg();
  Save("10.1.1.6");
  const std::string second = Qelconfg();

  // A dry run: the diff of what undo would put back, nothing written.
  const json preview = Report({"undo", machine.string(), "--dry-run", "--json"}, 0);
  ExpectDocumented(preview, "json-fields");
  EXPECT_EQ(preview["command"], "undo");
  EXPECT_EQ(preview["dry_run"], true);
  EXPECT_EQ(preview["changed"], true);
  ASSERT_FALSE(preview["files"].empty());
  EXPECT_TRUE(preview["files"][0]["diff"].is_string());
  EXPECT_EQ(Qelconfg(), second);

  // Without a number, undo takes back the latest save, so the file returns to the bytes of the
  // first one.
  const json undo = Report({"undo", machine.string(), "--json"}, 0);
  ExpectDocumented(undo, "json-fields");
  EXPECT_EQ(undo["dry_run"], false);
  EXPECT_EQ(undo["error"], nullptr);
  EXPECT_EQ(Qelconfg(), first);
  bool found = false;
  for (const json& file : undo["files"])
    if (file["path"] == "C:\\VORN\\BIN\\QELCONFG.INI") {
      found = true;
      EXPECT_EQ(file["after"]["size"], first.size());
      EXPECT_EQ(file["diff"], nullptr);
    }
  EXPECT_TRUE(found);

  // Another program edits the file: undo of the first save refuses, naming it.
  std::ofstream(machine / "C/VORN/BIN/QELCONFG.INI", std::ios::binary | std::ios::app) << "; edited\r\n";
  // Save 2 is already undone, so the file held exactly what save 1 wrote until the line was
  // appended. Undoing save 1 now would lose that edit, hence status 7 and an empty list of files.
  const json refused = Report({"undo", machine.string(), "1", "--json"}, 7);
  ExpectDocumented(refused, "json-fields");
  EXPECT_THAT(refused["error"]["message"].get<std::string>(), HasSubstr("C:\\VORN\\BIN\\QELCONFG.INI"));
  EXPECT_EQ(refused["files"], json::array());
  EXPECT_EQ(refused["changed"], false);

  const json missing = Report({"undo", machine.string(), "99", "--json"}, 2);
  ExpectDocumented(missing, "json-fields");
  EXPECT_THAT(missing["error"]["message"].get<std::string>(), HasSubstr("no save 99"));
}

TEST_F(KadeHistoryJson, HistoryOfNoMachineIsAnError) {
  const json report = Report({"history", session.File("nowhere").string(), "--json"}, 2);
  ExpectDocumented(report, "json-history-fields");
  EXPECT_EQ(report["entries"], json::array());
  EXPECT_THAT(report["error"]["message"].get<std::string>(), HasSubstr("not a directory"));
}

}  // namespace
}  // namespace kadehost
