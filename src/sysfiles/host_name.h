// The TCP/IP host name, kept in CONFIG.SYS on the boot drive as the line
// "SET HOSTNAME=name". The file is loaded by ReadHostName and stays open,
// deny-read-write, until WriteHostName (or SaveTextFile) ends it.
#pragma once

#include <string_view>

#include "platform/nls/bounded_text.h"
#include "platform/os2def.h"
#include "sysfiles/text_file.h"

// At most 63 characters; a longer value in the file is cut on a character
// boundary.
using HostName = BoundedText<64>;

// bootDrive is the drive as text ("C:"). *loaded tells whether CONFIG.SYS was
// loaded into *file (then the caller must end it with WriteHostName or
// SaveTextFile). Returns 1 with *name when a host name line was found, else
// 0 with an empty name. Lines are read through a 256-byte buffer: a longer
// line is read cut to 255 bytes on a character boundary.
USHORT ReadHostName(std::string_view bootDrive, HostName* name, TextFile* file, bool* loaded);

// Removes the first line that holds HOSTNAME, appends "SET HOSTNAME=" and the
// name when the name is not empty, writes and closes the file. The result of
// SaveTextFile.
USHORT WriteHostName(const HostName& name, TextFile* file);
