// The rules are Linux's, so that the numbers match the partitions the
// appliance's kernel lists: a table only with the signature 55 AA and every
// boot flag 00 or 80 (else the sector is a file system's boot sector), none
// with a GPT's protective entry (EE), logical partitions numbered from 5 in
// the order of their chain, garbage in the third and fourth entries of a
// chain's sector skipped.
#include "host/image/engine/partition_table.h"

#include <set>

namespace host {

namespace {

constexpr std::size_t kSector = 512;
constexpr std::size_t kEntries = 446;
constexpr int kMostLogicals = 100;  // a chain that goes on (or round) ends here

struct RawEntry {
  unsigned boot = 0, type = 0;
  std::uint64_t start = 0, size = 0;
};

std::uint32_t Little32(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

bool Signed(const std::string& sector) {
  return sector.size() >= kSector && static_cast<unsigned char>(sector[510]) == 0x55 &&
         static_cast<unsigned char>(sector[511]) == 0xaa;
}

RawEntry Entry(const std::string& sector, int slot) {
  const std::size_t at = kEntries + 16 * static_cast<std::size_t>(slot);
  return {static_cast<unsigned char>(sector[at]), static_cast<unsigned char>(sector[at + 4]), Little32(sector, at + 8),
          Little32(sector, at + 12)};
}

bool Extended(const RawEntry& e) { return e.type == 0x05 || e.type == 0x0f || e.type == 0x85; }

// The logical partitions of the extended partition [first, first + size).
void ReadChain(const std::function<std::string(std::uint64_t)>& readSector, std::uint64_t first, std::uint64_t size,
               LegacyTable* table, int* next) {
  std::uint64_t here = first, hereSize = size;
  std::set<std::uint64_t> seen;
  for (int found = 0; found < kMostLogicals && seen.insert(here).second; ++found) {
    const std::string sector = readSector(here);
    if (!Signed(sector)) return;
    for (int slot = 0; slot < 4; ++slot) {
      const RawEntry e = Entry(sector, slot);
      if (e.size == 0 || Extended(e)) continue;
      const std::uint64_t start = here + e.start;
      if (slot >= 2 && (e.start + e.size > hereSize || start < first || start + e.size > first + size)) continue;
      table->entries.push_back({(*next)++, false, e.boot == 0x80, static_cast<int>(e.type)});
    }
    int link = 0;
    while (link < 4 && (Entry(sector, link).size == 0 || !Extended(Entry(sector, link)))) ++link;
    if (link == 4) return;
    here = first + Entry(sector, link).start;
    hereSize = Entry(sector, link).size;
  }
}

}  // namespace

LegacyTable ReadLegacyTable(const std::function<std::string(std::uint64_t)>& readSector) {
  LegacyTable table;
  const std::string sector = readSector(0);
  if (!Signed(sector)) return table;
  for (int slot = 0; slot < 4; ++slot) {
    const RawEntry e = Entry(sector, slot);
    if ((e.boot != 0 && e.boot != 0x80) || e.type == 0xee) return table;
  }
  table.found = true;
  int next = 5;
  for (int slot = 0; slot < 4; ++slot) {
    const RawEntry e = Entry(sector, slot);
    if (e.size == 0) continue;
    if (!Extended(e)) {
      table.entries.push_back({slot + 1, true, e.boot == 0x80, static_cast<int>(e.type)});
      continue;
    }
    ReadChain(readSector, e.start, e.size, &table, &next);
  }
  return table;
}

}  // namespace host
