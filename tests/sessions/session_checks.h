// What must hold after every random user session, whatever the user did:
// the call returned one of its mode's values; a session cancelled in the
// main dialog left the machine byte for byte as it was; the configuration
// file written reads back and writes again to the same bytes (and is what
// the model writes, when the session saved); every line of the command
// files matches its template; the files of others keep every line the
// session did not mean to change; no new file of the replace step is left.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/model.h"
#include "platform/os2def.h"
#include "support/temp_machine.h"

namespace sessions {

// Every file of a machine folder by its path below it, as kadetest::FilesBelow lists them.
using MachineFiles = std::map<std::string, std::string>;

struct SessionFacts {
  USHORT mode = 0;        // argument 10: 1 batch, else normal
  bool returned = false;  // the call came back (no abort)
  USHORT result = 0;
  bool namesConfirmed = false;        // the name resolution dialog ended with OK
  std::string_view tcpipProductPath;  // "C:\TCPIP\BIN", empty when none
};

// One line per broken rule; empty when all hold.
std::vector<std::string> CheckSession(const SessionFacts& facts, const MachineFiles& before, const MachineFiles& after,
                                      const ConfigModel& model);

// The lines of a text file as the line editor sees them: up to the first
// Ctrl-Z, ended by CR LF, LF or CR.
std::vector<std::string> LinesOf(std::string_view text);

}  // namespace sessions
