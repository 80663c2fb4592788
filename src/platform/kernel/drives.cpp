// Drives: the map of drive folders and the device parameters of a drive
// opened for device access.
#include <cstring>
#include <string>
#include <system_error>

#include "platform/kernel/doscalls.h"
#include "platform/kernel/fault_seam.h"
#include "platform/kernel/host_errors.h"
#include "platform/kernel/machine_state.h"
#include "platform/kernel/open_files.h"

namespace {

using namespace kernel;

constexpr std::size_t kDeviceTypeByte = 33;  // after the BIOS parameter block and the cylinder count
constexpr BYTE kDeviceTypeFixed = 5;
constexpr BYTE kDeviceTypeOther = 7;

}  // namespace

USHORT DosQCurDisk(USHORT* drive, ULONG* logicalMap) {
  if (drive == nullptr || logicalMap == nullptr) return ERROR_INVALID_PARAMETER;
  MountedMachine* machine = MutableMounted();
  if (machine == nullptr) return ERROR_INVALID_DRIVE;
  ULONG map = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (DriveFolder(*machine, letter) >= 0) map |= 1UL << (letter - 'A');
  }
  *drive = static_cast<USHORT>(machine->description.bootDrive - 'A' + 1);
  *logicalMap = map;
  return NO_ERROR;
}

USHORT DosDevIOCtl(void* data, void* /*parms*/, USHORT function, USHORT category, HFILE device) {
  if (USHORT injected = kernel::faults::detail::EnterFileService("DosDevIOCtl", "#" + std::to_string(device)))
    return injected;
  OpenFile* file = FindOpenFile(device);
  if (file == nullptr) return ERROR_INVALID_HANDLE;
  if (category != IOCTL_DISK || function != DSK_GETDEVICEPARAMS || file->drive == 0) return ERROR_INVALID_FUNCTION;
  if (data == nullptr) return ERROR_INVALID_PARAMETER;
  const MountedMachine* machine = Mounted();
  if (machine == nullptr) return ERROR_INVALID_DRIVE;
  kernel::DriveKind kind = kernel::DriveKind::Fixed;
  if (auto listed = machine->description.drives.find(file->drive); listed != machine->description.drives.end())
    kind = listed->second;
  // A drive of another machine on the network has no parameters to read.
  if (kind == kernel::DriveKind::Remote) return ERROR_NOT_SUPPORTED;
  BYTE parameters[DEVICE_PARAMS_SIZE] = {};
  parameters[0] = 0x00;  // 512 bytes a sector
  parameters[1] = 0x02;
  parameters[kDeviceTypeByte] = kind == kernel::DriveKind::Fixed ? kDeviceTypeFixed : kDeviceTypeOther;
  std::memcpy(data, parameters, sizeof parameters);
  return NO_ERROR;
}
