// A help panel in a help window over the dialog that asked for it: the
// panel's title, its text in a scrolling view, a Close button. Panel texts
// are plain text and shown as such: nothing in a help file is read as
// markup or fetched.
#pragma once

#include <QWidget>

#include "platform/pm/frontend.h"

namespace desktop {

// Shows the panel until the user closes it (Close, Esc or the frame).
void RunHelpWindow(const pm::HelpPanelRequest& request, QWidget* owner);

}  // namespace desktop
