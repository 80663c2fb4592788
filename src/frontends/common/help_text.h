// What a help window shows for a panel the help library does not have.
#pragma once

#include <string>

#include "platform/os2def.h"

namespace frontends {

inline constexpr const char kMissingHelpTitle[] = "Help";

// "There is no help for this dialog (panel N)."
std::string MissingHelpText(ULONG panelId);

}  // namespace frontends
