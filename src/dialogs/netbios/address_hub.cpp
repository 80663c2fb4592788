#include "dialogs/netbios/address_hub.h"

MRESULT AddressHubProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  return WinDefDlgProc(dialog, message, mp1, mp2);
}
