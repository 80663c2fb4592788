// The factory of the interactive terminal front end. kade asks it for a
// front end when standard input and output are terminals and no script is
// given. The default definition (weak) returns nullptr: no terminal front
// end is linked. A terminal front end defines this function strongly; kade
// then uses it. It should draw nothing until the first dialog opens, since
// a batch run may show nothing at all.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "frontends/script/transcript.h"
#include "platform/pm/frontend.h"

namespace host {

struct TerminalFrontEndOptions {
  // --record FILE: the user's actions are written there as a script.
  std::optional<std::filesystem::path> recordFile;
  // The run's transcript; events of dialogs and message boxes go there.
  script::Transcript* transcript = nullptr;
};

std::unique_ptr<pm::FrontEnd> MakeTerminalFrontEnd(const TerminalFrontEndOptions& options);

}  // namespace host
