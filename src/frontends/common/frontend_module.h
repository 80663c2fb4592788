// The contract between kade and a front end that lives in a module of its
// own (lib/libkade_terminal.so beside the configuration module). kade loads
// such a module only when a run is to show its dialogs there, so a batch or
// scripted run never loads the front end's libraries at all.
//
// The module exports one function with C linkage, KadeFrontEndFactory, that
// returns the factory of its front end. kade calls the factory once per run,
// before the configuration module is called. The front end should draw
// nothing until the first dialog opens, since a batch run may show nothing;
// the factory returns nullptr when the front end cannot run here (no usable
// terminal, no display).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "frontends/common/transcript.h"
#include "platform/pm/frontend.h"

namespace frontends {

struct FrontEndOptions {
  // --record FILE: the user's actions are written there as a script.
  std::optional<std::filesystem::path> recordFile;
  // The run's transcript; events of dialogs and message boxes go there.
  Transcript* transcript = nullptr;
  // Where a factory that returns nullptr may say why (no display, ...).
  std::string* whyNot = nullptr;
};

using FrontEndFactory = std::unique_ptr<pm::FrontEnd> (*)(const FrontEndOptions& options);

// The name kade looks the entry up by.
inline constexpr const char kFrontEndFactoryEntry[] = "KadeFrontEndFactory";

// Declared here so that every module defines it with this very type.
extern "C" FrontEndFactory KadeFrontEndFactory();

}  // namespace frontends
