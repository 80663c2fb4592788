// The machines a random user session starts from: an empty one, the two
// sample machines, the sample after the typical run and after the NetBIOS
// run, a configuration with every table full, the sample on code page 932
// with double-byte text in its files, and the TCP/IP sample with start-up
// files as people edit them. Each has the built resource module and help
// library in C:\KADE.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "support/temp_machine.h"

namespace sessions {

enum class StartMachine { Empty, Sample, SampleTcpip, TypicalRun, NetbiosRun, FullTables, CodePage932, TcpipEdited };
constexpr int kStartMachineCount = 8;

const char* NameOf(StartMachine machine);
// The start machine of that name; nothing when there is none.
std::optional<StartMachine> StartMachineNamed(std::string_view name);

// Fills a new machine (not mounted yet) as that start machine.
void Prepare(StartMachine machine, kadetest::TempMachine& target);

// The TCP/IP product's directory on the machine, empty when it has none.
std::string_view TcpipProductPath(StartMachine machine);

}  // namespace sessions
