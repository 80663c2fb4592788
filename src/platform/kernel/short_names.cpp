/*
 * Checks and builds 8.3 names, and tells from a host path which kind of drive it lies on.
 * ShortNewFileName packs a process id into a temporary file's name and ShortNewFileOwner unpacks
 * it, so both depend on the same layout and digit table. The drive tests look up the path's first
 * folder below the machine's root in the mounted machine's description.
 */
#include "platform/kernel/short_names.h"

#include <cctype>
#include <cstring>

#include "platform/kernel/machine_state.h"

namespace kernel {

namespace {

constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::size_t kPidDigits = 5;  // 36^5 is above the largest process id Linux gives

bool AllowedInName(unsigned char c) {
  return c >= 128 || std::isalnum(c) || std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

int DigitValue(char c) {
  const char* at = std::strchr(kDigits, std::toupper(static_cast<unsigned char>(c)));
  // strchr also finds the terminating zero, so a zero character has to be ruled out separately.
  return c != '\0' && at != nullptr ? static_cast<int>(at - kDigits) : -1;
}

}  // namespace

// SETUP.CMD passes; "A." fails for its empty extension, and A.B.C because the second dot is not an
// allowed character.
bool IsShortName(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view stem = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (stem.empty() || stem.size() > 8 || extension.size() > 3) return false;
  if (dot != std::string_view::npos && extension.empty()) return false;
  for (std::string_view part : {stem, extension})
    for (char c : part)
      if (!AllowedInName(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string ShortNewFileName(pid_t pid, std::string_view random) {
  std::string digits(kPidDigits, '0');
  // Filled from the right, with leading zeros left in place: 1234 is 34 * 36 + 10, which gives
  // 000YA and a name such as ~K000YA~.4F9.
  for (std::size_t i = kPidDigits; i-- > 0 && pid > 0; pid /= 36) digits[i] = kDigits[pid % 36];
  return "~K" + digits + "~." + std::string(random.substr(0, 3));
}

// Returns 0 for a name of another form, which callers take as "not a new file". Either letter case
// is accepted.
pid_t ShortNewFileOwner(std::string_view name) {
  if (name.size() != 12 || name[0] != '~' || std::toupper(static_cast<unsigned char>(name[1])) != 'K' ||
      name[7] != '~' || name[8] != '.')
    return 0;
  pid_t pid = 0;
  for (std::size_t i = 2; i < 2 + kPidDigits; ++i) {
    const int digit = DigitValue(name[i]);
    if (digit < 0) return 0;
    pid = pid * 36 + digit;
  }
  for (std::size_t i = 9; i < 12; ++i)
    if (DigitValue(name[i]) < 0) return 0;
  return pid;
}

namespace {

// The drive letter of a host file below the mounted machine, or 0.
char DriveOf(const MountedMachine& machine, const std::filesystem::path& hostFile) {
  // Compares the paths as text, without resolving links: with root /m, /m/C/VORN/X gives C, while
  // /m/OS2/X gives 0 because its first folder has more than one letter.
  const std::filesystem::path relative = hostFile.lexically_relative(machine.root);
  if (relative.empty() || *relative.begin() == "..") return 0;
  const std::string first = relative.begin()->string();
  return first.size() == 1 ? first[0] : 0;
}

}  // namespace

bool OnShortNameDrive(const std::filesystem::path& hostFile) {
  const MountedMachine* machine = Mounted();
  return machine != nullptr && machine->description.shortNameDrives.count(DriveOf(*machine, hostFile)) != 0;
}

bool OnImageDrive(const std::filesystem::path& hostFile) {
  const MountedMachine* machine = Mounted();
  return machine != nullptr && machine->description.partitions.count(DriveOf(*machine, hostFile)) != 0;
}

}  // namespace kernel
