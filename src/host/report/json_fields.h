// What kade's JSON reports share: the layout version, a file's entry, and
// how a report is printed (one line).
#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>

#include "host/report/file_changes.h"

namespace host {

using Json = nlohmann::ordered_json;

// Increased when a field changes its meaning or goes; new fields keep it.
constexpr int kJsonLayoutVersion = 1;

// {"path", "action", "before", "after", "diff"} of one file; before and
// after are {"size", "sha256", "base64"} or null.
Json FileEntryJson(const FileChange& change);

// The report on one line. Host paths and kade's own messages may hold any
// bytes: what is not UTF-8 is replaced.
void PrintJsonLine(const Json& report, std::ostream& out);

}  // namespace host
