// kade's exit statuses: one table, so that a shell or a fleet can tell the
// kinds of failure apart. The README, the man page and --help print it.
#pragma once

namespace host {

constexpr int kExitDone = 0;           // the work was done
constexpr int kExitCannotRun = 1;      // start-up failed: the module or its resources cannot be used
constexpr int kExitUsage = 2;          // bad usage, a bad machine, a bad settings document
constexpr int kExitScript = 3;         // the script did not match what the dialogs did
constexpr int kExitNoUser = 4;         // a dialog or a box that asks must be shown, but there is no user
constexpr int kExitBusy = 5;           // another run holds the machine (or a virtual machine uses the image)
constexpr int kExitSaveFailed = 6;     // the changes could not be saved (a commit failed)
constexpr int kExitUndoRefused = 7;    // undo refused: a file changed since, by another program or a later save
constexpr int kExitValueRefused = 8;   // apply: the module refused a value; nothing was changed
constexpr int kExitBadImage = 9;       // a disk image that cannot be used (format, partitions, file system)
constexpr int kExitFrontEndLost = 10;  // the front end ended (the display went away); the run was cancelled

// The table as --help, the man page and the README show it.
struct ExitStatusMeaning {
  int status;
  const char* meaning;
};
inline constexpr ExitStatusMeaning kExitStatuses[] = {
    {kExitDone, "the work was done (whatever result=N the module returned in an interactive run)"},
    {kExitCannotRun,
     "start-up failed: the module or its resources cannot be used, a bad install folder, or the module's "
     "start-up result 1 in batch mode"},
    {kExitUsage, "bad usage: a bad command line, machine or machine.toml, or settings document"},
    {kExitScript, "the script did not match what the dialogs did"},
    {kExitNoUser, "a dialog or a box that asks must be shown, but there is no user (no terminal, display or script)"},
    {kExitBusy, "another run holds the machine, or a running virtual machine uses the image"},
    {kExitSaveFailed, "the changes could not be saved (a commit failed)"},
    {kExitUndoRefused, "undo refused: a file changed since, by another program or a later save"},
    {kExitValueRefused, "apply: the module refused a value; nothing was changed"},
    {kExitBadImage, "a disk image that cannot be used (format, partitions, file system)"},
    {kExitFrontEndLost, "the front end ended (the display went away); the run was cancelled"},
};

}  // namespace host
