/*
 * Keeps the known front ends in a constant table and answers from it: lookups by name or kind,
 * whether one is installed, and the list of names for messages.
 */
#include "host/configure/frontend_table.h"

#include <unistd.h>

#include <algorithm>

#include "host/configure/desktop_choice.h"
#include "host/configure/frontend_modules.h"

namespace host {

namespace {

// The script front end is taken with --script, never on its own.
constexpr FrontEndEntry kFrontEnds[] = {
    {FrontEndKind::Script, "script", "", nullptr},
    {FrontEndKind::Terminal, "terminal", "terminal", OnTerminal},
    {FrontEndKind::Desktop, "desktop", "desktop", DisplaySet},
};

}  // namespace

std::span<const FrontEndEntry> FrontEnds() { return kFrontEnds; }

const FrontEndEntry* FindFrontEnd(std::string_view name) {
  const auto found = std::find_if(std::begin(kFrontEnds), std::end(kFrontEnds),
                                  [name](const FrontEndEntry& entry) { return entry.name == name; });
  return found == std::end(kFrontEnds) ? nullptr : found;
}

// kind must have a row in the table, because the search result is dereferenced directly; Automatic
// has none.
const FrontEndEntry& FrontEndOf(FrontEndKind kind) {
  return *std::find_if(std::begin(kFrontEnds), std::end(kFrontEnds),
                       [kind](const FrontEndEntry& entry) { return entry.kind == kind; });
}

bool FrontEndInstalled(const FrontEndEntry& frontEnd) {
  // An empty module name means the front end is built in, so no file is looked for.
  return frontEnd.module.empty() || FrontEndModuleInstalled(frontEnd.module);
}

std::string FrontEndNames() {
  std::string names;
  for (std::size_t i = 0; i < std::size(kFrontEnds); ++i) {
    // With three rows, i = 1 adds a comma (2 is not 3) and i = 2 adds " or " (3 equals 3).
    if (i > 0) names += i + 1 == std::size(kFrontEnds) ? " or " : ", ";
    names += kFrontEnds[i].name;
  }
  return names;
}

bool OnTerminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

}  // namespace host
