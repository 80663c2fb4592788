// The factory of the interactive terminal front end. kade asks it for a
// front end when standard input and output are terminals and no script is
// given. It is declared weak and kade defines no default: without a
// terminal front end linked into kade, its address is null and kade runs
// without one. A terminal front end defines it (kade links that library
// whole, see CMakeLists.txt). The front end should draw nothing until the
// first dialog opens, since a batch run may show nothing at all; returning
// nullptr means it cannot run here.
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

__attribute__((weak)) std::unique_ptr<pm::FrontEnd> MakeTerminalFrontEnd(
    const TerminalFrontEndOptions& options);

inline bool TerminalFrontEndLinked() { return &MakeTerminalFrontEnd != nullptr; }

}  // namespace host
