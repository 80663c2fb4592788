// A message box of the window system as a modal Qt message box over the
// dialog that owns it: its caption, text, icon and buttons as the style
// asks, the window system's answer back.
#pragma once

#include <QWidget>

#include "platform/pm/frontend.h"

namespace desktop {

// Runs the box until the user answers; returns the MBID_* of the button,
// one of pm::MessageBoxAnswers(request.style). Closing the box from its
// frame or with Esc answers as frontends::EscapeAnswer says; where it gives
// nothing (a Yes/No box) the box stays.
ULONG RunMessageBox(const pm::MessageBoxRequest& request, QWidget* owner);

}  // namespace desktop
