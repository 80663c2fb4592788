// KADE_START_TIMING=FILE: when the first dialog is on the screen, a line
// "first-dialog-ms=N" goes to FILE: the milliseconds since the process
// started, as the kernel counts it (so the loading of kade and of the front
// end's module count too; to the kernel's clock tick, 10 ms on most systems),
// or, with KADE_LAUNCHED_AT=SECONDS (since the epoch, with a fraction: the
// launcher's clock just before it started kade), since then.
#pragma once

namespace frontends {

void NoteFirstDialogShown();

}  // namespace frontends
