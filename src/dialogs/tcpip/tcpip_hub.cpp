#include "dialogs/tcpip/tcpip_hub.h"

MRESULT TcpipHubProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  return WinDefDlgProc(dialog, message, mp1, mp2);
}
