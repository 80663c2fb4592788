// The desktop front end as kade chooses it: asked for with --frontend
// desktop, or chosen when a display is set and no terminal is attached. A
// chosen one is loaded only when the run first shows something, so that a
// batch run in a desktop session never loads Qt.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "frontends/common/frontend_module.h"
#include "platform/pm/frontend.h"

namespace host {

// DISPLAY or WAYLAND_DISPLAY is set.
bool DisplaySet();

// --frontend desktop: the front end, loaded now. Null, with error saying
// why, when its module is missing or broken or there is no display.
std::unique_ptr<pm::FrontEnd> OpenDesktopFrontEnd(const frontends::FrontEndOptions& options, std::string* error);

// The automatic choice: a front end that loads the desktop one when the run
// first shows a dialog, message box or help panel. Where that cannot be
// done, the run goes on as one without a user, and the message that ends
// it says why the desktop could not be used.
// err is where a run without a user reports its message boxes.
std::unique_ptr<pm::FrontEnd> DeferredDesktopFrontEnd(const frontends::FrontEndOptions& options, std::ostream& err);

}  // namespace host
