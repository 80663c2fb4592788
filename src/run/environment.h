// Environment detection: the table of local drives, the boot drive, and a
// separately installed TCP/IP product with its set-up file.
#pragma once

#include "platform/nls/bounded_text.h"
#include "platform/os2def.h"

constexpr int kDriveSlots = 24;  // C: to Z:

struct DriveEntry {
  BoundedText<4> Name;  // "C:"
  USHORT LocalFixed;
  USHORT DeviceType;
  USHORT TcpipBinFound;
  USHORT TcpipSetupFound;
};

struct DriveTable {
  DriveEntry Entries[kDriveSlots];
};

// Fills drives with the first drivesWanted of C: to Z: (at most 24).
void BuildDriveTable(DriveTable& drives, int drivesWanted);
// Writes "X:" and a terminator into buffer (at least 3 bytes) when the system
// reports the boot drive; leaves it unchanged otherwise.
void GetBootDrive(char* buffer);
// 1 when STARTUP.CMD is a file in the root of the boot drive (A: counts as C:);
// buffer receives the drive used.
USHORT StartupFilePresent(char* buffer);
// kind 1 = file, 2 = directory; exists receives 1 when path is of that kind.
// Returns 0 or the system's error code (2 and 3 are returned as 0).
USHORT QueryPathKind(USHORT kind, const char* path, USHORT* exists);
USHORT FindTcpipOnPath(BoundedText<10>& drive, BoundedText<80>& directory);
// Marks in drives where the product and its set-up file were found.
USHORT LocateTcpipProduct(DriveTable& drives, BoundedText<10>& drive, BoundedText<80>& directory);
// 1 when drives has a drive marked with the product's set-up file.
USHORT TcpipSetupPresent(const DriveTable& drives);
