/*
 * Gathers history entries as JSON values and prints them as one object. Add appends in the order
 * of the calls, so the caller decides what comes first, and Print is called once after the last of
 * them. Given an error, Print leaves out whatever was gathered.
 */
#include "host/history/history_json.h"

#include <ctime>

#include "host/commands/command_help.h"
#include "host/report/dry_run_report.h"

namespace host {

namespace {

// ISO 8601 in UTC, "2026-12-25T17:30:00Z".
std::string UtcTime(std::time_t time) {
  std::tm utc{};
  gmtime_r(&time, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace

void HistoryJson::Add(const HistoryEntry& entry) {
  Json files = Json::array();
  // The patch flag is handed on here, so it has to be set before the first entry is added.
  for (const FileChange& file : ReportedFileChanges(entry.files, patch_)) files.push_back(FileEntryJson(file));
  // A missing result becomes null, which a reader can tell from a result of 0.
  entries_.push_back({{"number", entry.number},
                      {"time", UtcTime(entry.time)},
                      {"command", entry.command},
                      {"arguments", entry.arguments},
                      {"result", entry.result ? Json(*entry.result) : Json(nullptr)},
                      {"files", files}});
}

void HistoryJson::Print(int exitStatus, const std::string& error, std::ostream& out) const {
  PrintJsonLine({{"kade", kJsonLayoutVersion},
                 {"version", KadeVersion()},
                 {"command", "history"},
                 {"machine", machine_},
                 {"exit_status", exitStatus},
                 {"entries", error.empty() ? entries_ : Json::array()},
                 {"error", error.empty() ? Json(nullptr) : Json{{"message", error}}}},
                out);
}

}  // namespace host
