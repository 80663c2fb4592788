// The entry of the terminal front end's own module (libkade_terminal.so),
// which kade loads only when a run shows its dialogs on the terminal.
#include "host/terminal_frontend.h"

extern "C" __attribute__((visibility("default"))) host::TerminalFrontEndFactory KadeTerminalFrontEndFactory() {
  return &host::MakeTerminalFrontEnd;
}
