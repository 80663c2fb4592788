// The front ends kade has, in one table: the name that --frontend and
// `kade front-ends` use, the module it lives in, and when kade takes it
// without being asked. The automatic choice tries them in the table's order.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "host/commands/options.h"

namespace host {

struct FrontEndEntry {
  FrontEndKind kind;
  std::string_view name;
  std::string_view module;  // libkade_MODULE.so; empty when it is part of kade
  // Without --frontend and --script, taken when this holds and its module is
  // installed; null when it is never taken so.
  bool (*automatic)();
};

std::span<const FrontEndEntry> FrontEnds();
const FrontEndEntry* FindFrontEnd(std::string_view name);
const FrontEndEntry& FrontEndOf(FrontEndKind kind);

// The front end can run from this kade: it is part of kade, or its module is
// installed.
bool FrontEndInstalled(const FrontEndEntry& frontEnd);

// The names, as a sentence lists them: "script, terminal or desktop".
std::string FrontEndNames();

// Standard input and output are a terminal.
bool OnTerminal();

}  // namespace host
