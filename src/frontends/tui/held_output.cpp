/*
 * Swaps the buffers of std::cout and std::cerr for strings and later writes the kept text to the
 * real ones.
 */
#include "frontends/tui/held_output.h"

#include <iostream>

namespace tui {

HeldOutput::HeldOutput() {
  std::cout.flush();
  std::cerr.flush();
  coutBuffer_ = std::cout.rdbuf(&out_);
  cerrBuffer_ = std::cerr.rdbuf(&err_);
}

HeldOutput::~HeldOutput() { Release(); }

void HeldOutput::Release() {
  // A null buffer marks a finished release, so a second call does nothing.
  if (!coutBuffer_) return;
  std::cout.rdbuf(coutBuffer_);
  std::cerr.rdbuf(cerrBuffer_);
  coutBuffer_ = nullptr;
  cerrBuffer_ = nullptr;
  std::cout << out_.str() << std::flush;
  std::cerr << err_.str() << std::flush;
}

}  // namespace tui
