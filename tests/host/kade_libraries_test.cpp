// What a run of kade loads. kade carries the C++ library itself and gives it
// to the libraries it loads, so that no run relocates the shared libstdc++
// (1.6 M instructions, most of a save that changes nothing), nor libm,
// which only the C++ library's text conversions of floating-point numbers
// would need (0.3 MiB of memory); toml++ is compiled in and jsoncpp lives in
// the JSON reader's module. A library
// linked another way would bring that cost back without a word: these runs
// say which one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "kade_session.h"

namespace kadehost {
namespace {

namespace fs = std::filesystem;

// The objects the loader mapped during a run, by file name, from its own
// account (LD_DEBUG=files, written to files of the session's).
class LoadedObjects {
 public:
  explicit LoadedObjects(const fs::path& folder) : prefix_(folder / "loader") {
    fs::create_directories(folder);
    ::setenv("LD_DEBUG", "files", 1);
    ::setenv("LD_DEBUG_OUTPUT", prefix_.c_str(), 1);
  }
  ~LoadedObjects() {
    ::unsetenv("LD_DEBUG");
    ::unsetenv("LD_DEBUG_OUTPUT");
  }

  // Every "file=NAME [0];  generating link map" line of the run's processes.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(prefix_.parent_path())) {
      if (entry.path().filename().string().rfind(prefix_.filename().string(), 0) != 0) continue;
      std::ifstream log(entry.path());
      for (std::string line; std::getline(log, line);) {
        const std::size_t at = line.find("file=");
        if (at == std::string::npos || line.find("generating link map") == std::string::npos) continue;
        const std::size_t end = line.find_first_of(" \t[", at + 5);
        names.insert(fs::path(line.substr(at + 5, end - at - 5)).filename().string());
      }
    }
    return names;
  }

 private:
  fs::path prefix_;
};

bool Holds(const std::set<std::string>& names, const std::string& start) {
  for (const std::string& name : names) {
    if (name.rfind(start, 0) == 0) return true;
  }
  return false;
}

struct RunCase {
  const char* name;
  const char* sample;
  std::vector<std::string> arguments;  // MACHINE stands for the machine's folder
};

const RunCase kRuns[] = {
    {"first_save_with_its_entries", "sample-tcpip", {"configure", "MACHINE", "--mode", "batch"}},
    {"save_with_json", "sample-tcpip", {"configure", "MACHINE", "--mode", "batch", "--json"}},
    {"history", "sample-tcpip", {"history", "MACHINE"}},
    {"version", "sample-tcpip", {"--version"}},
};

class KadeLibraries : public testing::TestWithParam<RunCase> {
 protected:
  Session session;
};

TEST_P(KadeLibraries, NoRunLoadsTheSharedCxxLibraryLibmTomlOrJsoncpp) {
  if (!KADE_CXX_LIBRARY_IN_KADE) GTEST_SKIP() << "this build links kade with the shared libstdc++";
  const RunCase& run = GetParam();
  const fs::path machine = session.Machine(run.sample);
  // The history runs on a machine that has one.
  ASSERT_EQ(session.Kade({"configure", machine.string(), "--mode", "batch"}).status, 0);
  std::vector<std::string> arguments;
  for (const std::string& a : run.arguments) arguments.push_back(a == "MACHINE" ? machine.string() : a);

  std::set<std::string> names;
  {
    LoadedObjects loaded(session.File(std::string("loader-") + run.name));
    EXPECT_EQ(session.Kade(arguments).status, 0);
    names = loaded.Names();
  }
  // The account is there: the program's own platform library is in it.
  ASSERT_TRUE(Holds(names, "libkadeplatform.so")) << "the loader's account lists nothing";
  for (const char* library : {"libstdc++.so", "libm.so", "libtomlplusplus.so", "libjsoncpp.so"})
    EXPECT_FALSE(Holds(names, library)) << library << " was loaded";
}

INSTANTIATE_TEST_SUITE_P(Runs, KadeLibraries, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<RunCase>& info) { return info.param.name; });

// A library that brings the shared libstdc++ with it (jsoncpp, in the JSON
// reader) finds kade's C++ library first: its exceptions reach kade's code.
// The reader gives up on lists nested this deep by throwing.
TEST(KadeLibrariesShared, AnExceptionOfTheJsonReaderIsCaughtByKade) {
  Session session;
  const fs::path machine = session.Machine("sample-tcpip");
  const fs::path document = session.File("deep.json");
  std::ofstream(document) << std::string(5000, '[');
  const KadeOutcome outcome = session.Kade({"apply", machine.string(), document.string(), "--plan"});
  EXPECT_EQ(outcome.status, 2) << outcome.err;
  EXPECT_NE(outcome.err.find("1:1: not JSON"), std::string::npos) << outcome.err;
}

}  // namespace
}  // namespace kadehost
