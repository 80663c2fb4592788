// machine.toml from any text: either a description within the machine's
// rules (an upper-case boot drive letter, drives listed by letter) or a
// message that names the file.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "platform/kernel/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  kernel::MachineLoadResult result = kernel::ParseMachineDescription(text, "machine.toml");
  if (!result.description) {
    FUZZ_CHECK(!result.error.empty());
    FUZZ_CHECK(result.error.find("machine.toml") != std::string::npos);
    return 0;
  }
  const kernel::MachineDescription& machine = *result.description;
  FUZZ_CHECK(machine.bootDrive >= 'A' && machine.bootDrive <= 'Z');
  for (const auto& [letter, kind] : machine.drives) {
    FUZZ_CHECK(letter >= 'A' && letter <= 'Z');
    (void)kind;
  }
  return 0;
}
