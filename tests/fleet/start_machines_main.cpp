// kade_start_machines OUTDIR: writes the start machines of the random
// sessions (empty, both samples, after the typical and the NetBIOS run, full
// tables, code page 932, hand-edited start-up files), each with kade's
// resources in C:\KADE, as OUTDIR/NAME, for the fleet tests.
#include <filesystem>
#include <iostream>

#include "sessions/start_machines.h"
#include "support/temp_machine.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kade_start_machines OUTDIR\n";
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path out = argv[1];
  fs::create_directories(out);
  for (int i = 0; i < sessions::kStartMachineCount; ++i) {
    const auto machine = static_cast<sessions::StartMachine>(i);
    kadetest::TempMachine made;
    sessions::Prepare(machine, made);
    const fs::path target = out / sessions::NameOf(machine);
    fs::remove_all(target);
    fs::copy(made.root(), target, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    std::cout << sessions::NameOf(machine) << "\n";
  }
  return 0;
}
