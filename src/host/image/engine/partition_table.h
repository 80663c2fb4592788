// The partition table of the legacy kind (a master boot record: four
// primary entries, logical partitions chained inside an extended one), read
// from its sectors by kade itself. The appliance could tell the same through
// its partitioning tools, but each of them is a program started inside the
// appliance, near a second apiece under emulation; the sectors are a read of
// a few milliseconds each.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host {

struct TableEntry {
  int number = 0;  // as Linux numbers them: 1-4 by slot, 5 on in the chain's order
  bool primary = true;
  bool active = false;  // the boot flag
  int type = 0;         // the type byte (0x06 FAT16, 0x07 IFS, 0x35 JFS, ...)
};

struct LegacyTable {
  bool found = false;               // false: no table of the legacy kind (none, GPT, a file system's boot sector)
  std::vector<TableEntry> entries;  // the data partitions, not the extended ones
};

// readSector(lba) gives the 512 bytes of sector lba, or fewer when it cannot
// be read (a chain that leads there ends).
LegacyTable ReadLegacyTable(const std::function<std::string(std::uint64_t)>& readSector);

}  // namespace host
