// The resolver file ProductDir\ETC\RESOLV: one "domain" line and up to three
// "nameserver" lines; every other line of the file stays where it is. The
// file is loaded (created when missing) by ReadResolver and stays open,
// deny-read-write, until WriteResolver ends it.
#pragma once

#include <string_view>

#include "platform/nls/bounded_text.h"
#include "platform/os2def.h"
#include "sysfiles/text_file.h"

constexpr USHORT kMaxNameServers = 3;

struct ResolverSettings {
  BoundedText<256> Domain;                       // empty when none
  USHORT NameServerCount = 0;                    // 0 to 3
  BoundedText<64> NameServers[kMaxNameServers];  // in file order
};

// The file is there and can be opened for reading.
bool ResolverFilePresent(std::string_view productDir);

// Fills *settings (values longer than the fields are cut on a character
// boundary). *loaded tells whether the file was loaded into *file (then the
// caller must end it with WriteResolver). Returns the load's result: 0, or
// the code of a load that failed (then nothing is loaded).
USHORT ReadResolver(std::string_view productDir, ResolverSettings* settings, TextFile* file, bool* loaded);

// Rewrites the domain line (first) and the name server lines (last) from
// settings and closes the file; when both are empty, the file is closed
// unchanged and deleted. Always 0.
USHORT WriteResolver(const ResolverSettings& settings, TextFile* file);
