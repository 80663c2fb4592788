// The text of `kade configure --help`: every option, what kade prints and
// what the numbers mean, so that a person needs no other page to read a run.
#include "host/commands/options.h"

namespace host {

// Returns one fixed text with nothing filled in at run time, so every default, word and range in
// it is a hand-kept copy. The defaults repeat the member initialisers of ConfigureOptions, the
// words normal, batch and resume repeat ParseMode, and the range 0 to 65535 is the one ParseWord
// enforces. A change in one of those places needs the same change here, because nothing ties them
// together when kade is built. As an example of how the text and the parser fit, --mode 7 is
// accepted by ParseMode as a plain number, and the text tells the reader that it runs as normal.
std::string ConfigureHelpText() {
  // The literal is raw, so the backslashes in paths such as C:\KADE stand for themselves and must
  // not be doubled. It ends at the first closing parenthesis directly followed by a double quote,
  // so that pair must not occur within the text; quoted words use single quotes. The text starts
  // right after the opening parenthesis, which keeps a blank line from coming before the usage
  // line, and its last line break is part of the string, so a caller need not add one. Line breaks
  // and column alignment are printed just as they are typed here.
  return R"(usage: kade configure MACHINE [options]

Calls the configuration module's entry CNFGVORN on MACHINE (a directory with
machine.toml and one folder per drive), as the host configuration program
does, and prints one line for each call:

  result=N touched=M

preceded by handoff=4102 or handoff=4144 when the module handed control back.

Options (the numbers are passed to CNFGVORN unchanged, 0 to 65535; the module
counts a flag as set only when it is 1):
  --install-dir DIR   argument 3, default C:\KADE: the host's install
                      directory, which holds DLL\FENUMRES.DLL (dialogs and
                      texts), KADEHELP.HLP (help) and PROTOCOL.INI; at most 19
                      characters
  --product-dir DIR   argument 4, default C:\VORN: the socket layer's directory
                      (BIN\QELCONFG.INI, BIN\QELSTART.CMD, BIN\SETUP.CMD,
                      ETC\RESOLV); at most 19 characters
  --mode MODE         argument 10: normal (0, the default: the main dialog),
                      batch (1: read the configuration file and save again,
                      without the main dialog), resume (2: go on with a run
                      that handed control back), or a number (any other number
                      runs as normal)
  --netbios N         argument 5, default 1: NetBIOS socket access may be
                      offered
  --tcpip N           argument 6, default 1: TCP/IP socket access may be
                      offered
  --tcpip-expected N  argument 7, default 0: TCP/IP configuration is expected;
                      while TCP/IP access is off the main dialog says so, and
                      saving with OK asks first
  --item212 N         argument 8, default 1: when not 1 the main dialog shows
                      its status item 212 as not configured (batch mode leaves
                      these four flags as an earlier run set them)
  --desktop-owner     pass 0 as argument 2: the desktop owns the dialogs,
                      message boxes and help, instead of kade's own window
  --script FILE       play the user's actions from FILE (see the README)
                      instead of asking a person
  --transcript FILE   write each dialog opened and ended, message box, help
                      request and hand-off to FILE as JSON Lines
  --record FILE       on the terminal or the desktop: write the actions taken
                      as a script to FILE (replay it with --script)
  --on-handoff stop|resume
                      after handoff=...: stop (the default), or call again in
                      mode resume, the same script going on
  --frontend script|terminal|desktop
                      who stands in for the user: the script (needs --script),
                      the terminal, or windows on the desktop (Qt); without
                      it, as below
  --json              print one JSON object instead of the lines below (the
                      README lists its fields)
  --dry-run           run exactly as usual but write nothing: then print a
                      unified diff of every file the run would create, change
                      or delete (line-end, Ctrl-Z and permission changes shown
                      as header lines), and each program it did not start
  --program-result N  with --dry-run: the exit code taken for a program the run
                      would start (default 0, success)
  -h, --help          this text

touched=M is what the module stored through argument 9 at the end of an
interactive run: 1 when the user started a configuration or a removal, 0
otherwise (Cancel reports 0); '-' when it stored nothing (batch mode, or the
start-up failed).

result=N is CNFGVORN's return value:
  batch mode     0    the run completed and the save sequence ran
                 1    start-up failed; nothing was read or written
  other modes    1    saved with OK
                 2    Cancel; or start-up failed, nothing shown (touched=-)
                 41   the main dialog was closed
                 208  handed back to the host (after handoff=4102 or 4144)
                 0    ended because the configuration file is inconsistent

Without --script, the dialogs are shown on the terminal when standard input
and output are terminals, else as windows when DISPLAY or WAYLAND_DISPLAY is
set (the desktop front end is loaded only once something must be shown).
Otherwise no one is there: a message box whose only button is OK is printed
on standard error as 'kade: message TEXTID: TEXT' and answered OK; a dialog,
or a box that asks, ends the run (exit status 3).

Exit status: 0 the calls were made, whatever they returned; 1 the module could
not be loaded; 2 bad usage, or a machine, script or transcript that cannot be
used; 3 the script did not match what the dialogs did, or something had to be
shown with no one to answer. Whatever the status, a run that could not do its
work says why on standard error.
)";
}

}  // namespace host
