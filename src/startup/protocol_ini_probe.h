// The read-only scan of the LAN protocol configuration file that decides
// whether QELSTART.CMD detaches the NetBIOS-over-TCP/IP program.
#pragma once

#include "startup/startup_files.h"

// Scans a zero-terminated text in place (its lines are cut and upper-cased).
// A last line without CR, LF or Ctrl-Z after it is not examined.
ProtocolIniFacts ScanProtocolIniText(char* text);
