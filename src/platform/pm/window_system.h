// The host's side of the window system: its own frame window, the front end,
// the queue of posted messages, and read-only views of dialogs and controls
// for front ends and tests.
//
// How the window system behaves where a caller might wonder:
// - WinDlgBox returns DID_ERROR, showing nothing, when the module or the
//   template is missing. A dialog is visible from its creation; it sends
//   WM_INITDLG (mp1 the focus window, mp2 the creation parameter) and then
//   asks the front end for events until WinDismissDlg. A handler that opens
//   another dialog nests its loop; only the innermost dialog takes input.
// - WinDefDlgProc ends a dialog on WM_COMMAND DID_OK or DID_CANCEL with that
//   id, and on WM_CLOSE with DID_CANCEL; it ignores everything else.
// - Input that a hidden or disabled window (control or dialog), an unknown
//   control or a control of the wrong kind cannot take is refused: the front
//   end is told the reason through EventRefused.
// - BM_CLICK acts as a user click whether or not the button is enabled: a
//   push button sends WM_COMMAND (CMDSRC_PUSHBUTTON), a radio button checks
//   itself, unchecks the other radio buttons of its group and sends
//   WM_CONTROL BN_CLICKED (also when it was checked already), a check box
//   toggles and sends BN_CLICKED. BM_SETCHECK changes that button only.
// - Entry fields and combination boxes keep their text within the text limit
//   (32 unless the template or EM_SETTEXTLIMIT says otherwise), whether the
//   text is typed or set with WinSetWindowText. Typing sends EN_CHANGE or
//   CBN_EFCHANGE; texts set by the program send nothing.
// - Lists: LIT_END, and any index past the end, appends; LM_DELETEITEM of the
//   selected item leaves none selected; LM_QUERYSELECTION answers LIT_NONE as
//   a LONG (-1 whichever half is read); LM_QUERYITEMTEXT of a missing item
//   gives 0 and an empty text. LM_SELECTITEM of an item notifies the owner
//   (LN_SELECT; a combination box also takes the item as its text and sends
//   CBN_LBSELECT); LIT_NONE clears the selection silently.
// - Spin buttons: SPBM_SETCURRENTVALUE and SPBM_SETLIMITS keep the value
//   within the limits (brought to the nearer one); a value the user types is
//   kept as typed, cut to the field's text limit, and SPBM_QUERYVALUE returns
//   it with FALSE when it lies outside the limits (SPBQ_ALWAYSUPDATE brings
//   it within them).
// - WinMessageBox: see frontend.h for the string ids it reports.
// - Help: a help library that cannot be read makes WinCreateHelpInstance
//   return NULLHANDLE, so later help requests show nothing; a missing panel
//   reaches the front end with found = false.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/pm/frontend.h"
#include "platform/pm/pmwin.h"
#include "platform/pm/resource_module.h"

namespace pm {

// The desktop is 80 x 25 cells.
constexpr LONG kDesktopWidth = 80;
constexpr LONG kDesktopHeight = 25;

// A frame window of the host with its child windows, listed from the top of
// the z-order to the bottom: WinQueryWindow(frame, QW_BOTTOM) is children.back().
struct HostFrame {
  HWND frame = NULLHANDLE;
  std::vector<HWND> children;
};
HostFrame CreateHostFrame(const std::string& title, int childCount = 1, LONG width = kDesktopWidth,
                          LONG height = kDesktopHeight);

// The front end that dialogs and message boxes ask; not owned. nullptr
// removes it: a dialog, message box or help panel then throws RunAborted.
void InstallFrontEnd(FrontEnd* frontEnd);
FrontEnd* InstalledFrontEnd();

// Messages of WinPostMsg, oldest first; taking them empties the queue.
struct PostedMessage {
  HWND window = NULLHANDLE;
  ULONG message = 0;
  MPARAM mp1 = 0;
  MPARAM mp2 = 0;
};
std::vector<PostedMessage> TakePostedMessages();

// Destroys every window but the desktop, empties the queue, forgets the
// front end, help instances, registered modules and remembered strings.
void ResetWindowSystem();

// Resource modules and help libraries given directly, for tests and tools
// that have no module file: a registered module answers before the module
// files of DosLoadModule; a registered help library answers for its machine
// path (compared without regard to case) before the machine's files.
HMODULE RegisterResourceModule(ResourceModule module);
void RegisterHelpLibrary(const std::string& machinePath, HelpLibrary library);

// ---- Views ------------------------------------------------------------------
struct ControlState {
  HWND window = NULLHANDLE;
  ULONG id = 0;
  ControlKind kind = ControlKind::Static;
  std::string text;  // entry, combination box and spin button: what the field shows
  LONG x = 0, y = 0, cx = 0, cy = 0;
  bool visible = false;
  bool enabled = false;
  bool tabstop = false;
  bool group = false;
  bool isDefault = false;
  bool focused = false;
  bool cursorShown = true;
  bool checked = false;            // radio button, check box
  std::vector<std::string> items;  // list box, combination box
  LONG selection = LIT_NONE;
  LONG spinValue = 0, spinMin = 0, spinMax = 0;
  int textLimit = 0;  // entry field, combination box, spin button
  std::string font;   // PP_FONTNAMESIZE, empty when never set
};

struct DialogState {
  HWND window = NULLHANDLE;
  ULONG id = 0;
  std::string title;
  LONG x = 0, y = 0, cx = 0, cy = 0;
  HWND parent = NULLHANDLE;
  HWND owner = NULLHANDLE;
  bool visible = false;
  bool enabled = false;
  std::vector<ControlState> controls;  // in tab order
};

std::optional<ControlState> QueryControl(HWND dialog, ULONG id);
std::optional<DialogState> QueryDialog(HWND dialog);

// The dialogs in their modal loops, outermost first; the last one waits for input.
std::vector<HWND> ModalDialogs();

// The MBID_* answers a message box of this style offers.
std::vector<ULONG> MessageBoxAnswers(ULONG style);

// "push button", "radio button", ... for messages.
const char* ControlKindName(ControlKind kind);

}  // namespace pm
