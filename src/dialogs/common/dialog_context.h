// How a dialog of the module gets what it works on. Its opener runs it with
// RunDialog or RunNestedDialog, which hand it a DialogParam as the creation
// parameter; the procedure keeps it in its window words at WM_INITDLG
// (KeepDialogParam) and reaches the run's context with ContextOf and a
// nested dialog's record with RecordOf. A function that is handed only a
// window of the module (EditNameResolution, handed the hub dialog as the
// owner of its dialog) finds the context in that window's words.
#pragma once

#include <optional>

#include "dialogs/common/run_context.h"
#include "platform/os2def.h"
#include "platform/pm/pmwin.h"
#include "run/messages.h"

struct DialogParam {
  RunContext* context;
  // What a nested dialog edits: its input when it opens, its result when it
  // ends with OK. Null for the other dialogs.
  void* record;
};

// At WM_INITDLG: keeps the creation parameter (a DialogParam) in the
// dialog's window word QWL_USER. A second WM_INITDLG (a hub that refreshes
// itself) leaves the one it kept.
void KeepDialogParam(HWND dialog, MPARAM creation);

// The run's context of dialog, from its window words or else its owner's.
// Every dialog of the module has one: a dialog without is a fault of the
// module's own code, and ends the process with a message.
RunContext& ContextOf(HWND dialog);

// The record that the opener of a nested dialog handed it; none ends the
// process, as above.
void* RecordPointerOf(HWND dialog);
template <typename Record>
Record& RecordOf(HWND dialog) {
  return *static_cast<Record*>(RecordPointerOf(dialog));
}

// Runs dialog templateId of the run's resource module, owned by owner,
// until it ends; returns its result. record, when given, is what it edits.
ULONG RunDialog(HWND owner, PFNWP procedure, ULONG templateId, RunContext& context, void* record = nullptr);

// A dialog opened from another one for an entry or a value that the opener
// takes over only when the user confirmed it: the dialog starts from input
// and, when it ends with OK (DID_OK), its record is the result.
template <typename Record>
std::optional<Record> RunNestedDialog(HWND owner, PFNWP procedure, ULONG templateId, RunContext& context,
                                      const Record& input) {
  Record record = input;
  if (RunDialog(owner, procedure, templateId, context, &record) != DID_OK) return std::nullopt;
  return record;
}

// The run's message boxes and help for a dialog of the module, with the run
// state of its context.
inline void ShowErrorBox(HWND dialog, ULONG textId, ULONG captionId = kErrorCaption) {
  ShowErrorBox(ContextOf(dialog).run, dialog, textId, captionId);
}
inline ULONG ShowMessage(HWND dialog, ULONG captionId, ULONG textId, ULONG style) {
  return ShowMessage(ContextOf(dialog).run, dialog, captionId, textId, style);
}
inline void DisplayHelp(HWND dialog, ULONG panelId) { DisplayHelp(ContextOf(dialog).run, panelId); }
