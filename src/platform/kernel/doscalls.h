// Kernel services of the platform: files, memory, modules, programs, drives
// and system information, on a machine directory (see machine.h).
//
// Every call returns 0 or an error code of os2def.h. File services pass
// through one counting seam (fault_injection.h).
#pragma once

#include "platform/os2def.h"

// ---- DosOpen -------------------------------------------------------------
// Open actions (fsOpenFlags).
constexpr USHORT OPEN_ACTION_FAIL_IF_EXISTS = 0x0000;
constexpr USHORT OPEN_ACTION_OPEN_IF_EXISTS = 0x0001;
constexpr USHORT OPEN_ACTION_REPLACE_IF_EXISTS = 0x0002;
constexpr USHORT OPEN_ACTION_FAIL_IF_NEW = 0x0000;
constexpr USHORT OPEN_ACTION_CREATE_IF_NEW = 0x0010;

// Access, sharing and flags (fsOpenMode).
constexpr USHORT OPEN_ACCESS_READONLY = 0x0000;
constexpr USHORT OPEN_ACCESS_WRITEONLY = 0x0001;
constexpr USHORT OPEN_ACCESS_READWRITE = 0x0002;
constexpr USHORT OPEN_SHARE_DENYREADWRITE = 0x0010;
constexpr USHORT OPEN_SHARE_DENYWRITE = 0x0020;
constexpr USHORT OPEN_SHARE_DENYREAD = 0x0030;
constexpr USHORT OPEN_SHARE_DENYNONE = 0x0040;
constexpr USHORT OPEN_FLAGS_NOINHERIT = 0x0080;
constexpr USHORT OPEN_FLAGS_SEQUENTIAL = 0x0100;
constexpr USHORT OPEN_FLAGS_RANDOM = 0x0200;
constexpr USHORT OPEN_FLAGS_FAIL_ON_ERROR = 0x2000;
constexpr USHORT OPEN_FLAGS_WRITE_THROUGH = 0x4000;
constexpr USHORT OPEN_FLAGS_DASD = 0x8000;  // open a drive ("C:") as a device

// Action taken, returned through DosOpen's action argument.
constexpr USHORT FILE_EXISTED = 1;
constexpr USHORT FILE_CREATED = 2;
constexpr USHORT FILE_TRUNCATED = 3;

// File attributes.
constexpr USHORT FILE_NORMAL = 0x0000;
constexpr USHORT FILE_READONLY = 0x0001;
constexpr USHORT FILE_HIDDEN = 0x0002;
constexpr USHORT FILE_SYSTEM = 0x0004;
constexpr USHORT FILE_DIRECTORY = 0x0010;
constexpr USHORT FILE_ARCHIVED = 0x0020;

USHORT DosOpen(PCSZ fileName, HFILE* handle, USHORT* action, ULONG initialSize, USHORT attribute, USHORT openFlags,
               USHORT openMode, ULONG reserved);
USHORT DosRead(HFILE handle, void* buffer, USHORT length, USHORT* bytesRead);
USHORT DosWrite(HFILE handle, const void* buffer, USHORT length, USHORT* bytesWritten);
USHORT DosClose(HFILE handle);
USHORT DosDelete(PCSZ fileName, ULONG reserved);

constexpr USHORT DCPY_EXISTING = 0x0001;  // replace an existing target
USHORT DosCopy(PCSZ source, PCSZ target, USHORT options, ULONG reserved);

constexpr USHORT FILE_BEGIN = 0;
constexpr USHORT FILE_CURRENT = 1;
constexpr USHORT FILE_END = 2;
USHORT DosChgFilePtr(HFILE handle, LONG distance, USHORT moveType, ULONG* newPointer);
USHORT DosNewSize(HFILE handle, ULONG size);

struct FDATE {
  USHORT day : 5, month : 4, year : 7;
};
struct FTIME {
  USHORT twosecs : 5, minutes : 6, hours : 5;
};
struct FILESTATUS {  // information level 1
  FDATE fdateCreation;
  FTIME ftimeCreation;
  FDATE fdateLastAccess;
  FTIME ftimeLastAccess;
  FDATE fdateLastWrite;
  FTIME ftimeLastWrite;
  ULONG cbFile;
  ULONG cbFileAlloc;
  USHORT attrFile;
};
constexpr USHORT FIL_STANDARD = 1;
USHORT DosQFileInfo(HFILE handle, USHORT level, FILESTATUS* info, USHORT infoSize);
USHORT DosQPathInfo(PCSZ path, USHORT level, FILESTATUS* info, USHORT infoSize, ULONG reserved);

// DosSearchPath control: with SEARCH_ENVIRONMENT, pathRef names an
// environment variable of the machine ("PATH") instead of holding the path.
constexpr USHORT SEARCH_PATH = 0x0000;
constexpr USHORT SEARCH_CUR_DIRECTORY = 0x0001;
constexpr USHORT SEARCH_ENVIRONMENT = 0x0002;
USHORT DosSearchPath(USHORT control, PCSZ pathRef, PCSZ fileName, char* result, USHORT resultLength);

// ---- Drives and system information --------------------------------------
// drive: current drive (1 = A); logicalMap: bit 0 = A, bit 1 = B, ...
USHORT DosQCurDisk(USHORT* drive, ULONG* logicalMap);

constexpr USHORT IOCTL_DISK = 8;
constexpr USHORT DSK_GETDEVICEPARAMS = 0x63;
// Category 8 function 0x63 on a handle opened with OPEN_FLAGS_DASD: data
// receives the device parameter block, whose byte 33 is the device type
// (5 = fixed disk, 7 = other). parms is one command byte (0 = current media).
constexpr USHORT DEVICE_PARAMS_SIZE = 36;
USHORT DosDevIOCtl(void* data, void* parms, USHORT function, USHORT category, HFILE device);

struct GINFOSEG {  // global information segment, as far as it is used here
  ULONG time;
  ULONG msecs;
  UCHAR hour, minutes, seconds, hundredths;
  USHORT timezone;
  USHORT cusecTimerInterval;
  UCHAR day, month;
  USHORT year;
  UCHAR weekday;
  UCHAR uchMajorVersion;  // machine.toml os-major
  UCHAR uchMinorVersion;
  UCHAR chRevisionLetter;
  UCHAR sgCurrent;
  UCHAR sgMax;
  UCHAR cHugeShift;
  UCHAR fProtectModeOnly;
  USHORT pidForeground;
  UCHAR fDynamicSched;
  UCHAR csecMaxWait;
  USHORT cmsecMinSlice;
  USHORT cmsecMaxSlice;
  USHORT bootdrive;  // 1 = A
};
USHORT DosGetInfoSeg(SEL* globalSeg, SEL* localSeg);

// ---- Memory ---------------------------------------------------------------
// Segments of up to 65536 bytes (size 0 means 65536); MAKEP turns a selector
// and offset into a pointer.
constexpr USHORT SEG_NONSHARED = 0x0000;
constexpr USHORT SEG_GIVEABLE = 0x0001;
constexpr USHORT SEG_GETTABLE = 0x0002;
USHORT DosAllocSeg(USHORT size, SEL* selector, USHORT flags);
USHORT DosFreeSeg(SEL selector);
USHORT DosSubSet(SEL selector, USHORT flags, USHORT size);
USHORT DosSubAlloc(SEL selector, USHORT* offset, USHORT size);
void* MAKEP(SEL selector, USHORT offset);

// ---- Modules and programs ---------------------------------------------------
USHORT DosLoadModule(char* failName, USHORT failNameLength, PCSZ moduleName, HMODULE* module);

constexpr USHORT EXEC_SYNC = 0;
struct RESULTCODES {
  USHORT codeTerminate;  // 0 = normal end
  USHORT codeResult;     // the program's exit code
};
// Runs the file that programName maps to, when it is executable, with the
// machine directory as working directory and no arguments.
USHORT DosExecPgm(char* failName, SHORT failNameLength, USHORT execFlags, PCSZ arguments, PCSZ environment,
                  RESULTCODES* result, PCSZ programName);
