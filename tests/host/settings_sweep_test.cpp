// The seeded sweep of `kade apply`: random settings documents, drawn from
// the random sessions' dictionary (good, bad, overlong and double-byte
// values), applied to every start state those sessions use. For each:
// - apply ends done (0), with a document error (2) or with a refused value
//   (8), nothing else; after 2 or 8 not a byte of the drives changed;
// - the dry run names exactly the files the real apply changes;
// - after a successful apply, show gives back every key the document set,
//   and an apply of show's own output changes nothing.
// A document whose sweep breaks a rule is kept (document, start machine,
// what broke) in $KADE_KEEP_SWEEP or the build's settings-sweep folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/report/code_page_text.h"
#include "host/settings/apply_command.h"
#include "host/settings/settings_changes.h"
#include "host/settings/settings_document.h"
#include "host/settings/show_command.h"
#include "platform/kernel/machine.h"
#include "sessions/random_user.h"
#include "sessions/start_machines.h"
#include "support/sample_workspace.h"
#include "support/temp_machine.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Draw turns a seed into a run of choices, RandomDocument spends them on a JSON document, and the
// test applies that document to two machines prepared alike, one for the dry run and one for the
// real apply. DriveFiles takes the snapshots that show what changed, and broken rules gather as
// lines of text, so one document can report several. The mounted machine is shared state: the test
// mounts it around drawing texts and parsing documents, and unmounts it before it runs apply.
constexpr int kShards = 10;
// Shard p covers seeds p * 100 to p * 100 + 99, so the ten shards sweep seeds 0 to 999 without
// overlap.
constexpr int kDocumentsPerShard = 100;

// Every choice comes from the one seeded sequence, so a seed gives the same document only while
// the calls keep their order. A draw added or moved changes what follows it.
class Draw {
 public:
  explicit Draw(std::uint32_t seed) : choices_(seed) {}
  unsigned Pick(unsigned count) { return choices_.Pick(count); }
  bool Often() { return Pick(3) != 0; }
  bool Sometimes() { return Pick(3) == 0; }
  // A text for a field that takes limit characters: half fit it, half are
  // anything of the dictionary, in UTF-8 as the machine's code page reads them.
  std::string Text(int limit) {
    const auto& fitting = sessions::FittingTexts(limit);
    const std::string& bytes =
        Pick(2) == 0 ? fitting[Pick(static_cast<unsigned>(fitting.size()))]
                     : sessions::TextDictionary()[Pick(static_cast<unsigned>(sessions::TextDictionary().size()))];
    // The conversion follows the code page of the mounted machine, so texts must be drawn between
    // mount and unmount.
    return host::MachineTextToUtf8(bytes);
  }
  long Number() {
    return sessions::NumberDictionary()[Pick(static_cast<unsigned>(sessions::NumberDictionary().size()))];
  }
  json Word(std::initializer_list<const char*> words) {
    // One draw in eight gives a dictionary text in place of a listed word, so that unknown words
    // are tried too.
    if (Pick(8) == 0) return Text(9);
    std::vector<const char*> list(words);
    return list[Pick(static_cast<unsigned>(list.size()))];
  }

 private:
  sessions::SeededChoices choices_;
};

// Each section is drawn on its own and may be missing or empty; a document with no section at all
// is possible.
json RandomDocument(Draw& d) {
  json doc = json::object();
  if (d.Sometimes()) {
    json sockets = json::object();
    for (const char* key : {"tcpip", "netbios", "netbios-over-tcpip"})
      if (d.Often()) sockets[key] = d.Pick(2) == 0;
    if (d.Pick(10) == 0) sockets["local"] = d.Pick(4) != 0;
    doc["sockets"] = sockets;
  }
  if (d.Often()) {
    json interfaces = json::array();
    // Pick is called once, for the start value, which gives zero to two entries. Nothing keeps two
    // entries from naming the same adapter.
    for (unsigned n = d.Pick(3); n > 0; --n) {
      // Mostly adapters 0 to 3; one time in twelve it is 4, one past them.
      json e = {{"adapter", d.Pick(12) == 0 ? 4 : static_cast<int>(d.Pick(4))}};
      if (d.Sometimes()) e["enabled"] = d.Pick(3) != 0;
      for (const char* key : {"address", "netmask", "broadcast", "destination"})
        if (d.Often()) e[key] = d.Text(20);
      // One mtu in three is a JSON string instead of a number. Both arms are wrapped in json
      // because the conditional needs a common type.
      if (d.Sometimes()) e["mtu"] = d.Pick(3) == 0 ? json(d.Text(4)) : json(d.Number());
      if (d.Sometimes()) e["metric"] = d.Number();
      for (const char* key :
           {"bridge", "snap", "trailers", "ieee-802-3", "icmp-redirects", "canonical", "arp", "all-routes"})
        if (d.Pick(4) == 0) e[key] = d.Pick(2) == 0;
      interfaces.push_back(e);
    }
    doc["interfaces"] = interfaces;
  }
  if (d.Sometimes()) {
    json routes = json::array();
    for (unsigned n = d.Pick(3); n > 0; --n) {
      json r = {{"kind", d.Word({"default", "net", "host", "subnet"})}};
      // A default route gets a destination only one time in ten. For other kinds the || stops
      // early and Pick(10) is not drawn.
      if (r["kind"] != "default" || d.Pick(10) == 0) r["destination"] = d.Text(20);
      if (d.Often()) r["router"] = d.Text(20);
      if (d.Sometimes()) r["metric"] = d.Number();
      if (d.Pick(4) == 0) r["state"] = "absent";
      routes.push_back(r);
    }
    doc["routes"] = routes;
  }
  if (d.Often()) {
    json names = json::object();
    if (d.Often()) names["host-name"] = d.Text(64);
    // The limit is so high that in effect length rules out no text.
    if (d.Sometimes()) names["domain"] = d.Text(1 << 30);
    if (d.Sometimes()) {
      json servers = json::array();
      for (unsigned n = d.Pick(5); n > 0; --n) servers.push_back(d.Text(20));
      names["name-servers"] = servers;
    }
    doc["names"] = names;
  }
  if (d.Sometimes()) {
    json netbios = json::object();
    json addresses = json::array();
    for (unsigned n = d.Pick(3); n > 0; --n) {
      // The braces evaluate left to right, so the number is always drawn before the name and the
      // seed's sequence stays fixed. Five times in six the number lies in 0 to 15.
      json a = {{"name-number", d.Pick(6) == 0 ? d.Number() : static_cast<long>(d.Pick(16))}, {"name", d.Text(16)}};
      for (const char* key : {"ip-address", "ip-broadcast", "subnet-mask"})
        if (d.Often()) a[key] = d.Text(20);
      if (d.Sometimes()) a["broadcast-name"] = d.Text(16);
      if (d.Sometimes()) a["comment"] = d.Text(64);
      if (d.Pick(4) == 0) a["state"] = "absent";
      addresses.push_back(a);
    }
    netbios["addresses"] = addresses;
    json list = json::array();
    for (unsigned n = d.Pick(3); n > 0; --n) {
      json p = {{"type", d.Word({"default", "network", "subnet", "host"})}};
      if (p["type"] != "default") p["address"] = d.Text(20);
      if (d.Often()) {
        json protocols = json::array();
        for (unsigned k = d.Pick(3); k > 0; --k)
          protocols.push_back({{"family", d.Word({"nb", "inet"})}, {"address", d.Text(32)}});
        p["protocols"] = protocols;
      }
      if (d.Pick(4) == 0) p["state"] = "absent";
      list.push_back(p);
    }
    netbios["protocol-list"] = list;
    doc["netbios"] = netbios;
  }
  return doc;
}

// The drive folders of a machine: what the module writes.
std::map<std::string, std::string> DriveFiles(const fs::path& machine) {
  std::map<std::string, std::string> files;
  // rfind from position 0 is a test for a prefix: .kade/x is left out, while C/.kade/x would be
  // kept.
  for (const auto& [path, bytes] : kadetest::FilesBelow(machine))
    if (path.rfind(".kade", 0) != 0) files[path] = bytes;
  return files;
}

// A status of -1 means that the arguments were refused and RunApply never ran; report is then null
// and err holds the reason.
struct Applied {
  int status = -1;
  json report;
  std::string err;
};

Applied Apply(const fs::path& machine, const fs::path& document, std::vector<std::string> extra = {}) {
  std::vector<std::string> arguments = {machine.string(), document.string(), "--json"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  std::string error;
  std::optional<host::settings::ApplyOptions> options = host::settings::ParseApplyCommand(arguments, &error);
  Applied applied;
  if (!options) {
    applied.err = error;
    return applied;
  }
  std::ostringstream out, err;
  applied.status = host::settings::RunApply(*options, out, err);
  applied.err = err.str();
  // With exceptions off, output that is not JSON gives a discarded value instead of a throw, and
  // FilePaths reads that as no files.
  applied.report = json::parse(out.str(), nullptr, false);
  return applied;
}

std::string Show(const fs::path& machine) {
  host::settings::ShowOptions options;
  options.machine = machine;
  options.json = true;
  std::ostringstream out, err;
  // EXPECT, because ASSERT cannot be used in a function that returns a value; after a failure the
  // output is still returned.
  EXPECT_EQ(host::settings::RunShow(options, out, err), 0) << err.str();
  return out.str();
}

// The paths keep the report's order, so comparing two lists also compares the order of the files.
std::vector<std::string> FilePaths(const json& report) {
  std::vector<std::string> paths;
  if (report.is_object() && report.contains("files"))
    for (const json& file : report["files"]) paths.push_back(file["path"].get<std::string>());
  return paths;
}

fs::path KeepFolder() {
  if (const char* keep = std::getenv("KADE_KEEP_SWEEP")) return keep;
  return fs::path(KADE_BUILD_DIR) / "settings-sweep";
}

class SettingsSweep : public testing::TestWithParam<int> {};

TEST_P(SettingsSweep, RandomDocumentsOnEveryStartState) {
  const fs::path parent = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  // Counts by exit status. Reading a status that never came up gives 0, which the checks at the
  // end rely on.
  std::map<int, int> statuses;
  for (int i = 0; i < kDocumentsPerShard; ++i) {
    const std::uint32_t seed = static_cast<std::uint32_t>(GetParam() * kDocumentsPerShard + i);
    Draw draw(seed);
    // Successive seeds step through the start states in turn.
    const auto start = static_cast<sessions::StartMachine>(seed % sessions::kStartMachineCount);
    kadetest::TempMachine real(kadetest::kDefaultMachineToml, parent);
    sessions::Prepare(start, real);
    kadetest::TempMachine dry(kadetest::kDefaultMachineToml, parent);
    sessions::Prepare(start, dry);
    // The document's texts are the machine's characters, as its code page reads them.
    ASSERT_TRUE(kernel::MountMachineFor(real.root(), kernel::MountPurpose::Preview).error.empty());
    // dump throws on a string that is not valid UTF-8, so the texts must already be converted from
    // the machine's bytes.
    const std::string text = RandomDocument(draw).dump(1);
    kernel::UnmountMachine();
    // The document lies beside the machine's folder, not in it, so the snapshots never see it:
    // folder m gets m.json.
    const fs::path document = real.root().parent_path() / (real.root().filename().string() + ".json");
    // The unnamed stream closes at the end of the statement, so the text is on disk before apply
    // reads it.
    std::ofstream(document) << text;

    std::vector<std::string> problems;
    // Taken before either apply. It serves for the dry machine as well, since both had the same
    // preparation.
    const auto before = DriveFiles(real.root());
    const Applied preview = Apply(dry.root(), document, {"--dry-run"});
    const Applied applied = Apply(real.root(), document);
    ++statuses[applied.status];
    if (applied.status != 0 && applied.status != 2 && applied.status != 8)
      problems.push_back("apply ended with status " + std::to_string(applied.status) + ": " + applied.err);
    if (preview.status != applied.status)
      problems.push_back("the dry run ended with " + std::to_string(preview.status) + ", the apply with " +
                         std::to_string(applied.status));
    if (DriveFiles(dry.root()) != before) problems.push_back("the dry run changed the machine");
    if (applied.status != 0 && DriveFiles(real.root()) != before)
      problems.push_back("a failed apply changed the machine: " + applied.err);
    if (applied.status == 0) {
      if (FilePaths(preview.report) != FilePaths(applied.report))
        problems.push_back("the dry run names other files than the apply changed");
      const std::string shown = Show(real.root());
      // Both documents are read in the machine's code page.
      EXPECT_TRUE(kernel::MountMachineFor(real.root(), kernel::MountPurpose::Preview).error.empty());
      host::settings::DocumentResult desired =
          host::settings::ParseSettingsDocument(text, host::settings::DocumentFormat::Json, "doc");
      host::settings::DocumentResult held =
          host::settings::ParseSettingsDocument(shown, host::settings::DocumentFormat::Json, "shown");
      kernel::UnmountMachine();
      if (!held.ok()) problems.push_back("show's output is no document: " + held.errors.front());
      // The changes still needed to get from the shown settings to the wanted ones are exactly
      // what show failed to give back.
      for (const host::settings::SettingChange& c : host::settings::ChangesFor(desired.settings, held.settings))
        problems.push_back("show does not give back " + c.key + " = " + c.desired + " (it shows " + c.current + ")");
      // This overwrites the random document on disk; text still holds it for the kept copy.
      std::ofstream(document) << shown;
      const auto once = DriveFiles(real.root());
      const Applied again = Apply(real.root(), document);
      // The status is tested first, so a failed apply's report is not read. A report without
      // "changed" counts as a change.
      if (again.status != 0 || again.report.value("changed", true) || DriveFiles(real.root()) != once)
        problems.push_back("apply of show's own output did something: " + again.err);
    }
    if (!problems.empty()) {
      const fs::path kept = KeepFolder() / ("seed-" + std::to_string(seed));
      fs::create_directories(kept);
      std::ofstream(kept / "settings.json") << text;
      std::ofstream(kept / "README") << "start machine " << sessions::NameOf(start) << "\n"
                                     << testing::PrintToString(problems) << "\n";
      // This failure does not end the test, so the remaining seeds of the shard still run.
      ADD_FAILURE() << "seed " << seed << " on " << sessions::NameOf(start) << ": " << testing::PrintToString(problems)
                    << "\n"
                    << text << "\nkept in " << kept;
    }
    fs::remove(document);
  }
  // Every shard reaches each of the three ends.
  EXPECT_GT(statuses[0], 0);
  EXPECT_GT(statuses[2], 0);
  EXPECT_GT(statuses[8], 0);
  // The printed shard number counts from 0, while the test names count from 1: shard 0 is
  // Shard1Of10.
  std::cout << "shard " << GetParam() << ": " << statuses[0] << " applied, " << statuses[2] << " document errors, "
            << statuses[8] << " refused\n";
}

// Range leaves out its end, so the parameters are 0 to 9. The "Of10" in the names is fixed text
// and must be changed along with kShards.
INSTANTIATE_TEST_SUITE_P(Shards, SettingsSweep, testing::Range(0, kShards),
                         [](const auto& info) { return "Shard" + std::to_string(info.param + 1) + "Of10"; });

}  // namespace
