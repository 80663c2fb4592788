#include "dialogs/common/dialog_procedure.h"

#include "dialogs/common/dialog_context.h"

MRESULT CloseAsCancel(HWND dialog, ULONG cancelCommand) {
  return WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(static_cast<USHORT>(cancelCommand)),
                    MPFROM2SHORT(CMDSRC_OTHER, FALSE));
}

MRESULT CloseHelpOrDefault(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2, ULONG helpPanel, ULONG cancelCommand) {
  switch (message) {
    case WM_CLOSE: return CloseAsCancel(dialog, cancelCommand);
    case WM_HELP: DisplayHelp(dialog, helpPanel); return 0;
    default: return WinDefDlgProc(dialog, message, mp1, mp2);
  }
}
