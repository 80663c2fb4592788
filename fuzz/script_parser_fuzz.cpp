// The script reader from any text: steps numbered by their lines in order,
// or an error that names the script and a line within it.
#include <cstdint>
#include <string>
#include <string_view>

#include "frontends/script/script.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  int lines = 1;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  try {
    script::Script parsed = script::ParseScript(text, "fuzz.script");
    int previous = 0;
    for (const script::Step& step : parsed.steps) {
      FUZZ_CHECK(step.line > previous && step.line <= lines);
      previous = step.line;
    }
  } catch (const script::ScriptError& error) {
    FUZZ_CHECK(error.line() >= 1 && error.line() <= lines);
    FUZZ_CHECK(std::string(error.what()).rfind("fuzz.script:", 0) == 0);
  }
  return 0;
}
