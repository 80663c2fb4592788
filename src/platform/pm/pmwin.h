// The window system's programming interface as the module calls it: windows,
// modal dialogs from resource templates, controls, message boxes, strings and
// the help manager.
#pragma once

#include <cstdint>

#include "platform/os2def.h"

using MPARAM = std::uintptr_t;
using MRESULT = std::uintptr_t;
using PFNWP = MRESULT (*)(HWND, ULONG, MPARAM, MPARAM);

// ---- Message parameter packing ------------------------------------------------
constexpr MPARAM MPVOID = 0;
inline MPARAM MPFROMSHORT(USHORT s) { return static_cast<MPARAM>(s); }
inline MPARAM MPFROMLONG(LONG l) { return static_cast<MPARAM>(static_cast<ULONG>(l)); }
inline MPARAM MPFROM2SHORT(USHORT lo, USHORT hi) { return static_cast<MPARAM>(lo) | (static_cast<MPARAM>(hi) << 16); }
inline MPARAM MPFROMP(const void* p) { return reinterpret_cast<MPARAM>(p); }
inline MPARAM MPFROMHWND(HWND h) { return static_cast<MPARAM>(h); }
inline USHORT SHORT1FROMMP(MPARAM mp) { return static_cast<USHORT>(mp & 0xFFFF); }
inline USHORT SHORT2FROMMP(MPARAM mp) { return static_cast<USHORT>((mp >> 16) & 0xFFFF); }
inline LONG LONGFROMMP(MPARAM mp) { return static_cast<LONG>(static_cast<ULONG>(mp)); }
inline void* PVOIDFROMMP(MPARAM mp) { return reinterpret_cast<void*>(mp); }
inline HWND HWNDFROMMP(MPARAM mp) { return static_cast<HWND>(mp); }
inline MRESULT MRFROMLONG(LONG l) { return static_cast<MRESULT>(static_cast<ULONG>(l)); }
inline SHORT SHORT1FROMMR(MRESULT mr) { return static_cast<SHORT>(mr & 0xFFFF); }
inline LONG LONGFROMMR(MRESULT mr) { return static_cast<LONG>(static_cast<ULONG>(mr)); }

// ---- Special windows -------------------------------------------------------
constexpr HWND HWND_DESKTOP = 1;
constexpr HWND HWND_TOP = 3;
constexpr HWND HWND_BOTTOM = 4;

// ---- Messages -------------------------------------------------------------------
constexpr ULONG WM_NULL = 0x0000;
constexpr ULONG WM_COMMAND = 0x0020;  // mp1: command id; mp2: MPFROM2SHORT(CMDSRC_*, pointer)
constexpr ULONG WM_HELP = 0x0022;
constexpr ULONG WM_CLOSE = 0x0029;
constexpr ULONG WM_CONTROL = 0x0030;  // mp1: MPFROM2SHORT(id, notification); mp2: control window
constexpr ULONG WM_INITDLG = 0x003B;  // mp1: focus window; mp2: creation parameter
constexpr ULONG WM_USER = 0x1000;

constexpr USHORT CMDSRC_PUSHBUTTON = 1;
constexpr USHORT CMDSRC_MENU = 2;
constexpr USHORT CMDSRC_OTHER = 0;
constexpr USHORT CMDSRC_ACCELERATOR = 3;  // a key: Escape sends DID_CANCEL

// Buttons.
constexpr ULONG BM_CLICK = 0x0120;       // mp1: TRUE = up stroke only
constexpr ULONG BM_QUERYCHECK = 0x0124;  // result: 0 or 1
constexpr ULONG BM_SETCHECK = 0x0125;    // mp1: 0 or 1; result: previous state
constexpr USHORT BN_CLICKED = 1;

// Entry fields.
constexpr ULONG EM_SETTEXTLIMIT = 0x0143;  // mp1: limit
constexpr ULONG EM_QUERYCHANGED = 0x0140;
constexpr USHORT EN_CHANGE = 4;

// List boxes (also answered by combination boxes for their list).
constexpr LONG LIT_END = -1;
constexpr LONG LIT_NONE = -1;
constexpr LONG LIT_FIRST = -1;
constexpr ULONG LM_QUERYITEMCOUNT = 0x0160;       // result: count
constexpr ULONG LM_INSERTITEM = 0x0161;           // mp1: index or LIT_END; mp2: text; result: index
constexpr ULONG LM_DELETEITEM = 0x0163;           // mp1: index; result: items left
constexpr ULONG LM_SELECTITEM = 0x0164;           // mp1: index (LIT_NONE clears); mp2: TRUE to select
constexpr ULONG LM_QUERYSELECTION = 0x0165;       // mp1: LIT_FIRST; result: index or LIT_NONE
constexpr ULONG LM_SETITEMTEXT = 0x0166;          // mp1: index; mp2: text
constexpr ULONG LM_QUERYITEMTEXTLENGTH = 0x0167;  // mp1: index
constexpr ULONG LM_QUERYITEMTEXT = 0x0168;        // mp1: MPFROM2SHORT(index, buffer size); mp2: buffer; result: length
constexpr ULONG LM_DELETEALL = 0x016E;
constexpr USHORT LN_SELECT = 1;
constexpr USHORT LN_ENTER = 5;

// Combination boxes.
constexpr USHORT CBN_EFCHANGE = 1;
constexpr USHORT CBN_LBSELECT = 3;

// Spin buttons.
constexpr ULONG SPBM_SETLIMITS = 0x0201;        // mp1: upper; mp2: lower
constexpr ULONG SPBM_SETCURRENTVALUE = 0x0202;  // mp1: value
constexpr ULONG SPBM_QUERYVALUE =
    0x0203;  // mp1: LONG* value; mp2: MPFROM2SHORT(0, SPBQ_*); result: TRUE when within limits
constexpr USHORT SPBQ_UPDATEIFVALID = 0;
constexpr USHORT SPBQ_ALWAYSUPDATE = 1;
constexpr USHORT SPBQ_DONOTUPDATE = 3;
constexpr USHORT SPBN_CHANGE = 0x20D;

// Help manager.
constexpr ULONG HM_DISPLAY_HELP = 0x0222;  // mp1: panel id; mp2: HM_RESOURCEID
constexpr USHORT HM_RESOURCEID = 0;
constexpr USHORT HM_PANELNAME = 1;

// ---- Windows --------------------------------------------------------------------
struct SWP {
  ULONG fl;
  LONG cy, cx, y, x;
  HWND hwndInsertBehind;
  HWND hwnd;
};
constexpr ULONG SWP_SIZE = 0x0001;
constexpr ULONG SWP_MOVE = 0x0002;
constexpr ULONG SWP_ZORDER = 0x0004;
constexpr ULONG SWP_SHOW = 0x0008;
constexpr ULONG SWP_HIDE = 0x0010;
constexpr ULONG SWP_ACTIVATE = 0x0080;

constexpr LONG QW_NEXT = 0;
constexpr LONG QW_PREV = 1;
constexpr LONG QW_TOP = 2;
constexpr LONG QW_BOTTOM = 3;
constexpr LONG QW_OWNER = 4;
constexpr LONG QW_PARENT = 5;

constexpr LONG QWL_STYLE = -2;
// The window word that belongs to whoever made the window (a dialog's own
// data, kept from one message to the next).
constexpr LONG QWL_USER = 0;
constexpr ULONG WS_VISIBLE = 0x80000000u;
constexpr ULONG WS_DISABLED = 0x40000000u;
constexpr ULONG WS_GROUP = 0x00010000u;
constexpr ULONG WS_TABSTOP = 0x00020000u;

constexpr ULONG PP_FONTNAMESIZE = 1;

HWND WinWindowFromID(HWND parent, ULONG id);
HWND WinQueryWindow(HWND window, LONG command);
BOOL WinQueryWindowPos(HWND window, SWP* position);
BOOL WinSetWindowPos(HWND window, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags);
BOOL WinShowWindow(HWND window, BOOL show);
BOOL WinIsWindowVisible(HWND window);
BOOL WinEnableWindow(HWND window, BOOL enable);
BOOL WinIsWindowEnabled(HWND window);
BOOL WinSetFocus(HWND desktop, HWND window);
HWND WinQueryFocus(HWND desktop);
ULONG WinQueryWindowULong(HWND window, LONG index);
BOOL WinSetWindowULong(HWND window, LONG index, ULONG value);
// The pointer in window word QWL_USER (null until one is set); any other
// index is refused.
BOOL WinSetWindowPtr(HWND window, LONG index, PVOID pointer);
PVOID WinQueryWindowPtr(HWND window, LONG index);
BOOL WinShowCursor(HWND window, BOOL show);
BOOL WinSetPresParam(HWND window, ULONG id, ULONG length, const void* value);

BOOL WinSetWindowText(HWND window, PCSZ text);
LONG WinQueryWindowText(HWND window, LONG bufferLength, PSZ buffer);
LONG WinQueryWindowTextLength(HWND window);
BOOL WinSetDlgItemText(HWND dialog, ULONG id, PCSZ text);
ULONG WinQueryDlgItemText(HWND dialog, ULONG id, LONG bufferLength, PSZ buffer);

MRESULT WinSendMsg(HWND window, ULONG message, MPARAM mp1, MPARAM mp2);
MRESULT WinSendDlgItemMsg(HWND dialog, ULONG id, ULONG message, MPARAM mp1, MPARAM mp2);
BOOL WinPostMsg(HWND window, ULONG message, MPARAM mp1, MPARAM mp2);

// ---- Dialogs --------------------------------------------------------------------
constexpr ULONG DID_OK = 1;
constexpr ULONG DID_CANCEL = 2;
constexpr ULONG DID_ERROR = 0xFFFF;

ULONG WinDlgBox(HWND parent, HWND owner, PFNWP dialogProc, HMODULE module, ULONG dialogId, void* createParams);
BOOL WinDismissDlg(HWND dialog, ULONG result);
MRESULT WinDefDlgProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);

// ---- Message boxes and strings ----------------------------------------------------
constexpr ULONG MB_OK = 0x0000;
constexpr ULONG MB_OKCANCEL = 0x0001;
constexpr ULONG MB_YESNO = 0x0004;
constexpr ULONG MB_ICONQUESTION = 0x0010;
constexpr ULONG MB_ICONEXCLAMATION = 0x0020;
constexpr ULONG MB_ICONASTERISK = 0x0030;
constexpr ULONG MB_ICONHAND = 0x0040;
constexpr ULONG MB_MOVEABLE = 0x4000;

constexpr ULONG MBID_OK = 1;
constexpr ULONG MBID_CANCEL = 2;
constexpr ULONG MBID_YES = 6;
constexpr ULONG MBID_NO = 7;
constexpr ULONG MBID_ERROR = 0xFFFF;

ULONG WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ caption, ULONG windowId, ULONG style);
// Copies string id of the resource module into buffer (cut to bufferLength - 1
// bytes, double-byte safe); returns the length copied, 0 when missing.
LONG WinLoadString(HAB anchor, HMODULE module, ULONG id, LONG bufferLength, PSZ buffer);

// ---- Help manager -----------------------------------------------------------------
struct HELPINIT {
  ULONG cb;
  ULONG ulReturnCode;
  PCSZ pszTutorialName;
  ULONG phtHelpTable;  // 0xFFFF0000 | table id: the table is a resource
  HMODULE hmodHelpTableModule;
  HMODULE hmodAccelActionBarModule;
  ULONG idAccelTable;
  ULONG idActionBar;
  PCSZ pszHelpWindowTitle;
  ULONG fShowPanelId;
  PCSZ pszHelpLibraryName;  // a path of the machine
};
HWND WinCreateHelpInstance(HAB anchor, HELPINIT* init);
BOOL WinDestroyHelpInstance(HWND helpInstance);
BOOL WinAssociateHelpInstance(HWND helpInstance, HWND window);
BOOL WinLoadHelpTable(HWND helpInstance, ULONG helpTableId, HMODULE module);
