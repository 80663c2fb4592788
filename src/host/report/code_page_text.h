// Texts of the machine (in its code page) as UTF-8, for kade's JSON output.
#pragma once

#include <string>
#include <string_view>

namespace host {

// The text converted from the mounted machine's code page (850 when none is
// mounted) by the national-language services; a character the code page
// does not map becomes "?".
std::string MachineTextToUtf8(std::string_view text);

}  // namespace host
