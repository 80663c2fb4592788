// An error code of the kernel services as kade prints it: in words, with
// the number after them for those who look it up.
#pragma once

#include <string>

#include "platform/os2def.h"

namespace host {

// "access denied (error 5)"
std::string ErrorWords(USHORT code);

}  // namespace host
