// The resource module and help library readers from any text: a module or
// library, or a message that names the file; never both, never neither.
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "platform/pm/resource_module.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Input input(data, size);
  bool help = (input.Byte() & 1) != 0;
  std::string text(input.Rest());
  if (help) {
    pm::HelpLoadResult result = pm::ParseHelpLibrary(text, "KADEHELP.HLP");
    FUZZ_CHECK(result.library.has_value() == result.error.empty());
    if (!result.library) FUZZ_CHECK(result.error.find("KADEHELP.HLP") != std::string::npos);
    return 0;
  }
  pm::ResourceLoadResult result = pm::ParseResourceModule(text, "FENUMRES.DLL");
  FUZZ_CHECK(result.module.has_value() == result.error.empty());
  if (!result.module) {
    FUZZ_CHECK(result.error.find("FENUMRES.DLL") != std::string::npos);
    return 0;
  }
  for (const auto& [id, dialog] : result.module->dialogs) {
    FUZZ_CHECK(dialog.id == id);
    for (const pm::ControlTemplate& control : dialog.controls) FUZZ_CHECK(control.height >= 0);
  }
  return 0;
}
