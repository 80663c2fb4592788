#include "run/environment.h"

#include <string>
#include <string_view>

#include "platform/kernel/doscalls.h"
#include "platform/nls/nls.h"
#include "run/file_paths.h"

namespace {

constexpr USHORT kKindFile = 1;
constexpr USHORT kKindDirectory = 2;
constexpr USHORT kDeviceTypeOther = 7;
constexpr USHORT kDeviceTypeFixed = 5;
constexpr std::size_t kDeviceTypeByte = 33;  // after the BIOS parameter block and the cylinder count
constexpr USHORT kSearchResultLength = 128;

USHORT QueryDeviceType(const char* driveName) {
  HFILE device = 0;
  USHORT action = 0;
  USHORT rc = DosOpen(driveName, &device, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                      OPEN_FLAGS_DASD | OPEN_FLAGS_FAIL_ON_ERROR | OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, 0);
  if (rc != NO_ERROR) return kDeviceTypeOther;
  BYTE parameters[DEVICE_PARAMS_SIZE] = {};
  BYTE command[1] = {0};
  rc = DosDevIOCtl(parameters, command, DSK_GETDEVICEPARAMS, IOCTL_DISK, device);
  DosClose(device);
  return rc == NO_ERROR ? parameters[kDeviceTypeByte] : kDeviceTypeOther;
}

bool PathIsKind(USHORT kind, const std::string& path) {
  USHORT exists = 0;
  QueryPathKind(kind, path.c_str(), &exists);
  return exists == 1;
}

// A directory and a file name below it; a root directory ("\") already ends
// in the separator.
std::string InDirectory(std::string_view drive, std::string_view directory, std::string_view name) {
  std::string path(drive);
  path += directory;
  if (!path.empty() && path.back() == '\\' && !name.empty() && name.front() == '\\') name.remove_prefix(1);
  path += name;
  return path;
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Drive names are letters and a colon; "c:" is the same drive as "C:".
bool SameDrive(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

DriveEntry* EntryNamed(DriveTable& drives, std::string_view name) {
  if (name.empty()) return nullptr;
  for (DriveEntry& entry : drives.Entries)
    if (!entry.Name.empty() && SameDrive(entry.Name.view(), name)) return &entry;
  return nullptr;
}

}  // namespace

void BuildDriveTable(DriveTable& drives, int drivesWanted) {
  if (drivesWanted > kDriveSlots) drivesWanted = kDriveSlots;
  if (drivesWanted < 0) drivesWanted = 0;
  // Slots past the drives wanted are emptied too, so no mark of an earlier
  // call survives.
  drives = DriveTable{};

  USHORT currentDrive = 0;
  ULONG logicalMap = 0;
  if (DosQCurDisk(&currentDrive, &logicalMap) != NO_ERROR) logicalMap = 0;

  for (int slot = 0; slot < drivesWanted; ++slot) {
    DriveEntry& entry = drives.Entries[slot];
    const char name[3] = {static_cast<char>('C' + slot), ':', '\0'};
    entry.Name = name;
    entry.LocalFixed = 0;
    entry.DeviceType = kDeviceTypeOther;
    entry.TcpipBinFound = 0;
    entry.TcpipSetupFound = 0;
    const int bit = slot + 2;  // bit 0 is A:
    if ((logicalMap & (1UL << bit)) == 0) continue;
    entry.DeviceType = QueryDeviceType(name);
    if (entry.DeviceType == kDeviceTypeFixed) entry.LocalFixed = 1;
  }
}

void GetBootDrive(char* buffer) {
  SEL globalSeg = 0;
  SEL localSeg = 0;
  if (DosGetInfoSeg(&globalSeg, &localSeg) != NO_ERROR) return;
  const auto* info = static_cast<const GINFOSEG*>(MAKEP(globalSeg, 0));
  if (info == nullptr || info->uchMajorVersion < 2) return;
  // A number outside A: to Z: names no drive; treat it as not reported.
  if (info->bootdrive < 1 || info->bootdrive > 26) return;
  buffer[0] = static_cast<char>('A' + info->bootdrive - 1);
  buffer[1] = ':';
  buffer[2] = '\0';
}

USHORT StartupFilePresent(char* buffer) {
  GetBootDrive(buffer);
  // A diskette boot keeps its start-up file on the first fixed disk.
  if (buffer[0] == 'A' || buffer[0] == 'a') buffer[0] = 'C';
  std::string path(buffer, strnlen(buffer, 2));
  path += kSystemStartupFile;
  return PathIsKind(kKindFile, path) ? 1 : 0;
}

USHORT QueryPathKind(USHORT kind, const char* path, USHORT* exists) {
  *exists = 0;
  FILESTATUS info{};
  USHORT rc = DosQPathInfo(path, FIL_STANDARD, &info, sizeof info, 0);
  if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND) return NO_ERROR;
  if (rc != NO_ERROR) return rc;
  const bool isDirectory = (info.attrFile & FILE_DIRECTORY) != 0;
  if ((kind == kKindDirectory && isDirectory) || (kind == kKindFile && !isDirectory)) *exists = 1;
  return NO_ERROR;
}

USHORT FindTcpipOnPath(BoundedText<10>& drive, BoundedText<80>& directory) {
  char found[kSearchResultLength] = {};
  if (DosSearchPath(SEARCH_ENVIRONMENT, "PATH", "TN3270.EXE", found, sizeof found) != NO_ERROR) return 0;
  std::string_view fullName(found, strnlen(found, sizeof found - 1));
  if (fullName.size() < 2) return 0;
  drive.assign(fullName.substr(0, 2));
  std::string_view rest = fullName.substr(2);
  std::size_t lastSeparator = nls::FindLastChar(rest, '\\');
  std::size_t length = lastSeparator == nls::npos ? 0 : lastSeparator;
  // A file in a root directory gives "\": the directory has one character at least.
  if (length == 0) {
    directory.assign(rest.empty() ? std::string_view("\\") : rest.substr(0, nls::CharLength(rest, 0)));
  } else {
    directory.assign(rest.substr(0, length));
  }
  return 1;
}

USHORT LocateTcpipProduct(DriveTable& drives, BoundedText<10>& drive, BoundedText<80>& directory) {
  char bootDrive[3] = {};
  GetBootDrive(bootDrive);
  const DriveEntry* boot = EntryNamed(drives, bootDrive);

  if (boot != nullptr && boot->LocalFixed == 1) {
    BoundedText<10> foundDrive;
    BoundedText<80> foundDirectory;
    if (FindTcpipOnPath(foundDrive, foundDirectory) != 1) return 0;
    // A product on a drive outside C: to Z: counts as found; there is no
    // entry to mark.
    if (DriveEntry* entry = EntryNamed(drives, foundDrive.view())) {
      entry->TcpipBinFound = 1;
      if (PathIsKind(kKindFile, InDirectory(foundDrive.view(), foundDirectory.view(), kTcpipSetupFile)))
        entry->TcpipSetupFound = 1;
    }
    drive = foundDrive;
    directory = foundDirectory;
    return 1;
  }

  // Network or diskette boot: the search path is not the local system's, so
  // the local fixed disks are searched for the product's usual directory.
  for (DriveEntry& entry : drives.Entries) {
    if (entry.LocalFixed != 1) continue;
    if (!PathIsKind(kKindDirectory, InDirectory(entry.Name.view(), kTcpipProductUsualDir, ""))) continue;
    entry.TcpipBinFound = 1;
    if (PathIsKind(kKindFile, InDirectory(entry.Name.view(), kTcpipProductUsualDir, kTcpipSetupFile))) {
      entry.TcpipSetupFound = 1;
      drive = entry.Name.view();
      directory = kTcpipProductUsualDir;
    }
    return 1;
  }
  return 0;
}

USHORT TcpipSetupPresent(const DriveTable& drives) {
  for (const DriveEntry& entry : drives.Entries)
    if (entry.TcpipSetupFound == 1) return 1;
  return 0;
}
