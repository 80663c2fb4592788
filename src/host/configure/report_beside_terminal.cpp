/*
 * Puts the terminal under the descriptors of standard output and input, keeps duplicates of the
 * old ones, and restores them in the destructor. The report gathers in memory meanwhile.
 */
#include "host/configure/report_beside_terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

namespace host {

std::unique_ptr<ReportBesideTerminal> ReportBesideTerminal::Open(std::ostream& out, std::string* error) {
  const char* name = isatty(STDIN_FILENO) == 1 ? ttyname(STDIN_FILENO) : nullptr;
  if (name == nullptr) name = "/dev/tty";
  const int terminal = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0 || isatty(terminal) != 1) {
    *error = std::string("no terminal to show the dialogs on: ") + name + ": " + std::strerror(errno);
    if (terminal >= 0) close(terminal);
    return nullptr;
  }
  // Text still buffered in out belongs to the old output and must leave before the descriptor
  // changes.
  out.flush();
  // The minimum of 3 keeps the duplicate off the three standard descriptors.
  const int keptOutput = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  const int keptInput = isatty(STDIN_FILENO) == 1 ? -1 : fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  dup2(terminal, STDOUT_FILENO);
  if (keptInput >= 0) dup2(terminal, STDIN_FILENO);
  close(terminal);
  return std::unique_ptr<ReportBesideTerminal>(new ReportBesideTerminal(out, keptOutput, keptInput));
}

ReportBesideTerminal::ReportBesideTerminal(std::ostream& out, int keptOutput, int keptInput)
    : out_(out), keptOutput_(keptOutput), keptInput_(keptInput) {}

ReportBesideTerminal::~ReportBesideTerminal() {
  // What out gathered during the run goes to the terminal first; only then is the descriptor
  // restored and the report written.
  out_.flush();
  dup2(keptOutput_, STDOUT_FILENO);
  close(keptOutput_);
  out_ << report_.str();
  out_.flush();
  if (keptInput_ >= 0) {
    dup2(keptInput_, STDIN_FILENO);
    close(keptInput_);
  }
}

}  // namespace host
