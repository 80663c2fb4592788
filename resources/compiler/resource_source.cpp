// Reading the TOML sources of resource modules and help libraries. Every
// mistake in a source is reported with the file, line and column of the value
// at fault, so that a translator or a layout change finds it at once and a
// bad source fails the build.
#include "compiler/resource_source.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include <toml++/toml.h>

namespace pm {
namespace {

// A fault in a file, thrown inside the readers and turned into the message of
// the load result at their top.
struct FormatError {
  // Only the start of this region reaches the message, in ParseWith; a fault is pinned to the
  // place where the value at fault begins.
  toml::source_region where;
  std::string what;
};

// Leaves the whole read at the first fault: the throw passes through every reader up to ParseWith,
// which is the only place that catches it, so the readers must run beneath it. Being noreturn, it
// may also end a function such as KindValue that has a value to return.
[[noreturn]] void Fail(const toml::node& at, std::string what) { throw FormatError{at.source(), std::move(what)}; }

// The "name:line:column: " prefix is a contract: the help and resource compilers pass "<joined>"
// as the name and later translate that prefix back to the real source and line.
std::string Located(const std::string& sourceName, const toml::source_position& at, const std::string& what) {
  std::ostringstream out;
  out << sourceName << ':' << at.line << ':' << at.column << ": " << what;
  return out.str();
}

// Ids of strings, dialogs, controls, panels and help tables are 16-bit words.
constexpr long kLargestId = 65535;

// TOML keys are text, so the number is parsed here. The parse has to use up the whole key: "12a"
// stops at the "a" and is refused, "-1" and an empty key give no number, and "70000" parses but
// lies above kLargestId.
ULONG IdFromKey(const toml::key& key, const toml::node& at) {
  std::string_view text = key.str();
  unsigned long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      value > static_cast<unsigned long>(kLargestId)) {
    // A line of 0 means that the key carries no position; the place of its value is reported
    // instead.
    throw FormatError{key.source().begin.line ? key.source() : at.source(),
                      "key \"" + std::string(text) + "\" is not a decimal id from 0 to 65535"};
  }
  return static_cast<ULONG>(value);
}

// The reference points into the parsed tree, which lives only as long as the root table in
// ParseWith; anything kept in a result must be copied out of it.
const toml::table& AsTable(const toml::node& node, const std::string& what) {
  if (!node.is_table()) Fail(node, what + " must be a table");
  return *node.as_table();
}

std::string StringValue(const toml::node& node, const std::string& what) {
  if (!node.is_string()) Fail(node, what + " must be a string");
  return node.as_string()->get();
}

// Both bounds are inclusive. The test is made on the 64-bit value before it is narrowed, and the
// callers' own casts to int or ULONG lose nothing because the range they pass fits those types.
long IntegerValue(const toml::node& node, const std::string& what, long min, long max) {
  if (!node.is_integer()) Fail(node, what + " must be an integer");
  std::int64_t value = node.as_integer()->get();
  if (value < min || value > max) {
    Fail(node, what + " must be from " + std::to_string(min) + " to " + std::to_string(max));
  }
  return static_cast<long>(value);
}

bool BoolValue(const toml::node& node, const std::string& what) {
  if (!node.is_boolean()) Fail(node, what + " must be true or false");
  return node.as_boolean()->get();
}

// A missing key has no place of its own, so the fault is reported at the table that lacks it, and
// the caller's text says which dialog, control or panel that is.
const toml::node& Required(const toml::table& table, std::string_view key, const std::string& where) {
  const toml::node* node = table.get(key);
  if (!node) Fail(table, where + " has no \"" + std::string(key) + "\"");
  return *node;
}

// Checks the elements before handing the array back, which is why the callers dereference
// as_table() on each without a test. A single [dialog] header gives a table rather than an array
// and is refused with the [[dialog]] form as a hint; an empty array passes and yields nothing.
const toml::array& ArrayOfTables(const toml::node& node, const std::string& what) {
  const toml::array* array = node.as_array();
  if (!array) Fail(node, what + " must be an array of tables ([[" + what + "]])");
  for (const toml::node& element : *array) {
    if (!element.is_table()) Fail(element, "each " + what + " must be a table");
  }
  return *array;
}

// Unknown keys are refused: a misspelt flag would otherwise be lost quietly.
void OnlyKeys(const toml::table& table, std::initializer_list<std::string_view> known, const std::string& where) {
  for (const auto& [key, value] : table) {
    bool found = false;
    for (std::string_view k : known) found = found || key.str() == k;
    if (!found) Fail(value, where + " has an unknown key \"" + std::string(key.str()) + "\"");
  }
}

struct KindName {
  std::string_view name;
  ControlKind kind;
};
// The names accepted for "kind", matched exactly and in lower case. The message at the end of
// KindValue lists them by hand, so a new kind has to be added in both places.
constexpr KindName kKindNames[] = {
    {"static", ControlKind::Static},     {"frame", ControlKind::Frame},       {"button", ControlKind::PushButton},
    {"radio", ControlKind::RadioButton}, {"checkbox", ControlKind::CheckBox}, {"entry", ControlKind::EntryField},
    {"listbox", ControlKind::ListBox},   {"spin", ControlKind::SpinButton},   {"combo", ControlKind::ComboBox},
};

ControlKind KindValue(const toml::node& node) {
  std::string name = StringValue(node, "kind");
  for (const KindName& k : kKindNames) {
    if (k.name == name) return k.kind;
  }
  Fail(node, "kind \"" + name + "\" is not one of static, frame, button, radio, checkbox, entry, listbox, spin, combo");
}

// Cells of the 80 x 25 desktop; negative positions are refused outright.
constexpr long kLargestCell = 1000;

// Reads the kind ahead of the optional keys because limit, min and max are judged by it. A key
// that is absent leaves the default that ControlTemplate gives the field.
ControlTemplate ReadControl(const toml::table& table, ULONG dialogId) {
  const std::string where = "control of dialog " + std::to_string(dialogId);
  OnlyKeys(table,
           {"id", "kind", "text", "x", "y", "width", "height", "group", "tabstop", "disabled", "hidden", "default",
            "checked", "limit", "min", "max"},
           where);
  ControlTemplate control;
  // Unlike dialogs and panels, which start at 1, a control may have id 0; ReadDialog lets several
  // controls share it.
  control.id = static_cast<ULONG>(IntegerValue(Required(table, "id", where), "id", 0, kLargestId));
  control.kind = KindValue(Required(table, "kind", where));
  if (const toml::node* n = table.get("text")) control.text = StringValue(*n, "text");
  control.x = static_cast<int>(IntegerValue(Required(table, "x", where), "x", 0, kLargestCell));
  control.y = static_cast<int>(IntegerValue(Required(table, "y", where), "y", 0, kLargestCell));
  control.width = static_cast<int>(IntegerValue(Required(table, "width", where), "width", 1, kLargestCell));
  if (const toml::node* n = table.get("height")) {
    control.height = static_cast<int>(IntegerValue(*n, "height", 1, kLargestCell));
  }
  // Ties each TOML key to the member it sets, so that one loop reads all the flags; a new flag
  // also needs its key in the OnlyKeys list above, or it is refused before it gets here.
  struct FlagKey {
    std::string_view key;
    bool ControlTemplate::*field;
  };
  static constexpr FlagKey kFlags[] = {
      {"group", &ControlTemplate::group},       {"tabstop", &ControlTemplate::tabstop},
      {"disabled", &ControlTemplate::disabled}, {"hidden", &ControlTemplate::hidden},
      {"default", &ControlTemplate::isDefault}, {"checked", &ControlTemplate::checked},
  };
  for (const FlagKey& flag : kFlags) {
    if (const toml::node* n = table.get(flag.key)) control.*flag.field = BoolValue(*n, std::string(flag.key));
  }
  if (const toml::node* n = table.get("limit")) {
    if (control.kind != ControlKind::EntryField && control.kind != ControlKind::ComboBox &&
        control.kind != ControlKind::SpinButton) {
      Fail(*n, "limit applies to entry fields, combination boxes and spin buttons only");
    }
    control.textLimit = static_cast<int>(IntegerValue(*n, "limit", 1, 32767));
  }
  const toml::node* min = table.get("min");
  const toml::node* max = table.get("max");
  if (min || max) {
    // Points at whichever of the two keys is there. A button with only max = 5 is told that the
    // keys are for spin buttons, since the kind is tested first; a spin button with only max = 5
    // is told that it needs both. A spin button with neither is accepted.
    const toml::node& at = min ? *min : *max;
    if (control.kind != ControlKind::SpinButton) Fail(at, "min and max apply to spin buttons only");
    if (!min || !max) Fail(at, "a spin button needs both min and max");
    control.spinMin = IntegerValue(*min, "min", -2147483647L, 2147483647L);
    control.spinMax = IntegerValue(*max, "max", -2147483647L, 2147483647L);
    // Equal bounds pass: min = 3 with max = 3 allows just the one value.
    if (control.spinMin > control.spinMax) Fail(*max, "max must not be below min");
  }
  return control;
}

DialogTemplate ReadDialog(const toml::table& table) {
  OnlyKeys(table, {"id", "title", "x", "y", "width", "height", "control"}, "dialog");
  DialogTemplate dialog;
  // The id is read first so that later messages can name the dialog by number; until then a fault
  // says only "dialog".
  dialog.id = static_cast<ULONG>(IntegerValue(Required(table, "id", "dialog"), "id", 1, kLargestId));
  const std::string where = "dialog " + std::to_string(dialog.id);
  if (const toml::node* n = table.get("title")) dialog.title = StringValue(*n, "title");
  dialog.x = static_cast<int>(IntegerValue(Required(table, "x", where), "x", 0, kLargestCell));
  dialog.y = static_cast<int>(IntegerValue(Required(table, "y", where), "y", 0, kLargestCell));
  dialog.width = static_cast<int>(IntegerValue(Required(table, "width", where), "width", 3, kLargestCell));
  dialog.height = static_cast<int>(IntegerValue(Required(table, "height", where), "height", 3, kLargestCell));
  if (const toml::node* controls = table.get("control")) {
    // Controls keep the order of the source. Each is compared with those before it, so a repeated
    // id is reported at the second control.
    for (const toml::node& element : ArrayOfTables(*controls, "dialog.control")) {
      ControlTemplate control = ReadControl(*element.as_table(), dialog.id);
      // Id 0 is the one id that labels share; any other id names one control.
      if (control.id != 0) {
        for (const ControlTemplate& earlier : dialog.controls) {
          if (earlier.id == control.id) {
            Fail(element, where + " has control id " + std::to_string(control.id) + " twice");
          }
        }
      }
      dialog.controls.push_back(std::move(control));
    }
  }
  return dialog;
}

// Every section is optional, so an empty text gives an empty module and no fault.
ResourceModule ReadModule(const toml::table& root) {
  OnlyKeys(root, {"strings", "helptables", "dialog"}, "resource module");
  ResourceModule module;
  if (const toml::node* strings = root.get("strings")) {
    for (const auto& [key, value] : AsTable(*strings, "strings")) {
      module.strings[IdFromKey(key, value)] = StringValue(value, "string " + std::string(key.str()));
    }
  }
  if (const toml::node* tables = root.get("helptables")) {
    for (const auto& [key, value] : AsTable(*tables, "helptables")) {
      ULONG tableId = IdFromKey(key, value);
      // The lookup creates the table's entry at once, so a help table without any lines is still
      // kept, as an empty list.
      std::vector<HelpSubtableEntry>& entries = module.helpTables[tableId];
      for (const auto& [dialogKey, panel] : AsTable(value, "help table " + std::string(key.str()))) {
        ULONG dialogId = IdFromKey(dialogKey, panel);
        // In a help table the key is the dialog and the value its panel: 120 = 45 becomes the
        // entry with dialogId 120 and panelId 45.
        ULONG panelId = static_cast<ULONG>(IntegerValue(panel, "panel id", 1, kLargestId));
        entries.push_back({dialogId, panelId});
      }
      // The TOML table hands out its keys in text order, so 9, 10 and 100 arrive as 10, 100, 9;
      // sorting by number puts them back as 9, 10, 100.
      std::sort(entries.begin(), entries.end(),
                [](const HelpSubtableEntry& x, const HelpSubtableEntry& y) { return x.dialogId < y.dialogId; });
    }
  }
  if (const toml::node* dialogs = root.get("dialog")) {
    for (const toml::node& element : ArrayOfTables(*dialogs, "dialog")) {
      DialogTemplate dialog = ReadDialog(*element.as_table());
      // Copied out first, because the dialog is moved from in the same call that needs its id as
      // the key, and the message below needs it again.
      ULONG id = dialog.id;
      if (!module.dialogs.emplace(id, std::move(dialog)).second) {
        Fail(element, "dialog " + std::to_string(id) + " is defined twice");
      }
    }
  }
  return module;
}

// The library's own title may be left out, but a panel must have id, title and text. As with
// dialogs, the second panel with an id is the one reported.
HelpLibrary ReadLibrary(const toml::table& root) {
  OnlyKeys(root, {"title", "panel"}, "help library");
  HelpLibrary library;
  if (const toml::node* n = root.get("title")) library.title = StringValue(*n, "title");
  if (const toml::node* panels = root.get("panel")) {
    for (const toml::node& element : ArrayOfTables(*panels, "panel")) {
      const toml::table& table = *element.as_table();
      OnlyKeys(table, {"id", "title", "text"}, "panel");
      HelpPanel panel;
      panel.id = static_cast<ULONG>(IntegerValue(Required(table, "id", "panel"), "id", 1, kLargestId));
      const std::string where = "panel " + std::to_string(panel.id);
      panel.title = StringValue(Required(table, "title", where), "title");
      panel.text = StringValue(Required(table, "text", where), "text");
      ULONG id = panel.id;
      if (!library.panels.emplace(id, std::move(panel)).second) {
        Fail(element, where + " is defined twice");
      }
    }
  }
  return library;
}

// Parses text as TOML and hands the root table to read; a syntax error or a
// fault that read finds becomes "source:line:column: message".
template <typename Result, typename Read>
std::pair<std::optional<Result>, std::string> ParseWith(const std::string& text, const std::string& sourceName,
                                                        Read read) {
  // Exactly one half of the pair is filled: a result with an empty message, or no result and a
  // message. Callers test either half. The result is built by value, since the root table is gone
  // once the try block ends.
  try {
    toml::table root = toml::parse(text, sourceName);
    return {read(root), std::string()};
  } catch (const toml::parse_error& error) {
    return {std::nullopt, Located(sourceName, error.source().begin, std::string(error.description()))};
  } catch (const FormatError& error) {
    return {std::nullopt, Located(sourceName, error.where.begin, error.what)};
  }
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
  std::error_code error;
  // Folders and other special files are turned away here, as opening one as a stream may succeed
  // on some platforms.
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  // Only a real read error counts. Copying an empty file sets the fail flag on the output stream,
  // not on this one, so an empty file comes back as empty text and not as unreadable.
  if (in.bad()) return std::nullopt;
  return text.str();
}

}  // namespace

ResourceLoadResult ParseResourceModule(const std::string& tomlText, const std::string& sourceName) {
  auto [module, error] = ParseWith<ResourceModule>(tomlText, sourceName, ReadModule);
  return {std::move(module), std::move(error)};
}

ResourceLoadResult ReadResourceSource(const std::filesystem::path& file) {
  std::optional<std::string> text = ReadWholeFile(file);
  // There is no text to point into, so this message carries the file name without a line and
  // column.
  if (!text) return {std::nullopt, file.string() + ": cannot be read"};
  return ParseResourceModule(*text, file.string());
}

HelpLoadResult ParseHelpLibrary(const std::string& tomlText, const std::string& sourceName) {
  auto [library, error] = ParseWith<HelpLibrary>(tomlText, sourceName, ReadLibrary);
  return {std::move(library), std::move(error)};
}

HelpLoadResult ReadHelpSource(const std::filesystem::path& file) {
  std::optional<std::string> text = ReadWholeFile(file);
  if (!text) return {std::nullopt, file.string() + ": cannot be read"};
  return ParseHelpLibrary(*text, file.string());
}

}  // namespace pm
