// The partition table as the image engine reads it from its sectors: the
// numbers, boot flags and type bytes that Linux (the appliance's kernel) and
// its partitioning tools give the same table.
#include "host/image/engine/partition_table.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using host::LegacyTable;
using host::ReadLegacyTable;
using host::TableEntry;

// An empty {} sets all four fields to zero, which is how the cases below write an unused slot.
struct Slot {
  unsigned boot, type;
  std::uint32_t start, size;
};

// The table stores its numbers low byte first: 2048 (0x800) becomes 00 08 00 00.
void Put32(std::string* sector, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) (*sector)[at + i] = static_cast<char>(value >> (8 * i) & 0xff);
}

// A sector of a table: its four entries and the signature 55 AA.
std::string TableSector(const std::vector<Slot>& slots, bool signature = true) {
  std::string sector(512, '\0');
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // Entries take 16 bytes each from offset 446, so slot 3 covers 494 to 509 and ends right
    // before the signature. A fifth slot would start on the signature and run past the sector, so
    // callers pass at most four.
    const std::size_t at = 446 + 16 * i;
    sector[at] = static_cast<char>(slots[i].boot);
    sector[at + 4] = static_cast<char>(slots[i].type);
    Put32(&sector, at + 8, slots[i].start);
    Put32(&sector, at + 12, slots[i].size);
  }
  if (signature) {
    sector[510] = '\x55';
    sector[511] = '\xaa';
  }
  return sector;
}

using Disk = std::map<std::uint64_t, std::string>;

// An address missing from the map comes back as an empty string, which is how these tests tell the
// reader that a sector cannot be read.
LegacyTable Read(const Disk& disk) {
  return ReadLegacyTable([&](std::uint64_t lba) {
    auto it = disk.find(lba);
    return it == disk.end() ? std::string() : it->second;
  });
}

// Puts a table on one line so that a case can compare it whole: number 3, primary, active, type
// 0x35 becomes "3p*:35 ", trailing space included. Only the type is hexadecimal. Starts and sizes
// are not in the text, so the comparisons do not cover them.
std::string Text(const LegacyTable& table) {
  if (!table.found) return "none";
  std::ostringstream out;
  for (const TableEntry& e : table.entries)
    out << e.number << (e.primary ? "p" : "l") << (e.active ? "*" : "") << ":" << std::hex << e.type << std::dec << " ";
  return out.str();
}

TEST(PartitionTable, ReadsTheSectorsAsLinuxDoes) {
  // A FAT boot sector starts with a jump (EB 3C 90) and has code where the
  // entries are: the boot bytes are neither 00 nor 80.
  std::string fatBootSector = TableSector({}, true);
  // Fills the entries with 0x20 to 0x26, which puts 25, 20, 22 and 24 at the four boot bytes. The
  // loop stops at 510 to keep the signature, so only the entries can give this sector away.
  for (std::size_t i = 446; i < 510; ++i) fatBootSector[i] = static_cast<char>(0x20 + i % 7);
  struct Case {
    const char* name;
    Disk disk;
    const char* expected;
  };
  // A link in a chain sector counts from the start of the extended partition: 4096 + 2000 leads to
  // sector 6096, 100 + 0 leads back to 100, and 100 + 50 leads to 150, which that disk lacks. The
  // garbage entry starts at 900, beyond the 500 sectors of its extended partition.
  const Case cases[] = {
      {"one active FAT16 primary", {{0, TableSector({{0x80, 0x06, 2048, 4096}})}}, "1p*:6 "},
      {"an empty slot keeps its number",
       {{0, TableSector({{0, 0x06, 2048, 100}, {}, {0x80, 0x35, 4096, 100}})}},
       "1p:6 3p*:35 "},
      {"logical partitions from 5, in the chain's order; the extended one is no drive",
       {{0, TableSector({{0x80, 0x07, 2048, 1000}, {0, 0x0f, 4096, 9000}})},
        {4096, TableSector({{0, 0x06, 63, 1000}, {0, 0x05, 2000, 3000}})},
        {6096, TableSector({{0, 0x35, 63, 1000}})}},
       "1p*:7 5l:6 6l:35 "},
      {"a chain that leads back to itself ends",
       {{0, TableSector({{0, 0x05, 100, 500}})}, {100, TableSector({{0, 0x06, 1, 10}, {0, 0x05, 0, 500}})}},
       "5l:6 "},
      {"a chain whose next sector cannot be read ends there",
       {{0, TableSector({{0, 0x85, 100, 500}})}, {100, TableSector({{0, 0x07, 1, 10}, {0, 0x05, 50, 100}})}},
       "5l:7 "},
      {"garbage in a chain sector's third entry, outside the extended partition, is skipped",
       {{0, TableSector({{0, 0x05, 100, 500}})}, {100, TableSector({{0, 0x06, 1, 10}, {}, {0, 0x07, 900, 10}})}},
       "5l:6 "},
      {"no signature: no table", {{0, TableSector({{0x80, 0x06, 2048, 4096}}, false)}}, "none"},
      {"a FAT boot sector, no table: the whole disk is the file system", {{0, fatBootSector}}, "none"},
      {"a GPT's protective entry: not a table of the legacy kind", {{0, TableSector({{0, 0xee, 1, 100000}})}}, "none"},
      {"an unreadable disk", {}, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Text(Read(c.disk)), c.expected);
  }
}

// A table made by sfdisk (util-linux, whose numbers are the kernel's): its
// dump names each partition by number with its type and boot flag.
TEST(PartitionTable, AgreesWithSfdiskOnATableWithLogicalPartitions) {
  const std::filesystem::path disk =
      std::filesystem::temp_directory_path() / ("kade-table-" + std::to_string(getpid()));
  { std::ofstream(disk, std::ios::binary).put('\0'); }
  std::filesystem::resize_file(disk, 64 * 1024 * 1024);
  const std::string layout =
      "label: dos\n"
      "start=2048, size=16384, type=6\n"
      "start=18432, size=81920, type=f\n"
      "start=100352, size=16384, type=35, bootable\n"
      "start=20480, size=16384, type=7\n"
      "start=38912, size=16384, type=6\n"
      "start=57344, size=16384, type=35\n";
  FILE* sfdisk = popen(("sfdisk -q '" + disk.string() + "' >/dev/null 2>&1").c_str(), "w");
  ASSERT_NE(sfdisk, nullptr);
  std::fputs(layout.c_str(), sfdisk);
  // pclose waits for sfdisk to exit, so the table is complete before the dump and the reader look
  // at it.
  ASSERT_EQ(pclose(sfdisk), 0) << "sfdisk could not write the table";

  // sfdisk's own reading of it: "DISK3 : start=..., type=35, bootable".
  std::string expected;
  FILE* dump = popen(("sfdisk -d '" + disk.string() + "'").c_str(), "r");
  ASSERT_NE(dump, nullptr);
  char line[512];
  std::map<int, std::string> byNumber;
  while (std::fgets(line, sizeof line, dump) != nullptr) {
    const std::string text = line;
    const std::size_t colon = text.find(" : ");
    if (colon == std::string::npos) continue;
    // The number is the run of digits before the colon. The image's name ends in digits too, the
    // process id; sfdisk puts a p after such a name, which keeps the two apart.
    const std::size_t digits = text.find_last_not_of("0123456789", colon - 1) + 1;
    const int number = std::stoi(text.substr(digits, colon - digits));
    const std::size_t type = text.find("type=") + 5;
    const std::string typeByte = text.substr(type, text.find_first_of(",\n", type) - type);
    if (typeByte == "f") continue;  // the extended partition holds drives, it is none
    byNumber[number] = std::to_string(number) + (number <= 4 ? "p" : "l") +
                       (text.find("bootable") != std::string::npos ? "*" : "") + ":" + typeByte + " ";
  }
  pclose(dump);
  for (const auto& [number, text] : byNumber) expected += text;
  // Partitions 1, 3, 5, 6 and 7; number 2 is the extended one, skipped above.
  ASSERT_EQ(byNumber.size(), 5u) << expected;

  std::ifstream in(disk, std::ios::binary);
  const LegacyTable table = ReadLegacyTable([&](std::uint64_t lba) {
    std::string sector(512, '\0');
    // A read past the end leaves the stream failed, and a later seekg would not move it. The
    // string is then cut to the bytes really read, so a sector beyond the image comes back empty.
    in.clear();
    in.seekg(static_cast<std::streamoff>(lba * 512));
    in.read(sector.data(), 512);
    sector.resize(static_cast<std::size_t>(in.gcount()));
    return sector;
  });
  std::filesystem::remove(disk);
  // The map has put sfdisk's partitions in order of number; sorting the entries the same way keeps
  // their order out of this comparison.
  LegacyTable sorted = table;
  std::sort(sorted.entries.begin(), sorted.entries.end(),
            [](const TableEntry& a, const TableEntry& b) { return a.number < b.number; });
  EXPECT_EQ(Text(sorted), expected);
}

}  // namespace
