// Batch runs on configuration files as people have them: saved by an editor
// on another system (LF or CR line ends), with the end mark editors append,
// or with a last line that has no line end. Each run must write exactly the
// files that a run on the file's CR LF twin writes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "kade_session.h"

namespace {

namespace fs = std::filesystem;
using kadehost::kFixtures;
using kadehost::ReadFile;
using testing::HasSubstr;

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The twin: every section, its last line (Plist) without a line end, as the
// writer leaves it; or only the TCP/IP sections, ending in CR LF.
std::string Everything() { return ReadFile(kFixtures / "field-files/QELCONFG.INI"); }
std::string TcpipOnly() {
  const std::string all = Everything();
  return all.substr(0, all.find("[QELPADDR]"));
}

struct FieldFile {
  const char* name;
  std::string (*twin)();
  std::string (*change)(std::string);
};

void PrintTo(const FieldFile& f, std::ostream* os) { *os << f.name; }

const FieldFile kFieldFiles[] = {
    {"LfOnly", Everything, [](std::string t) { return Replaced(t, "\r\n", "\n"); }},
    {"CrOnly", Everything, [](std::string t) { return Replaced(t, "\r\n", "\r"); }},
    {"CtrlZAfterPlist", Everything, [](std::string t) { return t + "\x1a"; }},
    {"LfOnlyAndCtrlZ", Everything, [](std::string t) { return Replaced(t, "\r\n", "\n") + "\x1a"; }},
    {"RouteMetricWithoutLineEnd", TcpipOnly, [](std::string t) { return t.substr(0, t.size() - 2); }},
};

struct Saved {
  kadehost::KadeOutcome run;
  kadehost::MachineFiles files;
};

// A batch run on the sample machine holding this QELCONFG.INI; the TCP/IP
// hub that the batch run shows (no TCP/IP product here) is closed at once.
Saved BatchSave(kadehost::Session& session, const std::string& config) {
  const fs::path machine = session.Machine("sample");
  std::ofstream(machine / "C/VORN/BIN/QELCONFG.INI", std::ios::binary) << config;
  const fs::path script = session.File("close-hub.script");
  std::ofstream(script) << "dialog 300\npress 303\n";
  Saved saved;
  saved.run = session.Kade({"configure", machine.string(), "--mode", "batch", "--script", script.string()});
  saved.files = kadehost::FilesOf(machine);
  return saved;
}

class FieldFiles : public testing::TestWithParam<FieldFile> {};

TEST_P(FieldFiles, BatchSaveWritesWhatTheCrLfTwinWrites) {
  if (!kadehost::KadeIsBuilt()) return;
  kadehost::Session session;
  const std::string twin = GetParam().twin();
  const Saved expected = BatchSave(session, twin);
  ASSERT_EQ(expected.run.status, 0) << expected.run.err;
  // The twin's configuration reaches the start-up files.
  EXPECT_THAT(expected.files.at("C/VORN/BIN/SETUP.CMD"), HasSubstr("route add default 10.1.1.1 1\r\n"));
  EXPECT_THAT(expected.files.at("C/VORN/BIN/SETUP.CMD"), HasSubstr("ifconfig lan0 10.1.1.5"));

  const Saved saved = BatchSave(session, GetParam().change(twin));
  EXPECT_EQ(saved.run.status, 0) << saved.run.err;
  EXPECT_EQ(saved.run.out, expected.run.out);
  EXPECT_EQ(saved.run.err, expected.run.err);
  ASSERT_EQ(saved.files.size(), expected.files.size());
  for (const auto& [path, bytes] : expected.files) {
    SCOPED_TRACE(path);
    EXPECT_EQ(saved.files.at(path), bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(AsPeopleHaveThem, FieldFiles, testing::ValuesIn(kFieldFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
