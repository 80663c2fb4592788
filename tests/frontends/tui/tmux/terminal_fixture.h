// What the end-to-end tests of the terminal front end share: a workspace,
// a tmux terminal, and waits that fail the test with the screen they saw.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tmux_session.h"

namespace tuitest {

class TerminalTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed (make test installs it)";
    if (!std::filesystem::exists(KadeProgram()) ||
        !std::filesystem::exists(std::filesystem::path(KADE_BUILD_DIR) / "share" / "FENUMRES.DLL")) {
      GTEST_FAIL() << "build kade and the resources first (cmake --build " << KADE_BUILD_DIR << ")";
    }
  }

  // The line below the first line that holds text; empty when none. The
  // screen comes in pieces: checks wait until the piece they look for is
  // there.
  static std::string LineBelow(const std::string& screen, const std::string& text) {
    std::size_t at = screen.find(text);
    if (at == std::string::npos) return "";
    std::size_t start = screen.find('\n', at);
    if (start == std::string::npos) return "";
    std::size_t end = screen.find('\n', start + 1);
    return screen.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
  }

  Workspace work;
  TmuxSession terminal;
};

}  // namespace tuitest

// Waits until every text is on the screen; fails the test with the screen.
#define SEE(...) ASSERT_TRUE(terminal.WaitForAll({__VA_ARGS__})) << terminal.last()
// Waits until the line below the first line with text holds below (and not
// unwanted, when given).
#define SEE_BELOW(text, below, ...)                                      \
  ASSERT_TRUE(terminal.WaitFor([&](const std::string& screen) {          \
    const std::string line = LineBelow(screen, text);                    \
    for (const char* unwanted : std::vector<const char*>{__VA_ARGS__}) { \
      if (line.find(unwanted) != std::string::npos) return false;        \
    }                                                                    \
    return line.find(below) != std::string::npos;                        \
  })) << terminal.last()
// Waits until none of the texts is on the screen.
#define GONE(...) ASSERT_TRUE(terminal.WaitForNone({__VA_ARGS__})) << terminal.last()
