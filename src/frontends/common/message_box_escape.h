// What Esc and a close of a message box's frame answer, the same in every
// front end: a box that asks a question must be answered with one of its
// buttons, since on some questions No means "go on and save".
#pragma once

#include <optional>

#include "platform/os2def.h"

namespace frontends {

// Cancel where the box has it, OK where OK is its only button; nothing
// otherwise (a Yes/No box): then Esc and the frame's close are ignored.
std::optional<ULONG> EscapeAnswer(ULONG style);

}  // namespace frontends
