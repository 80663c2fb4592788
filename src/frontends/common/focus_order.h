// Where the keyboard focus goes in a dialog: the Tab order of its template,
// radio groups as one stop, arrow keys within a group, and mnemonics. Works
// on the window system's view of the dialog, so that the module's changes
// (a control disabled, hidden or taken out of the Tab order) count at once.
// Positions are indices into DialogState::controls.
#pragma once

#include <cstddef>
#include <optional>

#include "platform/pm/window_system.h"

namespace frontends {

// Shown, enabled, and of a kind that takes input.
bool TakesFocus(const pm::ControlState& control);

// The control to start with when nothing that takes input has the focus.
std::optional<std::size_t> FirstTabStop(const pm::DialogState& dialog);

// Tab (forwards) and Shift-Tab: a radio group is one stop, at its checked
// button (or its first one that takes input).
std::optional<std::size_t> NextTabStop(const pm::DialogState& dialog, std::optional<std::size_t> from, bool backwards);

// Arrow keys: the next control of from's group that takes input, wrapping
// around; nothing when from is alone in its group.
std::optional<std::size_t> NextInGroup(const pm::DialogState& dialog, std::size_t from, bool backwards);

// The push button Enter presses: the focused one, else the dialog's default
// button, when it takes input.
std::optional<std::size_t> EnterTarget(const pm::DialogState& dialog, std::optional<std::size_t> focus);

// The control a mnemonic letter reaches. A push button, radio button or
// check box is also pressed or clicked; a label only moves the focus to the
// control after it.
struct MnemonicTarget {
  std::size_t index = 0;
  bool activate = false;
};
std::optional<MnemonicTarget> FindMnemonic(const pm::DialogState& dialog, char letter);

}  // namespace frontends
