/*
 * Keeps one temporary machine for the whole process and reaches its files by machine path. Each
 * file function mounts it first if needed, and files stay from one input to the next until
 * replaced or removed.
 */
#include "fuzz_machine.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/kernel/machine.h"
#include "platform/nls/nls.h"
#include "support/temp_machine.h"

namespace fuzzing {

namespace {

kadetest::TempMachine* machine = nullptr;

}  // namespace

void UseMachine() {
  if (machine != nullptr) return;
  machine = new kadetest::TempMachine();
  machine->Dir("C:\\VORN\\BIN").Dir("C:\\VORN\\ETC").Dir("C:\\ZEKCOM").Dir("C:\\TCPIP\\BIN");
  machine->Dir("C:\\KADE");
  machine->Mount();
  // The machine outlives every input; its folder goes when the process ends
  // normally.
  std::atexit([] {
    delete machine;
    machine = nullptr;
  });
  nls::LoadLeadByteRanges();
}

void PutFile(std::string_view machinePath, std::string_view bytes) {
  UseMachine();
  // Truncating drops what an earlier, longer input left in the same file.
  std::ofstream out(machine->HostPath(machinePath), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool GetFile(std::string_view machinePath, std::string* bytes) {
  UseMachine();
  std::ifstream in(machine->HostPath(machinePath), std::ios::binary);
  // The caller's string keeps its old content here.
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

void RemoveFile(std::string_view machinePath) {
  UseMachine();
  std::remove(machine->HostPath(machinePath).c_str());
}

// Only the lowest bit counts, leaving the others free for the caller: 2 gives 850, 3 gives 932.
void UseCodePageFor(std::uint8_t choice) { nls::LoadLeadByteRanges((choice & 1) != 0 ? 932 : 850); }

[[noreturn]] void Violation(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  // abort skips the atexit handler, so the machine is not deleted.
  std::abort();
}

}  // namespace fuzzing
