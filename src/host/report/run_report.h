// What kade tells of a `kade configure` run: one line per call for people
// (the text report), or one JSON object at the end (--json, the JSON report;
// its fields are listed in the README). Both write kade's own errors to
// standard error as "kade: WHAT".
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/configure/message_record.h"
#include "host/report/file_changes.h"
#include "platform/os2def.h"

namespace host {

struct CallOutcome {
  USHORT mode = 0;
  USHORT result = 0;
  std::optional<USHORT> touched;  // none when argument 9 was not written
  std::optional<ULONG> handoff;   // 4102 or 4144 when the module handed control back
  bool startUpFailed = false;     // see StartUpFailed (configure/run_diagnosis.h)
};

// What the JSON report says of the run as a whole.
struct RunFacts {
  std::string command = "configure";
  std::string machine;
  bool dryRun = false;
};

class RunReport {
 public:
  virtual ~RunReport() = default;
  virtual void Call(const CallOutcome& call) = 0;
  // The message boxes and file changes of the whole run, once, before Finish.
  virtual void Messages(std::vector<ShownMessage> messages) = 0;
  virtual void Files(std::vector<FileChange> files) = 0;
  // kade's own error; returns status, which ends the run.
  virtual int Fail(int status, const std::string& message) = 0;
  // The end of the run; returns status.
  virtual int Finish(int status) = 0;
  // Whether Messages and Files are wanted (they cost a reading of the machine).
  virtual bool WantsDetails() const = 0;
  // Where the run says what it has to say on standard error, so that the
  // report can carry every line of it.
  virtual std::ostream& Said() = 0;
};

std::unique_ptr<RunReport> MakeTextReport(std::ostream& out, std::ostream& err);
std::unique_ptr<RunReport> MakeJsonReport(RunFacts facts, std::ostream& out, std::ostream& err);

}  // namespace host
