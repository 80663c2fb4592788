// The machine that the fuzz targets which read files work on: made and
// mounted once per process, with C:\VORN\BIN, C:\VORN\ETC, C:\ZEKCOM and
// C:\TCPIP\BIN, code page 850.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fuzzing {

// Mounts the machine on first use and sets the run's directories
// (install C:\KADE, product C:\VORN).
void UseMachine();

// Writes a file of the machine with exactly these bytes (its folder exists).
void PutFile(std::string_view machinePath, std::string_view bytes);

// The bytes of a file of the machine; false when it does not exist.
bool GetFile(std::string_view machinePath, std::string* bytes);

void RemoveFile(std::string_view machinePath);

// Lead-byte ranges for the text of one input: an even choice the machine's
// single-byte code page, an odd one a double-byte code page.
void UseCodePageFor(std::uint8_t choice);

}  // namespace fuzzing
