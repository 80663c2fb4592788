#include "host/terminal_frontend.h"

namespace host {

// Replaced by the terminal front end's own definition when it is linked.
__attribute__((weak)) std::unique_ptr<pm::FrontEnd> MakeTerminalFrontEnd(
    const TerminalFrontEndOptions& /*options*/) {
  return nullptr;
}

}  // namespace host
