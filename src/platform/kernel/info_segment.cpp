// The global information segment: version and boot drive of the machine,
// and the time of day.
#include <cstring>
#include <ctime>

#include "platform/kernel/doscalls.h"
#include "platform/kernel/machine_state.h"
#include "platform/kernel/segments.h"

namespace {

constexpr unsigned kLocalInfoSize = 64;

}  // namespace

// Each call rewrites the global segment with the current time, so a caller holding the selector
// sees the values of the latest call. Nothing is written to the local segment here.
USHORT DosGetInfoSeg(SEL* globalSeg, SEL* localSeg) {
  if (globalSeg == nullptr || localSeg == nullptr) return ERROR_INVALID_PARAMETER;
  const kernel::MountedMachine* machine = kernel::Mounted();
  if (machine == nullptr) return ERROR_INVALID_DRIVE;
  // Static, so the segments are allocated on the first call that finds a machine mounted, and
  // later calls hand out the same selectors.
  static const SEL global = kernel::AllocateSystemSegment(sizeof(GINFOSEG));
  static const SEL local = kernel::AllocateSystemSegment(kLocalInfoSize);
  if (global == 0 || local == 0) return ERROR_NOT_ENOUGH_MEMORY;

  GINFOSEG info{};
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm local_time{};
  localtime_r(&now.tv_sec, &local_time);
  info.time = static_cast<ULONG>(now.tv_sec);
  // Milliseconds and hundredths come from the same reading, so they agree: 987654321 ns gives 987
  // and 98.
  info.msecs = static_cast<ULONG>(now.tv_nsec / 1000000);
  info.hour = static_cast<UCHAR>(local_time.tm_hour);
  info.minutes = static_cast<UCHAR>(local_time.tm_min);
  info.seconds = static_cast<UCHAR>(local_time.tm_sec);
  info.hundredths = static_cast<UCHAR>(now.tv_nsec / 10000000);
  info.day = static_cast<UCHAR>(local_time.tm_mday);
  info.month = static_cast<UCHAR>(local_time.tm_mon + 1);
  info.year = static_cast<USHORT>(local_time.tm_year + 1900);
  info.weekday = static_cast<UCHAR>(local_time.tm_wday);
  info.uchMajorVersion = static_cast<UCHAR>(machine->description.osMajor);
  info.cusecTimerInterval = 320;
  info.sgMax = 16;
  info.fProtectModeOnly = 1;
  info.csecMaxWait = 3;
  info.cmsecMinSlice = 32;
  info.cmsecMaxSlice = 248;
  // Drives count from 1 for A, so boot drive C gives 3.
  info.bootdrive = static_cast<USHORT>(machine->description.bootDrive - 'A' + 1);
  // The record is completed locally and then copied over as a whole, so the segment never shows
  // the zeros it starts with.
  std::memcpy(MAKEP(global, 0), &info, sizeof info);
  *globalSeg = global;
  *localSeg = local;
  return NO_ERROR;
}
