// A run whose dialogs are drawn on the terminal while standard output goes
// to a file or a pipe (`kade configure M --json > report.json`, `| tee
// log`): the terminal front end draws where standard output and input are,
// so for the run they are pointed at the terminal, and the report goes where
// standard output went. As git, less and dialog(1) do.
#pragma once

#include <memory>
#include <sstream>
#include <string>

namespace host {

class ReportBesideTerminal {
 public:
  // Points standard output (and standard input, when it is no terminal) at
  // the terminal: standard input's when it is one, else /dev/tty. nullptr
  // when there is no terminal to draw on; *error says why. out is the
  // stream on standard output, which gets the report at the end.
  static std::unique_ptr<ReportBesideTerminal> Open(std::ostream& out, std::string* error);
  ~ReportBesideTerminal();  // standard input and output as they were
  ReportBesideTerminal(const ReportBesideTerminal&) = delete;
  ReportBesideTerminal& operator=(const ReportBesideTerminal&) = delete;

  // The report's stream. What it holds goes where standard output went
  // once the terminal is given back (a line written to a pipe that ends on
  // the same terminal would be lost with the dialogs' screen).
  std::ostream& report() { return report_; }

 private:
  ReportBesideTerminal(std::ostream& out, int keptOutput, int keptInput);

  std::ostream& out_;

  int keptOutput_;
  int keptInput_;  // -1 when standard input was the terminal already
  std::ostringstream report_;
};

}  // namespace host
