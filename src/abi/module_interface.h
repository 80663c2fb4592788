// The interface between the configuration module and the host program that
// loads it: the entry's type and name, the values of its arguments and
// results, the messages it posts to the host, and the files both look at on
// the machine. Both sides include this header, so that they cannot drift.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/os2def.h"

namespace module_abi {

// The module's one export, with C linkage.
using ConfigurationEntry = USHORT(ULONG anchorBlock, HWND owner, const char* installDir, const char* productDir,
                                  USHORT netbios, USHORT tcpip, USHORT tcpipExpected, USHORT item212,
                                  USHORT* settingsTouched, USHORT mode);
inline constexpr const char* kEntryName = "CNFGVORN";

// The last argument. Any other value is a normal interactive run.
inline constexpr USHORT kModeNormal = 0;
inline constexpr USHORT kModeBatch = 1;   // no dialogs: 0 done, 1 start-up failed
inline constexpr USHORT kModeResume = 2;  // again after a hand-off to the host

// What the entry returns when its start-up failed, by mode; it then leaves
// settingsTouched alone. An interactive run also returns the main dialog's
// last command (1 OK, 2 Cancel, 41 closed, 208 handed back, 0 inconsistent
// configuration file).
inline constexpr USHORT kBatchStartUpFailed = 1;
inline constexpr USHORT kInteractiveStartUpFailed = 2;
inline constexpr USHORT kResultHandedOff = 208;

constexpr USHORT StartUpFailedResult(USHORT mode) {
  return mode == kModeBatch ? kBatchStartUpFailed : kInteractiveStartUpFailed;
}

// The module's readers (libFENUREAD.so, a library of their own beside the
// module): what the configuration file, host name and resolver readers
// read below productDir, as text (src/readers/settings_reader.h). Writes at
// most capacity bytes to buffer and the whole length to *length; 0, or 1
// when the arguments are unusable.
using SettingsReaderEntry = USHORT(const char* productDir, char* buffer, ULONG capacity, ULONG* length);
inline constexpr const char* kSettingsReaderName = "READVORN";
inline constexpr const char* kSettingsReaderFile = "libFENUREAD.so";

// The messages the module posts to its owner when it hands control back;
// the host then calls again in kModeResume.
inline constexpr ULONG kHandOffA = 4102;
inline constexpr ULONG kHandOffB = 4144;

// The longest install or product directory the module takes; a longer one
// is a start-up failure.
inline constexpr std::size_t kDirectoryMaxLength = 19;

// The module's files below the install directory: its dialogs and texts, and
// its help library.
inline constexpr std::string_view kResourceModuleFile = "\\DLL\\FENUMRES.DLL";
inline constexpr std::string_view kHelpLibraryFile = "\\KADEHELP.HLP";

// The configuration run's lock, relative to the machine's folder: an
// open-file lock on it (flock where the kernel has none) is held for a whole
// call.
inline constexpr std::string_view kRunLockFile = ".kade/configuration-run.lock";

}  // namespace module_abi
