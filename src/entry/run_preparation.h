// The start-up of a configuration run and its end: resource module, status
// texts, working memory, model, help instance.
#pragma once

#include <string_view>

#include "dialogs/common/run_context.h"
#include "platform/os2def.h"

// InstallDir, ProductDir, ProductDrive and ResourcePath from the two
// directory arguments.
void SetRunDirectories(RunState& run, std::string_view installDir, std::string_view productDir);

// The first backslash-separated component of a directory, leading
// backslashes skipped: "C:" for "C:\VORN".
std::string_view FirstComponent(std::string_view directory);

// Everything a run needs before its first dialog. Returns 0, or the system's
// error code when the working memory cannot be had (the caller then releases
// the working segments and reports the start-up failure).
USHORT PrepareRun(RunContext& context, HAB anchorBlock, HWND owner, USHORT mode);

void ReleaseWorkSegments(RunState& run);
void DestroyRunHelp(RunState& run);
