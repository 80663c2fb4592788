// The entry of the desktop front end's own module (libkade_desktop.so),
// which kade loads only when a run shows its dialogs as windows.
#include "frontends/common/frontend_module.h"
#include "frontends/desktop/desktop_frontend.h"

extern "C" __attribute__((visibility("default"))) frontends::FrontEndFactory KadeFrontEndFactory() {
  return &desktop::MakeDesktopFrontEnd;
}
