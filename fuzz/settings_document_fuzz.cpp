// The settings document from any bytes, TOML or JSON by the first byte:
// either errors, each at a place of the text ("fuzz:LINE:COLUMN: ..."), or
// settings that show's TOML and JSON forms give back unchanged; the check
// against a machine never fails on them.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "host/settings/settings_document.h"
#include "host/settings/settings_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  using host::settings::DocumentFormat;
  const DocumentFormat format = (data[0] & 1) != 0 ? DocumentFormat::Json : DocumentFormat::Toml;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  host::settings::DocumentResult read = host::settings::ParseSettingsDocument(text, format, "fuzz");
  if (!read.ok()) {
    // A line ends at a line feed; the JSON reader also ends one at a carriage return.
    int lines = 1;
    for (char c : text) lines += c == '\n' || c == '\r' ? 1 : 0;
    for (const std::string& error : read.errors) {
      int line = 0, column = 0;
      FUZZ_CHECK(std::sscanf(error.c_str(), "fuzz:%d:%d:", &line, &column) == 2);
      FUZZ_CHECK(line >= 1 && line <= lines + 1 && column >= 1);
    }
    return 0;
  }
  const std::string json = host::settings::FormatJson(read.settings);
  host::settings::DocumentResult fromToml =
      host::settings::ParseSettingsDocument(host::settings::FormatToml(read.settings), DocumentFormat::Toml, "toml");
  FUZZ_CHECK(fromToml.ok());
  FUZZ_CHECK(host::settings::FormatJson(fromToml.settings) == json);
  host::settings::DocumentResult fromJson = host::settings::ParseSettingsDocument(json, DocumentFormat::Json, "json");
  FUZZ_CHECK(fromJson.ok());
  FUZZ_CHECK(host::settings::FormatJson(fromJson.settings) == json);
  host::settings::CheckAgainstMachine(read.settings, host::settings::Settings{}, "fuzz");
  return 0;
}
