// The report for people: "handoff=N" and "result=N touched=M" lines as the
// calls happen.
#include <ostream>

#include "host/report/run_report.h"

namespace host {

namespace {

class TextReport : public RunReport {
 public:
  TextReport(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

  void Call(const CallOutcome& call) override {
    // A call with handoff 4102, result 0 and no value for touched gives two lines, "handoff=4102"
    // and "result=0 touched=-".
    if (call.handoff) out_ << "handoff=" << *call.handoff << "\n";
    out_ << "result=" << call.result << " touched=";
    if (call.touched) out_ << *call.touched;
    else
      out_ << "-";
    // std::endl flushes, so that the line can be read as soon as its call has ended.
    out_ << std::endl;
  }
  // Nothing is lost by dropping these: WantsDetails tells the caller that it need not gather them.
  void Messages(std::vector<ShownMessage>) override {}
  void Files(std::vector<FileChange>) override {}
  int Fail(int status, const std::string& message) override {
    // Puts the call lines ahead of the error when both streams end in the same place.
    out_.flush();
    err_ << "kade: " << message << "\n";
    return status;
  }
  int Finish(int status) override { return status; }
  bool WantsDetails() const override { return false; }
  std::ostream& Said() override { return err_; }

 private:
  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace

std::unique_ptr<RunReport> MakeTextReport(std::ostream& out, std::ostream& err) {
  return std::make_unique<TextReport>(out, err);
}

}  // namespace host
