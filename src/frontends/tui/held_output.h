// While the front end owns the terminal, what the host writes to standard
// output and error (the result lines, an error message) would land on the
// dialog screen and be lost when the screen is given back. It is held and
// written out once the terminal is the shell's again.
#pragma once

#include <iosfwd>
#include <sstream>

namespace tui {

class HeldOutput {
 public:
  HeldOutput();
  ~HeldOutput();  // releases
  HeldOutput(const HeldOutput&) = delete;
  HeldOutput& operator=(const HeldOutput&) = delete;

  // Puts std::cout and std::cerr back and writes what they held.
  void Release();

 private:
  std::stringbuf out_;
  std::stringbuf err_;
  std::streambuf* coutBuffer_ = nullptr;
  std::streambuf* cerrBuffer_ = nullptr;
};

}  // namespace tui
