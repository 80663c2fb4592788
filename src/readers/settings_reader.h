// The module's readers for kade's `show`: the configuration file reader, the
// host name reader and the resolver reader, run as the configuration dialogs
// run them, with what they read handed back as text. Built into its own
// library (libFENUREAD.so) from the module's own objects, so that what kade
// shows is what the module loads, while libFENUVORN.so keeps CNFGVORN as its
// only export and kade still never links the module.
//
// The text is one "key=value" line per field, in this order:
//   reader=N                    ReadConfigFile's result (0, or 100 inconsistent)
//   config-file=0|1             \BIN\QELCONFG.INI is there
//   control.local|inet|netbios=0|1, addressing=0|1
//   interface-count=N, then interface.I.FIELD for the slots 0 to 3 in use
//   route-count=N, then route.I.FIELD for the slots in use
//   address.I.FIELD, plist.I.FIELD and plist.I.element.J.af|addr for the leading run in use
//   host.loaded=0|1, host.found=0|1, host.name=TEXT
//   resolver.present=0|1, resolver.error=N, resolver.domain=TEXT, resolver.server.I=TEXT
// FIELD is the model's field name (Address, Netmask, InUse, ...). Values are
// the machine's bytes in its code page; "\" and a line end in a value are
// written as "\\" and "\n".
#pragma once

#include "abi/module_interface.h"
#include "platform/os2def.h"

// Reads the settings below productDir ("C:\VORN") of the mounted machine
// (module_abi::SettingsReaderEntry); a caller whose buffer was too small
// calls again with a larger one.
extern "C" __attribute__((visibility("default"))) USHORT READVORN(const char* productDir, char* buffer, ULONG capacity,
                                                                  ULONG* length);
