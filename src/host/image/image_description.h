// A disk image's description when none is stored beside it: its drives
// found by inspection, in the order the legacy system gives them letters,
// and the boot drive's CONFIG.SYS read for PATH, code page and country.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/image/image_engine.h"
#include "platform/kernel/machine.h"

namespace host {

// Whether kade can use a file system of this type ("vfat", "hpfs", "jfs").
bool UsableFileSystem(std::string_view type);
// Whether a partition table's type byte is one of the legacy system's file
// systems (FAT 0x01 0x04 0x06 0x0B 0x0C 0x0E, IFS 0x07, its volumes 0x35):
// such a partition without a file system kade can read is damaged.
bool LegacyTableType(int type);
// The machine.toml name of a usable type: "fat", "hpfs" or "jfs".
std::string FormatName(std::string_view type);

// Letters from C: the active primary partition first (the first usable
// primary when none is active), then the logical partitions in order, then
// the other primaries; a letter given in overrides takes that partition and
// the rest follow on the letters left. Only partitions with a usable file
// system get one. The boot drive is the active partition's letter.
struct DriveAssignment {
  std::map<char, int> partitions;  // letter -> partition number
  char bootDrive = 'C';
  std::string error;  // an override naming a partition kade cannot use
};
DriveAssignment AssignDriveLetters(const std::vector<PartitionFacts>& partitions, const std::map<char, int>& overrides);

// PATH ("SET PATH="), code page (the first of "CODEPAGE=") and country
// ("COUNTRY=") of CONFIG.SYS text; where a line is missing, the legacy
// system's own: no PATH, country 1 and its code page 437.
struct ConfigSysFacts {
  std::string path;
  int codepage = 437;
  int country = 1;
};
ConfigSysFacts ReadConfigSys(std::string_view text);

// The description as machine.toml text, drives by partition.
std::string DescriptionText(const kernel::MachineDescription& description, const std::map<char, std::string>& formats);

}  // namespace host
