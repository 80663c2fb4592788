#include "dialogs/common/dialog_context.h"

#include <cstdio>
#include <cstdlib>

void KeepDialogParam(HWND dialog, MPARAM creation) {
  if (WinQueryWindowPtr(dialog, QWL_USER) != nullptr) return;
  WinSetWindowPtr(dialog, QWL_USER, PVOIDFROMMP(creation));
}

RunContext& ContextOf(HWND dialog) {
  for (HWND window = dialog; window != NULLHANDLE; window = WinQueryWindow(window, QW_OWNER)) {
    if (auto* param = static_cast<DialogParam*>(WinQueryWindowPtr(window, QWL_USER))) return *param->context;
  }
  // A dialog of the module opened without its context: a fault of the
  // module's own code, which no run can recover from.
  std::fprintf(stderr, "dialog %lu has no run context\n", static_cast<unsigned long>(dialog));
  std::abort();
}

void* RecordPointerOf(HWND dialog) {
  auto* param = static_cast<DialogParam*>(WinQueryWindowPtr(dialog, QWL_USER));
  if (param != nullptr && param->record != nullptr) return param->record;
  // A nested dialog opened without its record: as above.
  std::fprintf(stderr, "dialog %lu has no record\n", static_cast<unsigned long>(dialog));
  std::abort();
}

ULONG RunDialog(HWND owner, PFNWP procedure, ULONG templateId, RunContext& context, void* record) {
  DialogParam param{&context, record};
  return WinDlgBox(HWND_DESKTOP, owner, procedure, context.run.ResourceModule, templateId, &param);
}
