// The configuration file reader on any text, then the writer on what it
// read: neither may write outside the model's fields and tables, and the
// reader reports 0 or 100 only. (A model read from a text of no valid form
// need not write back as the same text: lines that no slot fills are left
// out, and the reader then takes the next line for theirs.)
#include <cstdint>
#include <string_view>

#include "config/config_file.h"
#include "config/model.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ConfigModel model{};
  USHORT result = ParseConfigText(text, model);
  FUZZ_CHECK(result == 0 || result == 100);
  FUZZ_CHECK(model.InterfaceCount <= kTableSlots);
  FUZZ_CHECK(model.RouteCount <= kTableSlots);
  for (const InterfaceEntry& entry : model.Interfaces.Entries) FUZZ_CHECK(entry.InUse <= 1);
  // The writer takes any model the reader can produce; its text ends with a
  // line of its own layout, never inside a value.
  std::string written = FormatConfigFile(model);
  FUZZ_CHECK(written.rfind("[CONTROL]\r\n", 0) == 0);
  return 0;
}
