// kade's icon for its windows (the window list, the task bar, Alt+Tab):
// drawn here, so that the front end needs no image file beside it.
#pragma once

#include <QIcon>

namespace desktop {

QIcon KadeIcon();

}  // namespace desktop
