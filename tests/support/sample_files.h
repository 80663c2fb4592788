// Files that tests of several folders put on their machines.
#pragma once

namespace kadetest {

// The NetBIOS sections of a configuration file, byte for byte as the writer
// lays them out: one address entry 3.SERVER1 for 10.1.1.9 and one default
// protocol-list entry that holds it (the file's last line, without a line
// end).
inline constexpr const char kNetbiosSections[] =
    "[QELPADDR]\r\n"
    "  Af             = nb\r\n"
    "  Paddr          = 3.SERVER1\r\n"
    "  Bcast          = \r\n"
    "  Agn            = YES\r\n"
    "  Aaf            = inet\r\n"
    "[QELUADDR]\r\n"
    "  Af             = inet\r\n"
    "  Uaddr          = 10.1.1.9\r\n"
    "  Bcast          = \r\n"
    "  Smask          = \r\n"
    "  Comments       = (none)\r\n"
    "[QELPLIST]\r\n"
    "  Type           = D\r\n"
    "  Plist          = nb,3.SERVER1";

// machine.toml of a machine whose PATH holds a separately installed TCP/IP
// product in C:\TCPIP\BIN.
inline constexpr const char kTcpipProductMachineToml[] =
    "boot = \"C\"\nos-major = 2\npath = 'C:\\OS2;C:\\TCPIP\\BIN'\ncodepage = 850\ncountry = 1\n";

}  // namespace kadetest
