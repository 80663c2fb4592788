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
#include <string>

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

// kade itself does not link the terminal front end: it is a module of its
// own, libkade_terminal.so in the lib folder beside the configuration
// module, loaded only when a run is to show its dialogs on the terminal.
// Every other run (batch, scripted) starts without loading the terminal
// libraries at all. The module exports this function, with C linkage.
using TerminalFrontEndFactory = std::unique_ptr<pm::FrontEnd> (*)(const TerminalFrontEndOptions&);
extern "C" TerminalFrontEndFactory KadeTerminalFrontEndFactory();

// libkade_terminal.so in the library folder (see install_layout.h)
std::filesystem::path TerminalModuleFile();

// A terminal front end is linked in (as in the tests) or its module is there.
bool TerminalFrontEndAvailable();

// The terminal front end: the linked one, else the one of the module, which
// is loaded now and stays loaded. Null when there is none or it cannot run
// here; error then says why when the module could not be loaded.
std::unique_ptr<pm::FrontEnd> OpenTerminalFrontEnd(const TerminalFrontEndOptions& options,
                                                   std::string* error);

}  // namespace host
