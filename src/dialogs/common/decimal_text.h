// Numbers typed into dialog fields: leading blanks and tabs are skipped, one
// optional sign is taken, then digits up to the first character that is not
// a digit; text without digits reads as 0.
#pragma once

#include <string_view>

#include "platform/os2def.h"

// A value beyond the range of LONG is held at LONG's nearest limit, so that
// a long run of digits can never wrap round into a small, plausible number.
LONG ReadDecimal(std::string_view text);
