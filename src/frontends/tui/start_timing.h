// KADE_TUI_TIMING=FILE: when the first dialog is on the screen, a line
// "first-dialog-ms=N" goes to FILE: the milliseconds since the program
// started (its static initialisation, before main).
#pragma once

namespace tui {

void NoteFirstDialogShown();

}  // namespace tui
