/*
 * Turns the arguments of the history and undo commands into option structs and carries them out.
 * Both mount the machine before they read its history, and a local guard unmounts it on return.
 * RunHistory prints the entries as lines or as one JSON object. RunUndo makes the report and gives
 * UndoWith the folder to work on; UndoWith picks the entry, checks it against later saves and
 * foreign changes, and only then opens the transaction that puts the old bytes back. The
 * transaction's recorder adds the undo to the history as an entry of its own.
 */
#include "host/history/history_command.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/statvfs.h>

#include <charconv>
#include <ctime>
#include <ostream>

#include "abi/module_interface.h"
#include "host/commands/machine_file_bytes.h"
#include "host/configure/configure_run.h"
#include "host/history/history_json.h"
#include "host/history/history_store.h"
#include "host/image/image_run.h"
#include "host/report/change_diff.h"
#include "host/report/dry_run_report.h"
#include "host/report/error_words.h"
#include "host/report/run_report.h"
#include "platform/kernel/doscalls.h"
#include "platform/kernel/machine.h"
#include "platform/kernel/transaction.h"
#include "platform/kernel/unique_fd.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// The whole text must be a number above zero: "3" gives 3, while "3x" stops short of the end, "0"
// is refused and a value too large for unsigned comes back as an error.
std::optional<unsigned> ParseNumber(const std::string& text) {
  unsigned value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
  return value;
}

// Local time, for people to read; the JSON output gives UTC instead. The text is 19 characters for
// a year of four digits, well within the buffer.
std::string TimeText(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// An unknown number is kept without a name: "mode=7" gives "mode 7", while "mode=1" gives "mode 1
// (batch)". Arguments without a mode give an empty text.
std::string ModeOf(const std::string& arguments) {
  std::size_t at = arguments.find("mode=");
  if (at == std::string::npos) return "";
  // The 5 is the length of "mode=". When no space follows, find gives npos and the count is still
  // larger than what is left, so substr stops at the end of the text.
  std::string mode = arguments.substr(at + 5, arguments.find(' ', at) - at - 5);
  const char* name = mode == "0" ? "normal" : mode == "1" ? "batch" : mode == "2" ? "resume" : nullptr;
  return "mode " + mode + (name ? std::string(" (") + name + ")" : "");
}

// Only a configure entry shows a mode and a result. An entry without a result is worded apart, so
// that it is not read as result 0.
std::string Summary(const HistoryEntry& entry) {
  std::string line = std::to_string(entry.number) + "  " + TimeText(entry.time) + "  " + entry.command;
  if (entry.command == "configure") {
    line += " " + ModeOf(entry.arguments);
    line += entry.result ? " result " + std::to_string(*entry.result) : " (before starting a program)";
  }
  // Together with the space before each path this sets the paths off by two spaces.
  line += " ";
  for (const kernel::FileChange& file : entry.files) line += " " + file.dosPath;
  return line;
}

// Why a machine file cannot be read or written, in words; the file system
// is named when it is mounted read-only (the kernel says "access denied").
std::string Why(USHORT rc, const fs::path& machine) {
  std::string why = ErrorWords(rc);
  struct statvfs facts {};
  // When statvfs itself fails, the words for rc stand alone.
  if (::statvfs(machine.c_str(), &facts) == 0 && (facts.f_flag & ST_RDONLY)) why += ": read-only file system";
  return why;
}

// The later entries that changed a file of entry, newest first, as
// "save 3 (C:\X, C:\Y)".
std::vector<std::string> LaterChanges(const std::vector<HistoryEntry>& entries, const HistoryEntry& entry) {
  // The result keeps the order of entries, so it is newest first only because they are. Paths
  // match only when they are spelled the same. Undoing save 2 (C:\A, C:\B) after save 4 (C:\B,
  // C:\C) gives "save 4 (C:\B)".
  std::vector<std::string> later;
  for (const HistoryEntry& other : entries) {
    if (other.number <= entry.number) continue;
    std::string files;
    for (const kernel::FileChange& file : other.files)
      for (const kernel::FileChange& own : entry.files)
        if (file.dosPath == own.dosPath) files += (files.empty() ? "" : ", ") + file.dosPath;
    if (!files.empty()) later.push_back("save " + std::to_string(other.number) + " (" + files + ")");
  }
  return later;
}

// Writes (or, for nothing, deletes) a machine file through the kernel, so
// that the transaction holds it.
}  // namespace

// The order of the tests matters: known options come first, then anything else that starts with a
// dash is refused, and only what remains can be the machine. A directory named "-x" therefore has
// to be given as "./-x".
std::optional<HistoryOptions> ParseHistoryCommand(const std::vector<std::string>& arguments, std::string* error) {
  HistoryOptions options;
  bool machineGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // The index goes by pointer, so that an option whose value is the next argument can step over
    // it. True with error set means a drive option that could not be used.
    if (TakeDriveOption(arguments, &i, &options.drives, error)) {
      if (!error->empty()) return std::nullopt;
    } else if (argument == "--patch") {
      options.patch = true;
    } else if (argument == "--json") {
      options.json = true;
    } else if (argument.rfind("-", 0) == 0) {
      *error = "unknown option '" + argument + "' of history";
      return std::nullopt;
    } else if (machineGiven) {
      *error = "history takes one MACHINE ('" + argument + "' is one too many)";
      return std::nullopt;
    } else {
      options.machine = argument;
      machineGiven = true;
    }
  }
  if (!machineGiven) {
    *error = "history needs a MACHINE directory";
    return std::nullopt;
  }
  return options;
}

// Plain words are taken by position: the first is the machine, the second the save's number, a
// third is an error. "-3" is refused as an unknown option before it could be read as a number.
std::optional<UndoOptions> ParseUndoCommand(const std::vector<std::string>& arguments, std::string* error) {
  UndoOptions options;
  bool machineGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (TakeDriveOption(arguments, &i, &options.drives, error)) {
      if (!error->empty()) return std::nullopt;
    } else if (argument == "--force") {
      options.force = true;
    } else if (argument == "--dry-run") {
      options.dryRun = true;
    } else if (argument == "--json") {
      options.json = true;
    } else if (argument.rfind("-", 0) == 0) {
      *error = "unknown option '" + argument + "' of undo";
      return std::nullopt;
    } else if (!machineGiven) {
      options.machine = argument;
      machineGiven = true;
    } else if (!options.entry) {
      // The optional also serves as the mark that a number was given: a word that does not parse
      // returns at once, so it is set whenever another plain word comes.
      options.entry = ParseNumber(argument);
      if (!options.entry) {
        *error = "undo needs the number of a save (as kade history lists it), not '" + argument + "'";
        return std::nullopt;
      }
    } else {
      *error = "undo takes one MACHINE and one number ('" + argument + "' is one too many)";
      return std::nullopt;
    }
  }
  if (!machineGiven) {
    *error = "undo needs a MACHINE directory";
    return std::nullopt;
  }
  return options;
}

int RunHistory(const HistoryOptions& options, std::ostream& out, std::ostream& err) {
  // Made before the first check, so that a failure with --json can still print its object.
  HistoryJson json(options.machine.string(), options.patch);
  // The message goes to err in both forms; --json adds the object on out.
  auto fail = [&](const std::string& message) {
    err << "kade: " << message << "\n";
    if (options.json) json.Print(kExitUsage, message, out);
    return kExitUsage;
  };
  if (std::string problem = DriveOptionProblem(options.machine, options.drives); !problem.empty()) return fail(problem);
  std::error_code missing;
  // An image's history is beside it: read without opening the image.
  const fs::path folder = StateMachineFolder(options.machine);
  // The overloads with an error code do not throw: a path that cannot be examined counts as not
  // there.
  if (!fs::is_directory(folder, missing)) return fail(options.machine.string() + ": not a directory");
  // A folder without machine.toml has never been configured: an empty
  // history would hide a mistyped name.
  if (!fs::is_regular_file(folder / "machine.toml", missing))
    return fail(options.machine.string() + " is not a machine: it has no machine.toml");
  // A reader's share of the run lock: no save or undo moves the history
  // while it is read; nothing of the machine is written.
  kernel::MountOutcome mounted = kernel::MountMachineFor(folder, kernel::MountPurpose::Read);
  // The guard stands before the check of the mount's error, so it runs after a failed mount too.
  // The store opened below is destroyed before it, so the machine stays mounted as long as the
  // store lives.
  struct Unmount {
    ~Unmount() { kernel::UnmountMachine(); }
  } unmount;
  // Not left to fail, which knows one status only: a busy machine has its own, so that a script
  // can tell it from a wrong argument.
  if (!mounted.error.empty()) {
    err << "kade: " << mounted.error << "\n";
    const int status = mounted.busy ? kExitBusy : kExitUsage;
    if (options.json) json.Print(status, mounted.error, out);
    return status;
  }
  std::string error;
  std::unique_ptr<HistoryStore> history = OpenHistory(folder, &error);
  std::vector<HistoryEntry> entries;
  if (history) entries = history->Entries(&error);
  // One check serves both the opening and the reading, and it comes before any output, so a
  // history that fails to read prints no entries.
  if (!error.empty()) return fail(error);
  if (options.json) {
    for (const HistoryEntry& entry : entries) json.Add(entry);
    json.Print(kExitDone, "", out);
    return kExitDone;
  }
  for (const HistoryEntry& entry : entries) {
    out << Summary(entry) << "\n";
    // With --patch the blank line after the diffs parts one save from the next.
    if (!options.patch) continue;
    for (const kernel::FileChange& file : entry.files) PrintFileChange(file, out);
    out << "\n";
  }
  return kExitDone;
}

namespace {

// Works on a folder, which RunUndo has put into options.machine, and returns the exit status. All
// the checks come before BeginTransaction, so a refusal leaves the files of the save as they were.
int UndoWith(const UndoOptions& options, RunReport& report, std::ostream& out, std::ostream& err) {
  // The machine's run lock, held to the undo's last commit and history entry
  // (a dry run shares it and writes nothing of the machine).
  kernel::MountOutcome mounted = kernel::MountMachineFor(
      options.machine, options.dryRun ? kernel::MountPurpose::Preview : kernel::MountPurpose::Run);
  if (!mounted.error.empty()) return report.Fail(mounted.busy ? kExitBusy : kExitUsage, mounted.error);
  // Declared before the store, so the store is destroyed first and the machine is unmounted last.
  struct Unmount {
    ~Unmount() { kernel::UnmountMachine(); }
  } unmount;
  // These do not stop the undo: they are reported and the run goes on.
  for (const std::string& refused : mounted.refused) err << "kade: " << refused << "\n";
  // This changes the machine's folder, so it has to wait for the mount and is left out of a dry
  // run, which holds the lock only as a sharer.
  if (!options.dryRun) RemoveHistoryLeftovers(options.machine);
  std::string error;
  std::unique_ptr<HistoryStore> history = OpenHistory(options.machine, &error);
  std::vector<HistoryEntry> entries;
  if (history) entries = history->Entries(&error);
  if (!error.empty()) return report.Fail(kExitUsage, error);
  // Points into entries, which must not be changed from here on.
  const HistoryEntry* undone = nullptr;
  // Entries are newest first, so without a number the first one is taken: of 5, 4, 3 that is 5,
  // and with the number 4 the second.
  for (const HistoryEntry& entry : entries)
    if (!options.entry || entry.number == *options.entry) {
      undone = &entry;
      break;
    }
  // Entries are filled only from the store, so past this check history is known not to be null.
  if (undone == nullptr)
    return report.Fail(kExitUsage, (options.entry ? "no save " + std::to_string(*options.entry) + " in the history"
                                                  : std::string("the history has no saves")) +
                                       " of " + options.machine.string() + " (kade history lists them)");

  // An old save is not undone over what later saves made of its files
  // (as git revert refuses a conflict), unless --force.
  if (std::vector<std::string> later = LaterChanges(entries, *undone); !later.empty()) {
    std::string list;
    for (const std::string& one : later) list += (list.empty() ? "" : ", ") + one;
    if (!options.force)
      return report.Fail(kExitUndoRefused, "undo of save " + std::to_string(undone->number) +
                                               " changed nothing: later saves changed its files since: " + list +
                                               " (undo those first, or --force puts its files back over them)");
    err << "kade: later saves changed the files of save " << undone->number << " since: " << list
        << "; --force puts them back all the same\n";
  }

  // Nothing is put back over a change that kade did not make; the refusal
  // names every such file in its one line. A file that cannot be read is
  // said so, with the reason.
  std::string changedByOthers;
  // An exception from reading the history becomes a failed report here, while no transaction is
  // open yet.
  try {
    for (const kernel::FileChange& file : undone->files) {
      bool known = false;
      std::optional<std::string> last = history->LastWritten(file.dosPath, &known);
      USHORT rc = NO_ERROR;
      std::optional<std::string> now = CurrentBytes(file.dosPath, &rc);
      if (rc != NO_ERROR)
        return report.Fail(kExitSaveFailed,
                           file.dosPath + " cannot be read (" + Why(rc, options.machine) + "); undo changed nothing");
      // A file for which the history knows no last content is not held against the undo. An empty
      // optional equals only another empty one, so an empty file and no content at all count as
      // different.
      if (!known || now == last) continue;
      const std::string what = file.dosPath + " was changed by another program since kade last wrote it";
      if (options.force) {
        err << "kade: " << what << "; --force puts it back all the same\n";
        continue;
      }
      // Gathered rather than returned at once. Each part ends in "; " because the refusal's own
      // words follow it directly.
      changedByOthers += what + "; ";
    }
  } catch (const std::exception& e) {
    return report.Fail(kExitUsage, e.what());
  }
  // With --force this is still empty, since the loop goes on before it adds a name.
  if (!changedByOthers.empty())
    return report.Fail(kExitUndoRefused, changedByOthers + "undo of save " + std::to_string(undone->number) +
                                             " changed nothing (--force overwrites such files)");

  const unsigned number = undone->number;
  kernel::TransactionOptions transaction;
  transaction.dryRun = options.dryRun;
  // For save 3 the new entry has the command "undo 3", the arguments "entry=3" and no result.
  const EntryFacts facts{"undo " + std::to_string(number), "entry=" + std::to_string(number), std::nullopt};
  const unsigned limit = kernel::CurrentMachine().historyLimit;
  // A history limit of 0 stages nothing, and the undo still takes place. The recorder holds
  // references to this function's locals, so the transaction has to end before the function
  // returns.
  transaction.recorder = [&](const kernel::TransactionChanges& changes) {
    return limit == 0 ? std::vector<kernel::StagedFile>() : history->Record(changes, facts, limit);
  };
  kernel::BeginTransaction(transaction);
  // All files or none: the first that fails abandons the transaction, and with it the files
  // already put back in this loop.
  for (const kernel::FileChange& file : undone->files) {
    if (USHORT rc = PutBytes(file.dosPath, file.oldBytes); rc != NO_ERROR) {
      kernel::AbandonTransaction();
      return report.Fail(kExitSaveFailed,
                         file.dosPath + " cannot be put back (" + Why(rc, options.machine) + "); undo changed nothing");
    }
  }
  kernel::TransactionEnd end = kernel::EndTransaction();
  if (!end.error.empty()) return report.Fail(kExitSaveFailed, "the changes could not be saved: " + end.error);
  // Only after the transaction has ended well: until the new head is in place, the old history may
  // still need what is dropped here.
  history->DropUnreachable();
  if (options.json) {
    report.Files(ReportedFileChanges(end.changes.files, options.dryRun));
  } else if (options.dryRun) {
    PrintChanges(end.changes, out);
  } else {
    // Counts what the transaction changed, not the files listed in the entry.
    out << "undo of save " << number << ": " << end.changes.files.size() << " file"
        << (end.changes.files.size() == 1 ? "" : "s") << " put back\n";
  }
  return kExitDone;
}

}  // namespace

int RunUndo(const UndoOptions& options, std::ostream& out, std::ostream& err) {
  // The report names the machine as the user gave it, even when the work is done on another
  // folder.
  std::unique_ptr<RunReport> report = options.json
                                          ? MakeJsonReport({"undo", options.machine.string(), options.dryRun}, out, err)
                                          : MakeTextReport(out, err);
  // Lets OnMachine report its own failures through the same report as UndoWith.
  auto fail = [&report](int status, const std::string& message) { return report->Fail(status, message); };
  return report->Finish(OnMachine(options.machine, options.dryRun, options.drives, err, fail, [&](const fs::path& folder) {
    // A copy, so that UndoWith mounts the folder OnMachine hands over and not the path from the
    // command line.
    UndoOptions onFolder = options;
    onFolder.machine = folder;
    return UndoWith(onFolder, *report, out, err);
  }));
}

}  // namespace host
