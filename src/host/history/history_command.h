// `kade history MACHINE [--patch]`: one line per save of the machine's
// history, newest first (number, time, command with its mode and result, the
// DOS paths it touched); --patch adds each save's diff; --json prints one
// JSON object instead (history_json.h).
//
// `kade undo MACHINE [N] [--force] [--dry-run]`: puts the files of save N
// (default: the newest) back as they were before it, as one transaction of
// its own that the history records like a save. It refuses (exit 7), naming
// each file and changing nothing, where something other than kade changed a
// file since kade last wrote it, or later saves changed a file of save N,
// unless --force; it waits for no one: a machine that a configuration run
// holds is refused. --json prints kade's JSON
// report (run_report.h) with the files put back.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "host/commands/drive_option.h"

namespace host {

struct HistoryOptions {
  std::filesystem::path machine;
  bool patch = false;
  bool json = false;     // one JSON object instead of the lines
  DriveOverrides drives;  // --drive C=2: taken, an image's history is read beside it
};

struct UndoOptions {
  std::filesystem::path machine;
  std::optional<unsigned> entry;  // the newest when not given
  bool force = false;
  bool dryRun = false;
  bool json = false;  // kade's JSON report, as for configure
  DriveOverrides drives;
};

// Parse the arguments after the command word; nothing with error set when
// they are wrong.
std::optional<HistoryOptions> ParseHistoryCommand(const std::vector<std::string>& arguments, std::string* error);
std::optional<UndoOptions> ParseUndoCommand(const std::vector<std::string>& arguments, std::string* error);

int RunHistory(const HistoryOptions& options, std::ostream& out, std::ostream& err);
int RunUndo(const UndoOptions& options, std::ostream& out, std::ostream& err);

}  // namespace host
