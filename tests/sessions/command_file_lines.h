// The lines that the command files QELSTART.CMD and SETUP.CMD may hold: the
// module's own words with values of letters, digits, '.', '-' and '_' only
// in their places. A value that could add a command of its own must make
// its line go, never pass. Shared by the command-file fuzz target and the
// random user sessions.
#pragma once

#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace sessions {

using LineTemplates = std::vector<std::regex>;

// QELSTART.CMD for a product on productDrive ("C:") and, where a TCP/IP
// product is used, that product's directory ("D:\TCPIP\BIN").
LineTemplates ControlStartupTemplates(std::string_view productDrive, std::string_view tcpipProductPath);
const LineTemplates& InterfaceSetupTemplates();

// Empty when every line of the command file matches a template and the text
// ends with CR LF and one Ctrl-Z as command files do (the last line may go
// without its CR LF; SETUP.CMD may end in one empty line); otherwise what is
// wrong, naming the line.
std::string CommandFileProblem(const std::string& text, const LineTemplates& templates);

}  // namespace sessions
