// `kade apply MACHINE SETTINGS [--dry-run] [--json] [--plan] [configure
// options]`: makes the machine hold the settings document. The session
// that takes the machine there is planned by the apply front end and played
// through the module, which stays the only writer of every file.
//
// It first plays the session as a dry run: a document that already holds
// starts no session at all; a value the module refuses, or one the dialogs
// do not keep, ends there with nothing written. --plan prints that
// session's steps as a script, --dry-run its diff. Otherwise the session is
// played again for real: one call, one transaction, one history entry.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "host/commands/options.h"

namespace host::settings {

struct ApplyOptions {
  ConfigureOptions configure;  // machine, directories, mode, flags, --dry-run, --json
  std::string settingsFile;
  bool plan = false;
};

std::optional<ApplyOptions> ParseApplyCommand(const std::vector<std::string>& arguments, std::string* error);

int RunApply(const ApplyOptions& options, std::ostream& out, std::ostream& err);

}  // namespace host::settings
