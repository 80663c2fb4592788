// FINAL CUT starts by asking the terminal for its answerback message (ENQ)
// and waits 150 ms for it; hardly any terminal answers. While the terminal
// is being set up, a single timer signal cuts that wait short, so that the
// first dialog is on the screen at once. Only waits for terminal input end
// early (SA_RESTART): reads and writes go on as before.
#pragma once

#include <sys/time.h>
#include <csignal>

namespace tui {

class AnswerbackWaitCut {
 public:
  AnswerbackWaitCut();
  ~AnswerbackWaitCut();
  AnswerbackWaitCut(const AnswerbackWaitCut&) = delete;
  AnswerbackWaitCut& operator=(const AnswerbackWaitCut&) = delete;

 private:
  struct sigaction previousAction_;
  struct itimerval previousTimer_;
};

}  // namespace tui
