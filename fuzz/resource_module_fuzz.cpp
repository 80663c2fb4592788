// The resource module and help library in both forms. Compiled bytes (any
// bytes at all) either do not open or answer every lookup from inside their
// buffer; TOML sources either give a message that names the file, or values
// whose compiled form opens and reads back the same.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "compiler/resource_source.h"
#include "fuzz_input.h"
#include "platform/pm/resource_image.h"

namespace {

// The bytes in a buffer of exactly their size, so that a read past the end
// is caught by AddressSanitizer.
struct ExactBytes {
  explicit ExactBytes(std::string_view text) : size(text.size()), data(new unsigned char[text.size()]) {
    std::memcpy(data.get(), text.data(), text.size());
  }
  std::span<const unsigned char> span() const { return {data.get(), size}; }
  std::size_t size;
  std::unique_ptr<unsigned char[]> data;
};

bool InsideOf(std::span<const unsigned char> bytes, std::string_view text) {
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  return text.empty() || (begin >= bytes.data() && begin + text.size() <= bytes.data() + bytes.size());
}

void ReadCompiledModule(std::span<const unsigned char> bytes, ULONG extraId) {
  std::optional<pm::ResourceImage> image = pm::ResourceImage::Open(bytes);
  if (!image) return;
  for (ULONG id : image->StringIds()) {
    if (std::optional<std::string_view> text = image->String(id)) FUZZ_CHECK(InsideOf(bytes, *text));
  }
  for (ULONG id : image->DialogIds()) {
    if (std::optional<pm::DialogTemplate> dialog = image->Dialog(id)) FUZZ_CHECK(dialog->id == id);
  }
  for (ULONG id : image->HelpTableIds()) image->HelpTable(id);
  image->String(extraId);
  image->Dialog(extraId);
  image->HelpTable(extraId);
  // Ids are 16 bits: one above that is not found under its low 16 bits.
  const ULONG above = extraId + 0x10000;
  FUZZ_CHECK(!image->String(above) && !image->Dialog(above) && image->HelpTable(above).empty());
}

void ReadCompiledHelp(std::span<const unsigned char> bytes, ULONG extraId) {
  std::optional<pm::HelpImage> image = pm::HelpImage::Open(bytes);
  if (!image) return;
  FUZZ_CHECK(InsideOf(bytes, image->Title()));
  for (ULONG id : image->PanelIds()) {
    if (std::optional<pm::HelpPanelText> panel = image->Panel(id)) {
      FUZZ_CHECK(InsideOf(bytes, panel->title) && InsideOf(bytes, panel->text));
    }
  }
  image->Panel(extraId);
}

void CompileModule(const std::string& text) {
  pm::ResourceLoadResult result = pm::ParseResourceModule(text, "FENUMRES.TOML");
  FUZZ_CHECK(result.module.has_value() == result.error.empty());
  if (!result.module) {
    FUZZ_CHECK(result.error.find("FENUMRES.TOML") != std::string::npos);
    return;
  }
  const std::string compiled = pm::EncodeResourceModule(*result.module);
  ExactBytes bytes(compiled);
  std::optional<pm::ResourceImage> image = pm::ResourceImage::Open(bytes.span());
  FUZZ_CHECK(image.has_value());
  for (const auto& [id, string] : result.module->strings) FUZZ_CHECK(image->String(id) == string);
  for (const auto& [id, dialog] : result.module->dialogs) {
    std::optional<pm::DialogTemplate> read = image->Dialog(id);
    FUZZ_CHECK(read && read->title == dialog.title && read->controls.size() == dialog.controls.size());
    for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
      const pm::ControlTemplate& a = dialog.controls[i];
      const pm::ControlTemplate& b = read->controls[i];
      FUZZ_CHECK(a.id == b.id && a.kind == b.kind && a.text == b.text && a.x == b.x && a.y == b.y &&
                 a.width == b.width && a.height == b.height && a.spinMin == b.spinMin && a.spinMax == b.spinMax &&
                 a.textLimit == b.textLimit && a.group == b.group);
    }
  }
  for (const auto& [id, table] : result.module->helpTables) FUZZ_CHECK(image->HelpTable(id).size() == table.size());
}

void CompileHelp(const std::string& text) {
  pm::HelpLoadResult result = pm::ParseHelpLibrary(text, "KADEHELP.TOML");
  FUZZ_CHECK(result.library.has_value() == result.error.empty());
  if (!result.library) {
    FUZZ_CHECK(result.error.find("KADEHELP.TOML") != std::string::npos);
    return;
  }
  const std::string compiled = pm::EncodeHelpLibrary(*result.library);
  ExactBytes bytes(compiled);
  std::optional<pm::HelpImage> image = pm::HelpImage::Open(bytes.span());
  FUZZ_CHECK(image && image->Title() == result.library->title);
  for (const auto& [id, panel] : result.library->panels) {
    std::optional<pm::HelpPanelText> read = image->Panel(id);
    FUZZ_CHECK(read && read->title == panel.title && read->text == panel.text);
  }
}

}  // namespace

// The first byte chooses: bit 0 the help library, bit 1 the compiled form
// (then the next two bytes are one more id to look up).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Input input(data, size);
  const std::uint8_t choice = input.Byte();
  const bool help = (choice & 1) != 0;
  if (choice & 2) {
    const ULONG extraId = input.Word();
    ExactBytes bytes(input.Rest());
    if (help) ReadCompiledHelp(bytes.span(), extraId);
    else
      ReadCompiledModule(bytes.span(), extraId);
    return 0;
  }
  std::string text(input.Rest());
  if (help) CompileHelp(text);
  else
    CompileModule(text);
  return 0;
}
