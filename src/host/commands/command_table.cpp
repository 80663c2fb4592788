// kade's commands and options as a person reads them: the one source of
// --help, the man page and the bash completion (command_help.h).
#include <algorithm>

#include "host/commands/command_help.h"

namespace host {

namespace {

// The empty value is what marks a switch: OptionLabel then prints the names alone, and
// BashCompletion skips it before it looks at the kind.
OptionHelp Switch(std::string names, std::string text) {
  return {std::move(names), "", ValueKind::None, {}, std::move(text)};
}

// The words stay empty, so an option of kind Words belongs to Chosen. Number and Text make the
// completion offer nothing, File and Folder the shell's own files and folders.
OptionHelp Valued(std::string names, std::string value, ValueKind kind, std::string text) {
  return {std::move(names), std::move(value), kind, {}, std::move(text)};
}

// The words serve the completion alone. The text must name them too, since neither --help nor the
// man page prints the list; that of --mode explains normal, batch and resume, and also allows a
// number.
OptionHelp Chosen(std::string names, std::string value, std::vector<std::string> words, std::string text) {
  return {std::move(names), std::move(value), ValueKind::Words, std::move(words), std::move(text)};
}

OptionHelp HelpOption() { return Switch("-h, --help", "this text"); }

// Every command that takes MACHINE takes it.
OptionHelp DriveOption(
    const std::string& where = "; not for a machine folder, nor for an image with a description stored beside it") {
  // The ending is put straight after the closing parenthesis, so it has to bring its own
  // separator: the default starts with "; ", the one Inspect passes with a space.
  return Valued("--drive", "C=N", ValueKind::Text,
                "on a disk image whose drives kade finds: give drive letter C to partition N, the others following "
                "on the letters left (once for each letter)" +
                    where);
}

// The fields follow the order of CommandHelp: name, synopsis, summary, options, details.
// Neighbouring string literals are joined by the compiler, so only a comma ends a paragraph; one
// lost between two details would merge them without an error.
CommandHelp Configure() {
  // The result table is a paragraph of its own that starts with two spaces, which is what
  // Preformatted looks for; in one string with the sentence before it, it would be wrapped and
  // lose its columns. It has no final line break because DetailsText and RoffDetails add one. The
  // values of --install-dir and --product-dir are Text, not Folder: they are paths on the
  // machine's drives such as C:\KADE, while Folder would offer folders of the system the shell
  // runs on.
  return {
      "configure",
      "configure MACHINE [OPTIONS]",
      "Calls the configuration module's entry CNFGVORN on MACHINE (a directory with machine.toml and one folder "
      "per drive), as the host configuration program does, and prints one line for each call: result=N touched=M, "
      "preceded by handoff=4102 or handoff=4144 when the module handed control back.",
      {
          Valued("--install-dir", "DIR", ValueKind::Text,
                 "argument 3, default C:\\KADE: the host's install directory, which holds DLL\\FENUMRES.DLL "
                 "(dialogs and texts), KADEHELP.HLP (help) and PROTOCOL.INI; at most 19 characters"),
          Valued("--product-dir", "DIR", ValueKind::Text,
                 "argument 4, default C:\\VORN: the socket layer's directory (BIN\\QELCONFG.INI, BIN\\QELSTART.CMD, "
                 "BIN\\SETUP.CMD, ETC\\RESOLV); at most 19 characters"),
          Chosen("--mode", "MODE", {"normal", "batch", "resume"},
                 "argument 10: normal (0, the default: the main dialog), batch (1: read the configuration file "
                 "and save again, without the main dialog), resume (2: go on with a run that handed control "
                 "back), or a number (any other number runs as normal). A batch run on a machine without a TCP/IP "
                 "product on its PATH opens the TCP/IP settings (dialog 300) all the same, so that it needs a "
                 "person or a script there"),
          Valued("--netbios", "N", ValueKind::Number, "argument 5, default 1: NetBIOS socket access may be offered"),
          Valued("--tcpip", "N", ValueKind::Number, "argument 6, default 1: TCP/IP socket access may be offered"),
          Valued("--tcpip-expected", "N", ValueKind::Number,
                 "argument 7, default 0: TCP/IP configuration is expected; while TCP/IP access is off the main "
                 "dialog says so, and saving with OK asks first"),
          Valued("--item212", "N", ValueKind::Number,
                 "argument 8, default 1: when not 1 the main dialog shows its status item 212 as not configured "
                 "(batch mode leaves these four flags as an earlier run set them)"),
          Switch("--desktop-owner",
                 "pass 0 as argument 2: the desktop owns the dialogs, message boxes and help, instead of kade's "
                 "own window"),
          Valued("--script", "FILE", ValueKind::File,
                 "play the user's actions from FILE (see the README) instead of asking a person"),
          Valued("--transcript", "FILE", ValueKind::File,
                 "write each dialog opened and ended, message box, help request and hand-off to FILE as JSON "
                 "Lines"),
          Valued("--record", "FILE", ValueKind::File,
                 "on the terminal or the desktop: write the actions taken as a script to FILE (replay it with "
                 "--script)"),
          Chosen("--on-handoff", "WHAT", {"stop", "resume"},
                 "after handoff=...: stop (the default), or call again in mode resume, the same script going on"),
          Chosen("--frontend", "KIND", {"script", "terminal", "desktop"},
                 "who stands in for the user: the script (needs --script), the terminal (standard input's, "
                 "else /dev/tty), or windows on the desktop (Qt, package kade-desktop); without it, as below"),
          Switch("--json", "print one JSON object instead of the lines (the README lists its fields)"),
          Switch("--dry-run",
                 "run exactly as usual but write nothing: then print a unified diff of every file the run would "
                 "create, change or delete (line-end, Ctrl-Z and permission changes shown as header lines), and "
                 "each program it did not start"),
          Valued("--program-result", "N", ValueKind::Number,
                 "with --dry-run: the exit code taken for a program the run would start (default 0, success)"),
          DriveOption(),
          HelpOption(),
      },
      {
          "The numbers of --netbios, --tcpip, --tcpip-expected and --item212 are passed to CNFGVORN unchanged, "
          "0 to 65535; the module counts a flag as set only when it is 1.",
          "touched=M is what the module stored through argument 9 at the end of an interactive run: 1 when the "
          "user started a configuration or a removal, 0 otherwise (Cancel reports 0); '-' when it stored nothing "
          "(batch mode, or the start-up failed).",
          "result=N is CNFGVORN's return value:",
          "  batch mode     0    the run completed and the save sequence ran\n"
          "                 1    start-up failed; nothing was read or written\n"
          "  other modes    1    saved with OK\n"
          "                 2    Cancel; or start-up failed, nothing shown (touched=-)\n"
          "                 41   the main dialog was closed\n"
          "                 208  handed back to the host (after handoff=4102 or 4144)\n"
          "                 0    ended because the configuration file is inconsistent",
          "Without --script, the dialogs are shown on the terminal when standard input is a terminal (standard "
          "output may go to a file or a pipe: it keeps the report), else as windows when DISPLAY or "
          "WAYLAND_DISPLAY is set (the desktop front end is loaded only once something must be shown). "
          "Otherwise no one is there: a message box whose only button is OK is printed on standard error as "
          "'kade: message TEXTID: TEXT' and answered OK; a dialog, or a box that asks, ends the run (exit status "
          "4).",
      },
  };
}

// The synopsis is written by hand and not made from the options, so a new option has to be added
// in both places. The three dots after [--drive C=N] say that it may be given again, once for each
// letter.
CommandHelp History() {
  return {
      "history",
      "history MACHINE [--patch] [--json] [--drive C=N]...",
      "Lists the saves kept in MACHINE/.kade/history, newest first: number, time, arguments, result and the "
      "files each one changed.",
      {
          Switch("--patch", "also show each save's changes as a unified diff"),
          Switch("--json", "print one JSON object instead of the lines"),
          DriveOption(),
          HelpOption(),
      },
      {"Every save is kept (a git repository; the newest 100, or history-limit in machine.toml). A folder that "
       "is not a machine, or a history that cannot be read, is an error with its reason."},
  };
}

// With "usage: kade " in front the synopsis makes 76 characters, three short of the limit in
// UsageLine: one more bracketed option would fold it onto a second line.
CommandHelp Undo() {
  // The exit status 7 is typed into the paragraph, while the list at the end of the help comes
  // from kExitStatuses. A number changed there has to be changed here by hand, and likewise in the
  // paragraphs of Apply and Inspect.
  return {
      "undo",
      "undo MACHINE [N] [--force] [--dry-run] [--json] [--drive C=N]...",
      "Puts back the files of save N (default: the newest) as they were before it, as a save of its own.",
      {
          Switch("--force", "put the files back even where something changed them since"),
          Switch("--dry-run", "print what would be put back; change nothing"),
          Switch("--json", "print one JSON object instead of the lines"),
          DriveOption(),
          HelpOption(),
      },
      {"It refuses (exit status 7), naming the file, where another program or a later save changed one of the "
       "files since, unless --force."},
  };
}

// Backslashes are doubled for C++ alone: the text holds C:\VORN, which --help prints so and Roff
// turns into C:\eVORN for the man page.
CommandHelp Show() {
  return {
      "show",
      "show MACHINE [--json] [--product-dir DIR] [--drive C=N]...",
      "Prints the machine's settings as a settings document (TOML; JSON with --json), read through the "
      "module's own readers: what the module would load.",
      {
          Switch("--json", "print the document as JSON, with the read-only keys and the problems found"),
          Valued("--product-dir", "DIR", ValueKind::Text, "the socket layer's directory, default C:\\VORN"),
          DriveOption(),
          HelpOption(),
      },
      {"It changes nothing on the machine, takes no run lock and reads what is committed while another run holds "
       "the machine. A file the module cannot use (an inconsistent QELCONFG.INI, a CONFIG.SYS or resolver file "
       "that cannot be loaded) is named on standard error, one line each."},
  };
}

// The usage line has 84 characters, so UsageLine folds it before "[configure options]". That group
// is a phrase and not an option, and it stays whole because lines are cut only in front of a
// bracket.
CommandHelp Apply() {
  // The options passed on to configure are named in the paragraph but are no entries here, so the
  // completion after apply offers only --plan, --dry-run, --json, --drive, -h and --help. The
  // double quotes around absent can stand in a detail, which the man page prints as plain lines.
  return {
      "apply",
      "apply MACHINE SETTINGS [--plan] [--dry-run] [--json] [configure options]",
      "Makes the machine hold the settings document SETTINGS (TOML, or JSON when its name ends in .json): kade "
      "plays the dialog session that gets it there through the module, which writes every file.",
      {
          Switch("--plan", "print the session's steps as a script (replay it with configure --script); change nothing"),
          Switch("--dry-run", "print the diff of what the save would write; change nothing"),
          Switch("--json", "print one JSON object: the changes, the plan, the files and whether anything changed"),
          DriveOption(),
          HelpOption(),
      },
      {"A key the document leaves out stays as it is; an entry with state = \"absent\" is removed; a list given "
       "whole (name-servers) replaces the list. A document the machine already holds starts no save and writes "
       "nothing. The options of configure (--install-dir, --product-dir, --mode, --netbios, --tcpip, "
       "--tcpip-expected, --item212, --desktop-owner) pass on to the module.",
       "Exit status: 0 done or nothing to do; 2 the document has errors (each as FILE:LINE:COLUMN), before the "
       "machine is touched; 5 another run holds the machine; 6 the save failed; 8 the module refused a value (its "
       "message on standard error as kade: message N: TEXT) or does not keep one on this machine: nothing was "
       "changed."},
  };
}

// The one name in the table with a space. BashCompletion offers resources as the first word and
// install as the second, and FindCommand compares them one at a time, so exactly one space may
// stand between them.
CommandHelp ResourcesInstall() {
  return {
      "resources install",
      "resources install MACHINE [--install-dir DIR] [--json] [--drive C=N]...",
      "Copies kade's resource module and help library into the machine's install directory "
      "(DLL\\FENUMRES.DLL and KADEHELP.HLP).",
      {
          Valued("--install-dir", "DIR", ValueKind::Text, "the install directory, default C:\\KADE"),
          Switch("--json", "print one JSON object: the files, and whether any of them changed"),
          DriveOption(),
          HelpOption(),
      },
      {"Each file is printed as installed PATH, or as unchanged PATH where the machine holds its bytes already "
       "(it is then not written), so that a fleet can run it every time. The files are written as a save is: "
       "all of them or none. On a FAT drive of a disk image, whose names are 8.3, the readable forms "
       "(FENUMRES.TOML, KADEHELP.TOML) are left out."},
  };
}

// The default ending of DriveOption rules out an image with a stored description; inspect replaces
// it, as its own --store is what keeps that description.
CommandHelp Inspect() {
  return {
      "inspect",
      "inspect IMAGE [--drive C=N]... [--store] [--json]",
      "Opens the disk image IMAGE read-only and prints the machine description kade derives from it: the "
      "partitions with a FAT, HPFS or JFS file system, lettered from C: as the legacy system does (the active "
      "primary partition first, then the logical drives, then the other primaries), and PATH, code page and "
      "country from the boot drive's CONFIG.SYS.",
      {
          DriveOption(" (--store keeps them so)"),
          Switch("--store", "keep the description in IMAGE.kade/machine.toml, which every later run takes as edited"),
          Switch("--json", "print one JSON object: the image's format, its partitions and the description"),
          HelpOption(),
      },
      {"Every command that takes MACHINE also takes a disk image (raw, qcow2, VDI, VMDK); kade's state for it is "
       "kept in IMAGE.kade beside it. It needs the package kade-image and root.",
       "Exit status: 0 done; 2 bad usage; 5 the image is in use by another program (a running virtual machine); 9 "
       "an image that cannot be used (not a disk image, no partition kade can use, a damaged file system), left "
       "as it was."},
  };
}

// With no details DetailsText gives nothing, and the help goes from the options straight to the
// exit statuses. Name and synopsis are the same because the command takes no argument.
CommandHelp FrontEndsCommand() {
  return {
      "front-ends",
      "front-ends",
      "Lists the front ends this kade has: script, and terminal and desktop when their modules are installed "
      "(the desktop front end comes with the package kade-desktop).",
      {HelpOption()},
      {},
  };
}

}  // namespace

const std::vector<CommandHelp>& Commands() {
  // Built at the first call and kept until the program ends, so the pointers FindCommand gives
  // stay valid. --help and the man page follow this order, and a command left out here is missing
  // from them and from the completion even if its function exists.
  static const std::vector<CommandHelp> commands = {Configure(), History(),          Undo(),    Show(),
                                                    Apply(),     ResourcesInstall(), Inspect(), FrontEndsCommand()};
  return commands;
}

// Finds the command whose name shares the most leading words with the arguments. "resources
// install m1" matches resources install with two words; "resources x" still finds it with one, so
// a result does not prove that the whole name was given. No arguments, or a first word that starts
// no command, give nullptr.
const CommandHelp* FindCommand(const std::vector<std::string>& arguments) {
  const CommandHelp* found = nullptr;
  std::size_t foundWords = 0;
  for (const CommandHelp& command : Commands()) {
    // A command of several words ("resources install") matches its first
    // word alone too, so that `kade resources --help` finds it.
    std::size_t words = 0;
    std::size_t start = 0;
    while (words < arguments.size()) {
      const std::size_t end = command.name.find(' ', start);
      const std::string word = command.name.substr(start, end == std::string::npos ? end : end - start);
      if (arguments[words] != word) break;
      ++words;
      // This must come before start moves on: npos + 1 is 0, and the name would be compared from
      // its first word again.
      if (end == std::string::npos) break;
      start = end + 1;
    }
    // Only strictly more words replace an earlier find, so the first entry in the table wins a
    // tie, and a command that matches no word never becomes the result.
    if (words > foundWords) {
      found = &command;
      foundWords = words;
    }
  }
  return found;
}

}  // namespace host
