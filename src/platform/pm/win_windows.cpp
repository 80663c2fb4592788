// Window services: the tree, position, visibility, enabling, focus, styles,
// texts and messages.
#include <algorithm>
#include <cstring>

#include "platform/nls/nls.h"
#include "platform/pm/pmwin.h"
#include "platform/pm/window_store.h"

using pm::ControlKind;
using pm::detail::Find;
using pm::detail::Window;
using pm::detail::WindowKind;
using pm::detail::Windows;

// Goes by ChildById's answer and turns a failed lookup into NULLHANDLE, which the dialog item
// functions below test for.
HWND WinWindowFromID(HWND parent, ULONG id) {
  Window* child = pm::detail::ChildById(parent, id);
  return child ? child->handle : NULLHANDLE;
}

// Reads relations from the stored handles. The children vector runs from top to bottom, so QW_NEXT
// steps one window deeper: with children A, B, C, the next of B is C, the previous is A, and the
// next of C is NULLHANDLE.
HWND WinQueryWindow(HWND window, LONG command) {
  Window* w = Find(window);
  if (!w) return NULLHANDLE;
  switch (command) {
    case QW_TOP: return w->children.empty() ? NULLHANDLE : w->children.front();
    case QW_BOTTOM: return w->children.empty() ? NULLHANDLE : w->children.back();
    case QW_OWNER: return w->owner;
    case QW_PARENT: return w->parent;
    case QW_NEXT:
    case QW_PREV: {
      Window* p = Find(w->parent);
      if (!p) return NULLHANDLE;
      auto it = std::find(p->children.begin(), p->children.end(), window);
      // Must come before the steps below, since std::next on the end iterator is undefined.
      if (it == p->children.end()) return NULLHANDLE;
      if (command == QW_NEXT) return std::next(it) == p->children.end() ? NULLHANDLE : *std::next(it);
      return it == p->children.begin() ? NULLHANDLE : *std::prev(it);
    }
    default: return NULLHANDLE;
  }
}

BOOL WinQueryWindowPos(HWND window, SWP* position) {
  Window* w = Find(window);
  if (!w || !position) return FALSE;
  *position = SWP{};
  position->x = w->x;
  position->y = w->y;
  position->cx = w->cx;
  position->cy = w->cy;
  position->hwnd = window;
  // Reports the window's own style bit; a shown control in a hidden dialog still gives SWP_SHOW,
  // unlike WinIsWindowVisible.
  position->fl = w->visible() ? SWP_SHOW : SWP_HIDE;
  return TRUE;
}

// Each flag selects the arguments that count: without SWP_MOVE the x and y are ignored, without
// SWP_SIZE the cx and cy. The desktop is refused.
BOOL WinSetWindowPos(HWND window, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags) {
  Window* w = Find(window);
  if (!w || w->kind == WindowKind::Desktop) return FALSE;
  if (flags & SWP_MOVE) {
    w->x = x;
    w->y = y;
  }
  if (flags & SWP_SIZE) {
    w->cx = cx;
    w->cy = cy;
  }
  if (flags & SWP_ZORDER) {
    if (Window* p = Find(w->parent)) {
      auto& siblings = p->children;
      // Erasing first keeps the handle from being listed twice, and the search for insertBehind
      // must follow it because erasing invalidates iterators. Moving A behind B in A, B, C leaves
      // B, C and then gives B, A, C.
      std::erase(siblings, window);
      if (insertBehind == HWND_BOTTOM) {
        siblings.push_back(window);
      } else if (insertBehind == HWND_TOP) {
        siblings.insert(siblings.begin(), window);
      } else {
        auto it = std::find(siblings.begin(), siblings.end(), insertBehind);
        // A sibling that is not in the list puts the window at the bottom, as HWND_BOTTOM does.
        siblings.insert(it == siblings.end() ? siblings.end() : std::next(it), window);
      }
    }
  }
  // Hiding is applied after showing, so it wins when both flags are set.
  if (flags & SWP_SHOW) w->style |= WS_VISIBLE;
  if (flags & SWP_HIDE) w->style &= ~WS_VISIBLE;
  // Records the focus handle only; no message is dispatched.
  if (flags & SWP_ACTIVATE) Windows().focus = window;
  return TRUE;
}

// Changes this window's bit and leaves the children's bits as they are. The result tells whether
// the window was accepted, not its former state.
BOOL WinShowWindow(HWND window, BOOL show) {
  Window* w = Find(window);
  if (!w || w->kind == WindowKind::Desktop) return FALSE;
  if (show) {
    w->style |= WS_VISIBLE;
  } else {
    w->style &= ~WS_VISIBLE;
  }
  return TRUE;
}

// A window is visible when it and every window above it are.
BOOL WinIsWindowVisible(HWND window) {
  Window* w = Find(window);
  if (!w) return FALSE;
  for (; w; w = Find(w->parent)) {
    if (!w->visible()) return FALSE;
    // The desktop's own bit has been tested by now. A parent that cannot be found also ends the
    // climb, and the window then counts as visible.
    if (w->kind == WindowKind::Desktop) break;
  }
  return TRUE;
}

// The stored bit means disabled, so enabling clears it.
BOOL WinEnableWindow(HWND window, BOOL enable) {
  Window* w = Find(window);
  if (!w || w->kind == WindowKind::Desktop) return FALSE;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
  }
  return TRUE;
}

// Looks at the window's own bit and not at its parents; an unknown handle gives FALSE.
BOOL WinIsWindowEnabled(HWND window) {
  Window* w = Find(window);
  return w && w->enabled() ? TRUE : FALSE;
}

// NULLHANDLE is accepted and clears the focus, while an unknown handle is refused and leaves the
// focus unchanged.
BOOL WinSetFocus(HWND /*desktop*/, HWND window) {
  if (window != NULLHANDLE && !Find(window)) return FALSE;
  Windows().focus = window;
  return TRUE;
}

HWND WinQueryFocus(HWND /*desktop*/) { return Windows().focus; }

// A result of 0 can mean an unknown window, another index or a style with no bits set.
ULONG WinQueryWindowULong(HWND window, LONG index) {
  Window* w = Find(window);
  if (!w || index != QWL_STYLE) return 0;
  return w->style;
}

// Replaces the whole style word, which also holds WS_VISIBLE and WS_DISABLED. To change one bit, a
// caller has to read the style, alter it and write it back, or the window may be hidden or enabled
// by accident.
BOOL WinSetWindowULong(HWND window, LONG index, ULONG value) {
  Window* w = Find(window);
  if (!w || index != QWL_STYLE || w->kind == WindowKind::Desktop) return FALSE;
  w->style = value;
  return TRUE;
}

// Stores the bare pointer without taking ownership, so the caller keeps what it points to alive.
BOOL WinSetWindowPtr(HWND window, LONG index, PVOID pointer) {
  Window* w = Find(window);
  if (!w || index != QWL_USER || w->kind == WindowKind::Desktop) return FALSE;
  w->userWord = pointer;
  return TRUE;
}

PVOID WinQueryWindowPtr(HWND window, LONG index) {
  Window* w = Find(window);
  if (!w || index != QWL_USER) return nullptr;
  return w->userWord;
}

BOOL WinShowCursor(HWND window, BOOL show) {
  Window* w = Find(window);
  if (!w) return FALSE;
  w->cursorShown = show != FALSE;
  return TRUE;
}

BOOL WinSetPresParam(HWND window, ULONG id, ULONG length, const void* value) {
  Window* w = Find(window);
  if (!w || !value) return FALSE;
  if (id != PP_FONTNAMESIZE) return TRUE;  // other presentation parameters change nothing we keep
  const char* text = static_cast<const char*>(value);
  // Copying ends at the first NUL or after length bytes, so the value needs no terminator:
  // "8.Helv" with length 5 is kept as "8.Hel".
  w->font.assign(text, strnlen(text, length));
  return TRUE;
}

// A null text counts as empty. Controls go through SetControlText so that their text limit or spin
// value is respected; other windows store the text uncut.
BOOL WinSetWindowText(HWND window, PCSZ text) {
  Window* w = Find(window);
  if (!w || w->kind == WindowKind::Desktop) return FALSE;
  std::string_view value = text ? std::string_view(text) : std::string_view();
  if (w->kind == WindowKind::Control) {
    if (w->control == ControlKind::ListBox) return FALSE;
    pm::detail::SetControlText(*w, value);
  } else {
    w->text = std::string(value);
  }
  return TRUE;
}

LONG WinQueryWindowText(HWND window, LONG bufferLength, PSZ buffer) {
  Window* w = Find(window);
  if (!buffer || bufferLength <= 0) return 0;
  // Emptied before the window is checked, so an unknown handle still leaves a terminated string.
  buffer[0] = '\0';
  if (!w) return 0;
  std::string text = pm::detail::ControlText(*w);
  // One byte is held back for the terminator: a buffer of 8 offers 7 bytes for text.
  std::size_t n = nls::FitLength(text, static_cast<std::size_t>(bufferLength - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<LONG>(n);
}

// Counts bytes without the terminator, so a buffer for the whole text needs one more.
LONG WinQueryWindowTextLength(HWND window) {
  Window* w = Find(window);
  return w ? static_cast<LONG>(pm::detail::ControlText(*w).size()) : 0;
}

BOOL WinSetDlgItemText(HWND dialog, ULONG id, PCSZ text) { return WinSetWindowText(WinWindowFromID(dialog, id), text); }

ULONG WinQueryDlgItemText(HWND dialog, ULONG id, LONG bufferLength, PSZ buffer) {
  HWND item = WinWindowFromID(dialog, id);
  if (item == NULLHANDLE) {
    // This early return bypasses WinQueryWindowText, so the buffer has to be emptied here as well.
    if (buffer && bufferLength > 0) buffer[0] = '\0';
    return 0;
  }
  return static_cast<ULONG>(WinQueryWindowText(item, bufferLength, buffer));
}

// Handled before the call returns, with the receiver's answer as result; WinPostMsg only queues.
MRESULT WinSendMsg(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
  return pm::detail::Dispatch(window, message, mp1, mp2);
}

MRESULT WinSendDlgItemMsg(HWND dialog, ULONG id, ULONG message, MPARAM mp1, MPARAM mp2) {
  HWND item = WinWindowFromID(dialog, id);
  // A missing item gives 0, which a caller cannot tell from an answer of 0.
  if (item == NULLHANDLE) return 0;
  return pm::detail::Dispatch(item, message, mp1, mp2);
}

// Posted messages wait in one queue that the host reads after the call;
// nothing in the window system takes them.
BOOL WinPostMsg(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
  // NULLHANDLE may be posted and is queued as it is; only a nonzero handle has to belong to a
  // window.
  if (window != NULLHANDLE && !Find(window)) return FALSE;
  Windows().posted.push_back(pm::PostedMessage{window, message, mp1, mp2});
  return TRUE;
}
