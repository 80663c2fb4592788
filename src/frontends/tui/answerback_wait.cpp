#include "frontends/tui/answerback_wait.h"

#include <cstring>

namespace tui {

namespace {

// Long enough for a terminal that does answer on a local line, short
// against the 150 ms FINAL CUT would wait.
constexpr suseconds_t kCutAfterMicroseconds = 20'000;

void Ignore(int) {}

}  // namespace

AnswerbackWaitCut::AnswerbackWaitCut() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = Ignore;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGALRM, &action, &previousAction_);
  struct itimerval once;
  std::memset(&once, 0, sizeof once);
  once.it_value.tv_usec = kCutAfterMicroseconds;
  setitimer(ITIMER_REAL, &once, &previousTimer_);
}

AnswerbackWaitCut::~AnswerbackWaitCut() {
  setitimer(ITIMER_REAL, &previousTimer_, nullptr);
  sigaction(SIGALRM, &previousAction_, nullptr);
}

}  // namespace tui
