// kade's command line: the command named by its first argument, run with
// the rest. main.cpp is only the shell around it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace host {

// Runs the command of arguments (argv without the program's name), writing
// to out and err; returns kade's exit status (commands/exit_status.h).
int RunKadeCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace host
