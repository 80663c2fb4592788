// Message boxes, help requests and dialog placement as every dialog of the
// module uses them. Captions and texts come from the run's resource module
// each time, help goes to the run's help instance.
#pragma once

#include "platform/os2def.h"
#include "platform/pm/pmwin.h"
#include "run/run_state.h"

constexpr ULONG kErrorCaption = 4010;

// The error box: caption (4010 unless given), text, OK, error icon, movable,
// owned by owner.
void ShowErrorBox(const RunState& run, HWND owner, ULONG textId, ULONG captionId = kErrorCaption);

// Any message box of the module: caption and text by string id; MB_MOVEABLE
// is always added. Returns the MBID_* of the answer.
ULONG ShowMessage(const RunState& run, HWND owner, ULONG captionId, ULONG textId, ULONG style);

// Centres dialog over reference from the two windows' sizes and shows it.
void CentreDialog(HWND dialog, HWND reference);

// Sends HM_DISPLAY_HELP for panelId to the run's help instance.
void DisplayHelp(const RunState& run, ULONG panelId);
