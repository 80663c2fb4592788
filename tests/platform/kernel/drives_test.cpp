/*
 * Checks how a mounted machine presents its drives: the drive map, the device type each drive
 * reports, and the version and boot drive in the information segment. Each test sets up a
 * temporary machine from a settings text and drive folders, mounts it, and then asks through the
 * Dos calls alone. The folders are made before the mount.
 */
#include <gtest/gtest.h>

#include "platform/kernel/doscalls.h"
#include "platform/kernel/kernel_test_support.h"
#include "support/temp_machine.h"

namespace {

using namespace kerneltest;

constexpr USHORT kDeviceOpen = OPEN_FLAGS_DASD | OPEN_FLAGS_FAIL_ON_ERROR | OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE;

TEST(Drives, MapAndDeviceTypes) {
  kadetest::TempMachine machine("boot = \"D\"\nos-major = 3\n[drives]\nD = \"remote\"\nE = \"removable\"\n");
  machine.Dir("D:\\").Dir("E:\\").Dir("G:\\").Dir("A:\\");  // F and H have no folder
  machine.Mount();
  USHORT current = 0;
  ULONG map = 0;
  ASSERT_EQ(DosQCurDisk(&current, &map), NO_ERROR);
  EXPECT_EQ(current, 4);        // D
  // Bit 0 stands for A, so A, C, D, E and G give 1 + 4 + 8 + 16 + 64 = 93; the current drive above
  // counts from 1 instead, which makes D 4.
  EXPECT_EQ(map, 0b1011101ul);  // A, C, D, E, G

  struct Case {
    const char* drive;
    USHORT openRc;
    USHORT queryRc;
    BYTE deviceType;
  };
  const Case cases[] = {
      {"C:", NO_ERROR, NO_ERROR, 5},                           // unlisted: fixed
      {"c:", NO_ERROR, NO_ERROR, 5}, {"D:", NO_ERROR, 50, 0},  // remote: no parameters
      {"E:", NO_ERROR, NO_ERROR, 7}, {"F:", ERROR_INVALID_DRIVE, 0, 0}, {"H:", ERROR_INVALID_DRIVE, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drive);
    Opened device = Open(c.drive, kOpenExisting, kDeviceOpen);
    ASSERT_EQ(device.rc, c.openRc);
    // A refused open leaves no handle to ask, so the last two fields of the F and H rows are never
    // compared.
    if (device.rc != NO_ERROR) continue;
    BYTE parameters[DEVICE_PARAMS_SIZE] = {};
    BYTE command = 0;
    EXPECT_EQ(DosDevIOCtl(parameters, &command, DSK_GETDEVICEPARAMS, IOCTL_DISK, device.handle), c.queryRc);
    // Compared after a refused query too: for D the byte must still be the zero the buffer started
    // with.
    EXPECT_EQ(parameters[33], c.deviceType);
    EXPECT_EQ(DosDevIOCtl(parameters, &command, 0x64, IOCTL_DISK, device.handle), 1);
    EXPECT_EQ(DosClose(device.handle), NO_ERROR);
  }
  // A file handle is no device.
  machine.File("C:\\F.TXT", "x");
  Opened file = Open("C:\\F.TXT", kOpenExisting, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE);
  BYTE parameters[DEVICE_PARAMS_SIZE] = {};
  EXPECT_EQ(DosDevIOCtl(parameters, nullptr, DSK_GETDEVICEPARAMS, IOCTL_DISK, file.handle), 1);
  DosClose(file.handle);
}

TEST(Drives, InformationSegmentCarriesVersionAndBootDrive) {
  struct Case {
    const char* toml;
    UCHAR major;
    USHORT bootDrive;
  };
  const Case cases[] = {
      {"boot = \"C\"\nos-major = 2\n", 2, 3},
      {"boot = \"a\"\nos-major = 1\n", 1, 1},
      {"boot = \"Z\"\nos-major = 20\n", 20, 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toml);
    kadetest::TempMachine machine(c.toml);
    machine.Dir("A:\\").Dir("Z:\\");
    machine.Mount();
    SEL global = 0;
    SEL local = 0;
    ASSERT_EQ(DosGetInfoSeg(&global, &local), NO_ERROR);
    const auto* info = static_cast<const GINFOSEG*>(MAKEP(global, 0));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->uchMajorVersion, c.major);
    EXPECT_EQ(info->bootdrive, c.bootDrive);
    // The two selectors must differ, and the global one is not the caller's to free.
    EXPECT_NE(global, local);
    EXPECT_EQ(DosFreeSeg(global), ERROR_ACCESS_DENIED);
  }
}

}  // namespace
