/*
 * Settles which partition gets which drive letter, picks the search path, code page and country
 * out of CONFIG.SYS text, and writes a machine description as TOML. These three jobs do not call
 * each other and share no state: each works from its arguments and returns its result. Letter
 * assignment leaves out partitions whose file system is not usable, and reports a bad override in
 * its result instead of throwing. The CONFIG.SYS reader skips what it does not recognise, so a
 * fact that no line gives keeps its default.
 */
#include "host/image/image_description.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace host {

namespace {

// The cast to unsigned char matters: toupper is undefined for the negative values that bytes above
// 127 can have as plain char.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// The number at the start of text (leading blanks skipped), if any.
std::optional<int> LeadingNumber(std::string_view text) {
  std::size_t at = text.find_first_not_of(" \t");
  if (at == std::string_view::npos || !std::isdigit(static_cast<unsigned char>(text[at]))) return std::nullopt;
  int value = 0;
  // Stopping once the value reaches 100000 keeps a long run of digits from overflowing int; such a
  // value then fails the range check below. "850,437" gives 850, while "0" and "70000" give
  // nothing.
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && value < 100000; ++at)
    value = value * 10 + (text[at] - '0');
  return value > 0 && value <= 65535 ? std::optional<int>(value) : std::nullopt;
}

// The value of a "KEY=value" line (KEY in upper case, blanks around '=').
std::optional<std::string_view> Setting(std::string_view line, std::string_view key) {
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return std::nullopt;
  line.remove_prefix(start);
  // Only the line is put in upper case, so a key passed in lower case would never match.
  if (line.size() < key.size() || Upper(line.substr(0, key.size())) != key) return std::nullopt;
  line.remove_prefix(key.size());
  const std::size_t equals = line.find_first_not_of(" \t");
  // Requiring '=' right after the key and blanks rejects longer names that merely begin with the
  // key.
  if (equals == std::string_view::npos || line[equals] != '=') return std::nullopt;
  return line.substr(equals + 1);
}

}  // namespace

bool UsableFileSystem(std::string_view type) {
  return type == "vfat" || type == "msdos" || type == "hpfs" || type == "jfs";
}

bool LegacyTableType(int type) {
  for (int legacy : {0x01, 0x04, 0x06, 0x07, 0x0B, 0x0C, 0x0E, 0x35})
    if (type == legacy) return true;
  return false;
}

std::string FormatName(std::string_view type) { return type == "vfat" || type == "msdos" ? "fat" : std::string(type); }

// Letters follow a fixed order: the boot primary, the logical partitions, then the other
// primaries. With primaries 1 and 2 (2 active) and logicals 5 and 6, the order is 2, 5, 6, 1,
// giving C, D, E, F. An override D=1 is placed first, and the rest fill the gaps: C=2, E=5, F=6.
DriveAssignment AssignDriveLetters(const std::vector<PartitionFacts>& partitions,
                                   const std::map<char, int>& overrides) {
  DriveAssignment assignment;
  std::vector<const PartitionFacts*> usable;
  for (const PartitionFacts& p : partitions)
    if (UsableFileSystem(p.fileSystem)) usable.push_back(&p);
  std::vector<int> order;
  auto first = std::find_if(usable.begin(), usable.end(), [](auto* p) { return p->primary && p->active; });
  if (first == usable.end()) first = std::find_if(usable.begin(), usable.end(), [](auto* p) { return p->primary; });
  if (first != usable.end()) order.push_back((*first)->number);
  for (auto* p : usable)
    if (!p->primary) order.push_back(p->number);
  for (auto* p : usable)
    if (p->primary && std::find(order.begin(), order.end(), p->number) == order.end()) order.push_back(p->number);

  for (const auto& [letter, number] : overrides) {
    // The order holds every usable partition, so this refuses both a number that does not exist
    // and one with an unusable file system.
    if (std::find(order.begin(), order.end(), number) == order.end()) {
      assignment.error = "--drive " + std::string(1, letter) + "=" + std::to_string(number) +
                         ": the image has no partition " + std::to_string(number) +
                         " with a file system kade can use (FAT, HPFS or JFS)";
      return assignment;
    }
    assignment.partitions[letter] = number;
  }
  char next = 'C';
  for (int number : order) {
    bool taken = false;
    for (const auto& [letter, given] : assignment.partitions) taken = taken || given == number;
    if (taken) continue;
    while (next <= 'Z' && assignment.partitions.count(next) != 0) ++next;
    // Partitions left over after Z get no letter.
    if (next > 'Z') break;
    assignment.partitions[next++] = number;
  }
  // The system starts from the active primary partition (or the first).
  const int bootPartition = order.empty() ? 0 : order.front();
  for (const auto& [letter, number] : assignment.partitions)
    if (number == bootPartition) assignment.bootDrive = letter;
  return assignment;
}

ConfigSysFacts ReadConfigSys(std::string_view text) {
  ConfigSysFacts facts;
  while (!text.empty()) {
    std::size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    // Either character ends a line, so CR LF yields an extra empty line, which matches no setting.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (auto path = Setting(line, "SET PATH")) {
      // For a value that is empty or all blanks the search returns npos; min turns it into the
      // size, since substr would throw beyond the end.
      facts.path = std::string(path->substr(std::min(path->size(), path->find_first_not_of(" \t"))));
    } else if (auto codepage = Setting(line, "CODEPAGE")) {
      // A value without a usable number leaves the earlier one in place; otherwise the last such
      // line wins.
      if (auto number = LeadingNumber(*codepage)) facts.codepage = *number;
    } else if (auto country = Setting(line, "COUNTRY")) {
      if (auto number = LeadingNumber(*country)) facts.country = *number;
    }
  }
  // A file that ends with Ctrl-Z keeps it on its last line.
  while (!facts.path.empty() && (facts.path.back() == '\x1a' || facts.path.back() == ' ')) facts.path.pop_back();
  return facts;
}

std::string DescriptionText(const kernel::MachineDescription& description, const std::map<char, std::string>& formats) {
  std::ostringstream text;
  auto literal = [](const std::string& value) {
    // A literal string keeps DOS paths' backslashes; one with a quote of its
    // own is written as a basic string.
    if (value.find('\'') == std::string::npos && value.find('\n') == std::string::npos) return "'" + value + "'";
    std::string quoted = "\"";
    for (char c : value) {
      // Backslashes are doubled here because a basic string treats them as escapes: C:\IT'S
      // becomes "C:\\IT'S".
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    return quoted + "\"";
  };
  text << "boot = \"" << description.bootDrive << "\"\n"
       << "os-major = " << description.osMajor << "\n"
       << "path = " << literal(description.path) << "\n"
       << "codepage = " << description.codepage << "\n"
       << "country = " << description.country << "\n";
  if (description.historyLimit != kernel::MachineDescription{}.historyLimit)
    text << "history-limit = " << description.historyLimit << "\n";
  // The top-level keys must all be written before this header, as TOML counts any key after it as
  // part of the table.
  text << "\n[drives]\n";
  for (const auto& [letter, number] : description.partitions) {
    text << letter << " = { partition = " << number;
    if (auto kind = description.drives.find(letter); kind != description.drives.end()) {
      text << ", kind = \""
           << (kind->second == kernel::DriveKind::Remote      ? "remote"
               : kind->second == kernel::DriveKind::Removable ? "removable"
                                                              : "fixed")
           << "\"";
    }
    if (auto format = formats.find(letter); format != formats.end()) text << ", format = \"" << format->second << "\"";
    text << " }\n";
  }
  return text.str();
}

}  // namespace host
