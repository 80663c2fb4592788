// The entry of the terminal front end's own module (libkade_terminal.so),
// which kade loads only when a run shows its dialogs on the terminal.
#include "frontends/common/frontend_module.h"
#include "frontends/tui/tui_frontend.h"

extern "C" __attribute__((visibility("default"))) frontends::FrontEndFactory KadeFrontEndFactory() {
  return &tui::MakeTerminalFrontEnd;
}
