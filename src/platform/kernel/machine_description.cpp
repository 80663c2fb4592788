// machine.toml: boot drive, version, PATH, code page, country and the kinds
// of the drives. Every refusal names the file, line and column, a drive
// without its folder too: a run would otherwise write to another drive.
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <toml++/toml.h>

#include "platform/kernel/machine.h"

namespace kernel {

namespace {

// Thrown by the helpers below with its position already in the text, and turned into
// MachineLoadResult::error by ParseMachineDescription.
struct DescriptionError {
  std::string message;
};

std::string Where(const std::string& sourceName, const toml::source_region& region) {
  std::ostringstream text;
  text << sourceName << ':' << region.begin.line << ':' << region.begin.column;
  return text.str();
}

// Never returns, which is why callers can use the value they have just tested without another
// branch after the call.
[[noreturn]] void Refuse(const std::string& sourceName, const toml::node& node, std::string_view key,
                         std::string_view expected) {
  throw DescriptionError{Where(sourceName, node.source()) + ": " + std::string(key) + " must be " +
                         std::string(expected)};
}

// A single letter A-Z (either case), as upper case.
std::optional<char> DriveLetter(std::string_view text) {
  // The length is tested first so that text[0] exists. isalpha depends on the locale, so the bound
  // of 127 keeps out letters beyond ASCII; the casts avoid handing it a negative char.
  if (text.size() != 1 || !std::isalpha(static_cast<unsigned char>(text[0])) ||
      static_cast<unsigned char>(text[0]) > 127)
    return std::nullopt;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

// Both bounds are inclusive, and a value of another TOML type is refused like one out of range.
// The result is narrowed to int, so a caller's bounds must fit one.
int IntegerIn(const std::string& sourceName, const toml::node& node, std::string_view key, std::int64_t low,
              std::int64_t high) {
  const auto* value = node.as_integer();
  if (value == nullptr || value->get() < low || value->get() > high) {
    std::ostringstream expected;
    expected << "an integer from " << low << " to " << high;
    Refuse(sourceName, node, key, expected.str());
  }
  return static_cast<int>(value->get());
}

std::optional<DriveKind> KindNamed(std::string_view name) {
  if (name == "fixed") return DriveKind::Fixed;
  if (name == "remote") return DriveKind::Remote;
  if (name == "removable") return DriveKind::Removable;
  return std::nullopt;
}

// Refuses a drive named at `where` whose folder `hasFolder` does not find.
void RequireFolder(const std::string& sourceName, const toml::source_region& where, char letter, std::string_view role,
                   const DriveFolderCheck& hasFolder) {
  // An empty hasFolder means the caller gave no way to look, and every drive then passes.
  if (!hasFolder || hasFolder(letter)) return;
  throw DescriptionError{Where(sourceName, where) + ": " + std::string(role) + " " + std::string(1, letter) +
                         " has no folder " + std::string(1, letter) + "/ beside machine.toml"};
}

// Each entry is either a plain kind, as D = "remote", or a table that must name its partition.
// Letters are folded to upper case before they are used as map keys.
void ReadDrives(const std::string& sourceName, const toml::node& node, MachineDescription& description,
                const DriveFolderCheck& hasFolder) {
  const auto* table = node.as_table();
  if (table == nullptr) Refuse(sourceName, node, "drives", "a table");
  for (const auto& [key, value] : *table) {
    std::optional<char> letter = DriveLetter(key.str());
    if (!letter) {
      throw DescriptionError{Where(sourceName, key.source()) + ": drive \"" + std::string(key.str()) +
                             "\" must be a single letter A-Z"};
    }
    const std::string drive = "drive " + std::string(1, *letter);
    // Points at the text that names the kind: the value itself in the short form, the "kind" field
    // in the table form. It stays null when a table has no such field, and the drive is then
    // fixed.
    const toml::node* kindNode = &value;
    if (const auto* partition = value.as_table()) {
      // A drive of a disk image: { partition = N, kind = "...", format = "..." }.
      kindNode = nullptr;
      for (const auto& [field, setting] : *partition) {
        if (field.str() == "partition") {
          description.partitions[*letter] = IntegerIn(sourceName, setting, drive + " partition", 1, 128);
        } else if (field.str() == "kind") {
          kindNode = &setting;
        } else if (field.str() == "format") {
          const auto* format = setting.as_string();
          if (format == nullptr || (format->get() != "fat" && format->get() != "hpfs" && format->get() != "jfs"))
            Refuse(sourceName, setting, drive + " format", "\"fat\", \"hpfs\" or \"jfs\"");
          // Only "fat" leaves a mark in the description; "hpfs" and "jfs" are accepted and change
          // nothing.
          if (format->get() == "fat") description.shortNameDrives.insert(*letter);
        } else {
          throw DescriptionError{Where(sourceName, field.source()) + ": unknown key \"" + std::string(field.str()) +
                                 "\" of " + drive};
        }
      }
      // Tested after the loop because the fields of a table can come in any order.
      if (description.partitions.count(*letter) == 0)
        Refuse(sourceName, value, drive, "a kind or a table with its partition, as { partition = 1 }");
    }
    std::optional<DriveKind> kind = DriveKind::Fixed;
    if (kindNode != nullptr) {
      const auto* kindName = kindNode->as_string();
      kind = kindName ? KindNamed(kindName->get()) : std::nullopt;
      if (!kind) Refuse(sourceName, *kindNode, drive, "\"fixed\", \"remote\" or \"removable\"");
    }
    // Comes after the value has been read, so a wrong kind is reported before a missing folder.
    // The position given is that of the key.
    RequireFolder(sourceName, key.source(), *letter, "drive", hasFolder);
    description.drives[*letter] = *kind;
  }
}

// A key that is absent keeps the default from MachineDescription, while an unknown key is refused,
// so a misspelt one cannot pass as a default. The first problem met ends the reading.
MachineDescription Describe(const toml::table& table, const std::string& sourceName,
                            const DriveFolderCheck& hasFolder) {
  MachineDescription description;
  // Gives the folder check after the loop a position, 1:1, when the file has no boot key.
  toml::source_region bootWhere{{1, 1}, {1, 1}, nullptr};  // no boot key: the default, at the top
  for (const auto& [key, value] : table) {
    std::string_view name = key.str();
    if (name == "boot") {
      const auto* text = value.as_string();
      std::optional<char> letter = text ? DriveLetter(text->get()) : std::nullopt;
      if (!letter) Refuse(sourceName, value, "boot", "a drive letter A-Z");
      description.bootDrive = *letter;
      bootWhere = value.source();
    } else if (name == "os-major") {
      description.osMajor = IntegerIn(sourceName, value, name, 0, 255);
    } else if (name == "path") {
      const auto* text = value.as_string();
      if (text == nullptr) Refuse(sourceName, value, "path", "a string");
      description.path = text->get();
    } else if (name == "codepage") {
      description.codepage = IntegerIn(sourceName, value, name, 1, 65535);
    } else if (name == "country") {
      description.country = IntegerIn(sourceName, value, name, 1, 65535);
    } else if (name == "history-limit") {
      // The lower bound of 0 is what lets the result be cast to unsigned without wrapping.
      description.historyLimit = static_cast<unsigned>(IntegerIn(sourceName, value, name, 0, 100000));
    } else if (name == "drives") {
      ReadDrives(sourceName, value, description, hasFolder);
    } else {
      throw DescriptionError{Where(sourceName, key.source()) + ": unknown key \"" + std::string(name) + "\""};
    }
  }
  // Made after the loop so that it covers the default drive C as well as a given one, whether or
  // not [drives] lists it.
  RequireFolder(sourceName, bootWhere, description.bootDrive, "the boot drive", hasFolder);
  return description;
}

// The TOML reader's complaint, told in our words: its description is
// "Error while parsing SCOPE: REASON", matched on the first row whose scope
// and reason pieces it holds (an empty piece matches anything).
std::string SyntaxProblem(std::string_view description) {
  struct Words {
    std::string_view scope, reason, ours;
  };
  // The order matters, as the first match wins: rows with a narrow reason stand before the
  // catch-all of the same scope. The "table header" row with "expected ']'" would never be reached
  // below the one with an empty reason.
  static constexpr Words kWords[] = {
      {"", "end-of-file", "the file ends before this value is closed (a missing ']', '}' or quote)"},
      {"", "redefine", "this key or table is already given above: each may appear once"},
      {"", "unknown escape sequence",
       "a backslash in a double-quoted text starts an escape: write DOS paths in single quotes, as 'C:\\OS2'"},
      {"string", "", "a quoted text must end with its quote on the same line"},
      {"", "expected value", "a value must follow the '='"},
      {"", "expected '='", "a key must be followed by '=' and its value"},
      {"", "could not determine value type", "a text value needs quotes, as boot = \"C\""},
      {"inline table", "", "a table written in braces must end with '}' on the same line"},
      {"table header", "expected ']'", "a table name must end with ']' on the same line"},
      {"table header", "", "a table name must be written alone on its line, as [drives]"},
      {"", "expected a comment or whitespace", "only a comment may follow the value on its line"},
      {"integer", "", "this is not a whole number"},
      {"floating-point", "", "this is not a whole number"},
      {"boolean", "", "a text value needs quotes"},
      {"root table", "", "a line must hold a key, '=' and a value, or a table name in brackets"},
  };
  // "Error while parsing integer: X" splits into a scope ending in "integer" and the reason X.
  // Without ": " the whole text becomes the scope and the reason is empty, so only rows with an
  // empty reason can match.
  const std::size_t colon = description.find(": ");
  const std::string_view scope = description.substr(0, colon);
  const std::string_view reason = colon == std::string_view::npos ? "" : description.substr(colon + 2);
  for (const Words& w : kWords) {
    if (scope.find(w.scope) != std::string_view::npos && reason.find(w.reason) != std::string_view::npos)
      return std::string(w.ours);
  }
  return "this is not valid TOML";
}

}  // namespace

// The description is set only once Describe has returned, so a refusal leaves it empty and fills
// error instead. Syntax errors come from the TOML reader and are reworded; refusals of content
// arrive with their message complete.
MachineLoadResult ParseMachineDescription(std::string_view tomlText, const std::string& sourceName,
                                          const DriveFolderCheck& hasDriveFolder) {
  MachineLoadResult result;
  try {
    toml::table table = toml::parse(tomlText, sourceName);
    result.description = Describe(table, sourceName, hasDriveFolder);
  } catch (const toml::parse_error& error) {
    result.error = Where(sourceName, error.source()) + ": " + SyntaxProblem(error.description());
  } catch (const DescriptionError& error) {
    result.error = error.message;
  }
  return result;
}

MachineLoadResult ReadMachineDescription(const std::filesystem::path& machineDir) {
  std::filesystem::path file = machineDir / "machine.toml";
  // Cleared so that a value left by an earlier call is not taken for the reason this open failed.
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  // Saved at once, since later library calls may overwrite errno.
  const int openError = errno;
  std::ostringstream text;
  if (in) text << in.rdbuf();
  // Tests the input stream, not text: an empty file sets failbit on text alone, so it goes on to
  // the parser and yields the defaults.
  if (!in || in.bad()) {
    MachineLoadResult result;
    // Passing an error code keeps the file queries below from throwing while the message is built.
    std::error_code missing;
    // Said with its reason: most often the folder is no machine at all.
    const std::string why = !std::filesystem::exists(file, missing)
                                ? "there is no such file, so " + machineDir.string() + " is no machine folder"
                            : std::filesystem::is_directory(file, missing)
                                ? "it is a folder"
                                : std::generic_category().message(openError ? openError : EIO);
    result.error = file.string() + ": cannot be read: " + why;
    return result;
  }
  // The lambda holds machineDir by reference, which is enough because it is used only during this
  // call. A query that fails counts as no folder.
  return ParseMachineDescription(text.str(), file.string(), [&machineDir](char letter) {
    std::error_code error;
    return std::filesystem::is_directory(machineDir / std::string(1, letter), error);
  });
}

}  // namespace kernel
