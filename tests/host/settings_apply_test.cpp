// kade show and kade apply on the sample machines: apply makes the machine
// hold a document through the module's dialogs and nothing else; a second
// apply, or an apply of show's own output, writes nothing; a refused value
// or a bad document changes no byte; the dry run names the files the real
// apply changes and the plan replays as a script; one apply is one history
// entry that undo takes back; show changes nothing, not even a time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kade_session.h"
#include "platform/kernel/machine.h"

namespace {

namespace fs = std::filesystem;
using kadehost::MachineFiles;
using testing::HasSubstr;

constexpr const char* kDocument = R"(# two interfaces, a route, names and the NetBIOS tables
[sockets]
netbios = true
netbios-over-tcpip = true

[[interfaces]]
adapter = 0
address = "10.1.1.5"
netmask = "255.255.255.0"
broadcast = "10.1.1.255"
metric = 3
arp = true
snap = true

[[interfaces]]
adapter = 2
address = "10.2.1.5"
netmask = "255.255.0.0"
mtu = 576
enabled = false

[[routes]]
kind = "net"
destination = "10.3.0.0"
router = "10.1.1.1"
metric = 2

[names]
host-name = "host1"
domain = "example.com"
name-servers = ["10.0.0.2", "10.0.0.3"]

[[netbios.addresses]]
name-number = 3
name = "SERVER1"
ip-address = "10.1.1.9"
comment = "main office"

[[netbios.protocol-list]]
type = "host"
address = "10.1.1.20"
protocols = [{ family = "nb", address = "3.SERVER1" }, { family = "inet", address = "10.1.1.1" }]
)";

// The drive folders only: what the module writes.
MachineFiles DriveFiles(const fs::path& machine) {
  MachineFiles files;
  for (const auto& [path, bytes] : kadehost::FilesOf(machine))
    if (path.rfind(".kade", 0) != 0) files[path] = bytes;
  return files;
}

std::map<std::string, fs::file_time_type> Times(const fs::path& machine) {
  std::map<std::string, fs::file_time_type> times;
  for (const auto& entry : fs::recursive_directory_iterator(machine))
    times[entry.path().string()] = fs::last_write_time(entry.path());
  return times;
}

class SettingsApply : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kadehost::KadeIsBuilt()) GTEST_SKIP();
    machine = session.Machine("sample");
  }
  std::string Write(const std::string& name, const std::string& text) {
    const fs::path file = session.File(name);
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }
  kadehost::KadeOutcome Kade(const std::string& command, std::vector<std::string> rest = {}) {
    rest.insert(rest.begin(), {command, machine.string()});
    return session.Kade(rest);
  }
  nlohmann::json Shown() {
    kadehost::KadeOutcome show = Kade("show", {"--json"});
    EXPECT_EQ(show.status, 0) << show.err;
    return nlohmann::json::parse(show.out);
  }
  kadehost::Session session;
  fs::path machine;
};

TEST_F(SettingsApply, ShowGivesBackWhatApplySetAndASecondApplyWritesNothing) {
  const std::string document = Write("settings.toml", kDocument);
  kadehost::KadeOutcome applied = Kade("apply", {document});
  ASSERT_EQ(applied.status, 0) << applied.err;
  EXPECT_THAT(applied.out, HasSubstr("C:\\VORN\\BIN\\QELCONFG.INI"));

  const nlohmann::json shown = Shown();
  EXPECT_EQ(shown["sockets"]["netbios"], true);
  EXPECT_EQ(shown["sockets"]["netbios-over-tcpip"], true);
  ASSERT_EQ(shown["interfaces"].size(), 2u);
  EXPECT_EQ(shown["interfaces"][0]["address"], "10.1.1.5");
  EXPECT_EQ(shown["interfaces"][0]["broadcast"], "10.1.1.255");
  EXPECT_EQ(shown["interfaces"][0]["metric"], 3);
  EXPECT_EQ(shown["interfaces"][0]["arp"], true);
  EXPECT_EQ(shown["interfaces"][0]["snap"], true);
  EXPECT_EQ(shown["interfaces"][0]["bridge"], false);
  EXPECT_EQ(shown["interfaces"][1]["adapter"], 2);
  EXPECT_EQ(shown["interfaces"][1]["enabled"], false);
  EXPECT_EQ(shown["interfaces"][1]["address"], "10.2.1.5");
  EXPECT_EQ(shown["interfaces"][1]["mtu"], 576);
  EXPECT_EQ(shown["routes"],
            nlohmann::json::parse(R"([{"kind":"net","destination":"10.3.0.0","router":"10.1.1.1","metric":2}])"));
  EXPECT_EQ(shown["names"]["host-name"], "host1");
  EXPECT_EQ(shown["names"]["name-servers"], nlohmann::json::parse(R"(["10.0.0.2","10.0.0.3"])"));
  EXPECT_EQ(shown["netbios"]["addresses"][0]["comment"], "main office");
  EXPECT_EQ(shown["netbios"]["protocol-list"][0]["protocols"][1]["address"], "10.1.1.1");

  const MachineFiles once = kadehost::FilesOf(machine);
  kadehost::KadeOutcome again = Kade("apply", {document, "--json"});
  ASSERT_EQ(again.status, 0) << again.err;
  const nlohmann::json report = nlohmann::json::parse(again.out);
  EXPECT_EQ(report["changed"], false);
  EXPECT_TRUE(report["changes"].empty());
  EXPECT_EQ(kadehost::FilesOf(machine), once);  // .kade included: no history entry either
}

// show's own output, TOML and JSON, is a document the machine already holds.
TEST_F(SettingsApply, ApplyOfShowsOwnOutputChangesNothing) {
  // A machine configured by apply, and one with a TCP/IP product as it comes.
  ASSERT_EQ(Kade("apply", {Write("first.toml", kDocument)}).status, 0);
  const fs::path configured = machine;
  for (const fs::path& next : {configured, session.Machine("sample-tcpip")}) {
    machine = next;
    const std::string name = machine.filename().string();
    const MachineFiles before = kadehost::FilesOf(machine);
    kadehost::KadeOutcome toml = Kade("show");
    kadehost::KadeOutcome json = Kade("show", {"--json"});
    ASSERT_EQ(toml.status, 0);
    for (const std::string& document : {Write("shown.toml", toml.out), Write("shown.json", json.out)}) {
      kadehost::KadeOutcome applied = Kade("apply", {document});
      EXPECT_EQ(applied.status, 0) << name << " " << document << ": " << applied.err;
      EXPECT_THAT(applied.err, HasSubstr("holds these settings already"));
    }
    EXPECT_EQ(kadehost::FilesOf(machine), before) << name;
  }
}

struct RefusedValue {
  const char* name;
  const char* document;
  const char* message;  // kade: message N:
};

class SettingsApplyRefused : public SettingsApply, public testing::WithParamInterface<RefusedValue> {};

TEST_P(SettingsApplyRefused, EndsWithTheModulesMessageAndChangesNoByte) {
  // A machine that is configured already, so that a half-applied session would show.
  ASSERT_EQ(Kade("apply", {Write("first.toml", kDocument)}).status, 0);
  const MachineFiles before = kadehost::FilesOf(machine);
  kadehost::KadeOutcome refused = Kade("apply", {Write("refused.toml", GetParam().document)});
  EXPECT_EQ(refused.status, 8);
  EXPECT_THAT(refused.err, HasSubstr(std::string("kade: message ") + GetParam().message + ": "));
  EXPECT_THAT(refused.err, HasSubstr("nothing was changed"));
  EXPECT_EQ(kadehost::FilesOf(machine), before);
}

const RefusedValue kRefusedValues[] = {
    // The name servers come after the interfaces: they are not written either.
    {"bad_address", "[[interfaces]]\nadapter = 0\naddress = \"300.1.1.1\"\n[names]\nname-servers = [\"10.9.9.9\"]\n",
     "4894"},
    {"host_name_with_one_dot", "[names]\nhost-name = \"a.b\"\n", "4941"},
    {"fourth_name_server", "[names]\nname-servers = [\"10.0.0.1\", \"10.0.0.2\", \"10.0.0.3\", \"10.0.0.4\"]\n",
     "4944"},
    {"new_interface_without_address", "[[interfaces]]\nadapter = 3\nnetmask = \"255.0.0.0\"\n", "4913"},
    {"route_without_router", "[[routes]]\nkind = \"host\"\ndestination = \"10.4.4.4\"\n", "4901"},
    {"route_kind_in_capitals", "[[routes]]\nkind = \"Net\"\ndestination = \"10.4.0.0\"\nrouter = \"10.1.1.1\"\n",
     "4899"},
    {"address_still_in_the_protocol_list",
     "[[netbios.addresses]]\nname-number = 3\nname = \"SERVER1\"\nstate = \"absent\"\n", "4940"},
    {"unknown_netbios_name",
     "[[netbios.protocol-list]]\ntype = \"subnet\"\naddress = \"10.1.0.0\"\n"
     "protocols = [{ family = \"nb\", address = \"9.NOBODY\" }]\n",
     "4939"},
};

INSTANTIATE_TEST_SUITE_P(Table, SettingsApplyRefused, testing::ValuesIn(kRefusedValues),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsApply, ADocumentErrorIsReportedAtItsPlaceBeforeTheMachineIsTouched) {
  const MachineFiles before = kadehost::FilesOf(machine);
  const std::string document =
      Write("bad.toml", "[names]\nhost-name = \"h\"\n\n[[interfaces]]\nadapter = 0\nmtu = \"x\"\nspeed = 10\n");
  kadehost::KadeOutcome bad = Kade("apply", {document, "--json"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_THAT(bad.err, HasSubstr(document + ":7:1: unknown key \"speed\" in an interface"));
  const nlohmann::json report = nlohmann::json::parse(bad.out);
  EXPECT_EQ(report["changed"], false);
  EXPECT_EQ(report["errors"].size(), 1u);
  EXPECT_EQ(kadehost::FilesOf(machine), before);
}

// The dry run names exactly the files the real apply changes, and the plan
// is a script that makes a copy of the machine the same as apply makes it.
TEST_F(SettingsApply, DryRunAndPlanTellWhatApplyDoes) {
  const std::string document = Write("settings.toml", kDocument);
  const fs::path copy = session.Machine("sample");
  const MachineFiles before = kadehost::FilesOf(machine);

  kadehost::KadeOutcome dry = Kade("apply", {document, "--dry-run", "--json"});
  ASSERT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(kadehost::FilesOf(machine), before);
  kadehost::KadeOutcome plan = Kade("apply", {document, "--plan"});
  ASSERT_EQ(plan.status, 0) << plan.err;
  EXPECT_THAT(plan.out, testing::StartsWith("dialog 200\n"));
  EXPECT_EQ(kadehost::FilesOf(machine), before);

  kadehost::KadeOutcome applied = Kade("apply", {document, "--json"});
  ASSERT_EQ(applied.status, 0) << applied.err;
  auto paths = [](const std::string& report) {
    std::vector<std::string> paths;
    const nlohmann::json parsed = nlohmann::json::parse(report);
    for (const nlohmann::json& file : parsed["files"])
      paths.push_back(file["path"].get<std::string>() + " " + file["action"].get<std::string>());
    return paths;
  };
  const std::vector<std::string> realFiles = paths(applied.out);
  EXPECT_EQ(paths(dry.out), realFiles);
  EXPECT_FALSE(realFiles.empty());
  EXPECT_EQ(nlohmann::json::parse(applied.out)["changed"], true);

  kadehost::KadeOutcome replay = session.Kade({"configure", copy.string(), "--script", Write("plan.script", plan.out)});
  ASSERT_EQ(replay.status, 0) << replay.err;
  EXPECT_EQ(DriveFiles(copy), DriveFiles(machine));
}

TEST_F(SettingsApply, OneApplyIsOneHistoryEntryThatUndoTakesBack) {
  const MachineFiles before = DriveFiles(machine);
  ASSERT_EQ(Kade("apply", {Write("settings.toml", kDocument)}).status, 0);
  kadehost::KadeOutcome history = Kade("history", {"--json"});
  ASSERT_EQ(history.status, 0) << history.err;
  const nlohmann::json entries = nlohmann::json::parse(history.out)["entries"];
  ASSERT_EQ(entries.size(), 1u) << history.out;
  EXPECT_EQ(entries[0]["command"], "apply");
  kadehost::KadeOutcome undo = Kade("undo");
  ASSERT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(DriveFiles(machine), before);
}

TEST_F(SettingsApply, ShowChangesNothingAndReadsWhileAnotherRunHoldsTheMachine) {
  ASSERT_EQ(Kade("apply", {Write("settings.toml", kDocument)}).status, 0);
  const MachineFiles before = kadehost::FilesOf(machine);
  const auto times = Times(machine);
  // Another run holds the machine: this process, mounted for a run.
  ASSERT_EQ(kernel::MountMachine(machine), "");
  kadehost::KadeOutcome busy = Kade("apply", {Write("names.toml", "[names]\nhost-name = \"other\"\n")});
  const nlohmann::json shown = Shown();
  kernel::UnmountMachine();
  EXPECT_EQ(busy.status, 5) << busy.err;
  EXPECT_EQ(shown["names"]["host-name"], "host1");
  EXPECT_EQ(kadehost::FilesOf(machine), before);
  EXPECT_EQ(Times(machine), times);
}

TEST_F(SettingsApply, ShowSaysWhatTheModuleMakesOfAnInconsistentFile) {
  std::ofstream(machine / "C/VORN/BIN/QELCONFG.INI", std::ios::binary)
      << "[CONTROL]\r\n  Local_IPC      = YES\r\n  INET_Access    = YES\r\n";
  kadehost::KadeOutcome show = Kade("show");
  EXPECT_EQ(show.status, 0);
  EXPECT_THAT(show.out, HasSubstr("local = true"));
  EXPECT_THAT(show.err, HasSubstr("QELCONFG.INI is inconsistent"));
  // The main dialog refuses to go on with it: so does apply.
  kadehost::KadeOutcome apply = Kade("apply", {Write("names.toml", "[sockets]\nnetbios = true\n")});
  EXPECT_EQ(apply.status, 8);
  EXPECT_THAT(apply.err, HasSubstr("kade: message 4937: "));
}

}  // namespace

namespace {

// The README's example document: every key, applied to the sample machine,
// and then held.
TEST_F(SettingsApply, TheExampleDocumentAppliesAndThenHolds) {
  const std::string example = (kadehost::kSource / "examples/settings.toml").string();
  kadehost::KadeOutcome applied = Kade("apply", {example});
  ASSERT_EQ(applied.status, 0) << applied.err;
  const MachineFiles once = kadehost::FilesOf(machine);
  kadehost::KadeOutcome again = Kade("apply", {example});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(kadehost::FilesOf(machine), once);
  const nlohmann::json shown = Shown();
  EXPECT_EQ(shown["routes"].size(), 2u);  // the third was to be absent
  EXPECT_EQ(shown["netbios"]["protocol-list"].size(), 2u);
  EXPECT_EQ(shown["interfaces"][0]["icmp-redirects"], true);
}

}  // namespace

namespace {

// A double-byte code page: show writes the machine's characters in UTF-8,
// and apply reads them back into the same bytes.
TEST_F(SettingsApply, DoubleByteTextsGoThroughShowAndApplyUnchanged) {
  std::ofstream(machine / "machine.toml")
      << "boot = \"C\"\nos-major = 2\npath = 'C:\\OS2'\ncodepage = 932\ncountry = 81\n";
  std::ofstream(machine / "C/CONFIG.SYS", std::ios::binary) << "SET HOSTNAME=\x93\xFA\x96\x7B\r\n";
  const nlohmann::json shown = Shown();
  EXPECT_EQ(shown["names"]["host-name"], "\xE6\x97\xA5\xE6\x9C\xAC");  // 日本
  const MachineFiles before = kadehost::FilesOf(machine);
  kadehost::KadeOutcome again = Kade("apply", {Write("shown.json", shown.dump())});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(kadehost::FilesOf(machine), before);
  // A new name in the code page's characters reaches CONFIG.SYS as its bytes.
  kadehost::KadeOutcome renamed =
      Kade("apply", {Write("name.toml", "[names]\nhost-name = \"\xE6\x9D\xB1\xE4\xBA\xAC\"\n")});
  ASSERT_EQ(renamed.status, 0) << renamed.err;
  EXPECT_THAT(kadehost::ReadFile(machine / "C/CONFIG.SYS"), HasSubstr("SET HOSTNAME=\x93\x8C\x8B\x9E"));  // 東京
}

}  // namespace

namespace {

// The batch run shows only the TCP/IP hub: what it holds is played there and
// saved by the batch save; the main dialog's switches are out of its reach.
TEST_F(SettingsApply, BatchModePlaysTheTcpipHub) {
  const std::string tcpip = Write("tcpip.toml",
                                  "[[interfaces]]\nadapter = 0\naddress = \"10.1.1.5\"\nnetmask = \"255.255.255.0\"\n"
                                  "[names]\nhost-name = \"host1\"\n");
  kadehost::KadeOutcome plan = Kade("apply", {tcpip, "--mode", "batch", "--plan"});
  ASSERT_EQ(plan.status, 0) << plan.err;
  EXPECT_THAT(plan.out, testing::StartsWith("dialog 300\n"));
  ASSERT_EQ(Kade("apply", {tcpip, "--mode", "batch"}).status, 0);
  const nlohmann::json shown = Shown();
  EXPECT_EQ(shown["interfaces"][0]["address"], "10.1.1.5");
  EXPECT_EQ(shown["names"]["host-name"], "host1");
  EXPECT_EQ(Kade("apply", {tcpip, "--mode", "batch"}).status, 0);

  const MachineFiles before = kadehost::FilesOf(machine);
  kadehost::KadeOutcome netbios =
      Kade("apply", {Write("netbios.toml", "[sockets]\nnetbios = true\n"), "--mode", "batch"});
  EXPECT_EQ(netbios.status, 8);
  EXPECT_THAT(netbios.err, HasSubstr("does not keep sockets.netbios = true"));
  EXPECT_EQ(kadehost::FilesOf(machine), before);
}

}  // namespace
