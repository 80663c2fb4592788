// The message boxes, dialogs and help panels of a script transcript in a
// compact form, for tests that check what a dialog showed and in which order.
#pragma once

#include <string>
#include <vector>

#include "platform/os2def.h"

namespace kadetest {

// "caption/text" of every message box of the transcript, in order.
std::vector<std::string> Messages(const std::vector<std::string>& transcript);
// Template ids of the dialogs opened, in order.
std::vector<ULONG> Opened(const std::vector<std::string>& transcript);
// Help panels asked for, in order.
std::vector<ULONG> HelpPanels(const std::vector<std::string>& transcript);

}  // namespace kadetest
