// The report for programs (--json): one JSON object on standard output at
// the end of the run. The README's "kade --json" section lists its fields;
// every field is always there, null where it does not apply.
#include <ostream>
#include <streambuf>

#include "host/commands/command_help.h"
#include "host/report/code_page_text.h"
#include "host/report/json_fields.h"
#include "host/report/run_report.h"

namespace host {

namespace {

using json = Json;

// Keeps an absent value apart from a zero or empty one: absent becomes null, while 0 stays 0.
template <typename T>
json OrNull(const std::optional<T>& value) {
  if (!value) return nullptr;
  return *value;
}

// Standard error, and a copy of what went there.
class KeptLines : public std::streambuf {
 public:
  explicit KeptLines(std::ostream& target) : target_(target) {}
  const std::string& text() const { return text_; }

 protected:
  // No buffer is ever set up, so single characters arrive here and longer pieces in xsputn; both
  // must write to the copy and to the target.
  int overflow(int c) override {
    // End of file is not a byte to store; not_eof reports success without writing anything.
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    const char byte = static_cast<char>(c);
    text_ += byte;
    target_.put(byte);
    return c;
  }
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    text_.append(bytes, static_cast<std::size_t>(count));
    target_.write(bytes, count);
    return count;
  }
  // Passes a flush of the wrapping stream on to the real one.
  int sync() override {
    target_.flush();
    return 0;
  }

 private:
  std::ostream& target_;
  std::string text_;
};

// Every line kade said, without its "kade: ", one after the other.
std::string SaidLines(const std::string& text) {
  std::string lines;
  std::size_t start = 0;
  while (start < text.size()) {
    // A last line without a newline runs to the end of the text; start then moves past the size
    // and ends the loop.
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (line.rfind("kade: ", 0) == 0) line.erase(0, 6);
    // Empty lines are dropped and the newline goes between lines only: "kade: a\n\nkade: b\n"
    // gives "a\nb".
    if (!line.empty()) lines += (lines.empty() ? "" : "\n") + line;
    start = end + 1;
  }
  return lines;
}

// Gathers calls, messages and files as JSON while the run goes on, and writes nothing to the
// output stream until Finish. Text for people goes to standard error meanwhile, through a stream
// that keeps a copy for the error field.
class JsonReport : public RunReport {
 public:
  JsonReport(RunFacts facts, std::ostream& out, std::ostream& err)
      : facts_(std::move(facts)), out_(out), kept_(err), err_(&kept_) {}

  void Call(const CallOutcome& call) override {
    calls_.push_back({{"mode", call.mode},
                      {"result", call.result},
                      {"touched", OrNull(call.touched)},
                      {"handoff", OrNull(call.handoff)},
                      {"start_up_failed", call.startUpFailed}});
  }

  void Messages(std::vector<ShownMessage> messages) override {
    for (const ShownMessage& m : messages) {
      // Dialog id 0 stands for no owner dialog and is reported as null, as are an empty icon name
      // and an empty answer.
      messages_.push_back({{"dialog", m.ownerDialogId == 0 ? json(nullptr) : json(m.ownerDialogId)},
                           {"caption_id", OrNull(m.captionId)},
                           {"caption", MachineTextToUtf8(m.caption)},
                           {"text_id", OrNull(m.textId)},
                           {"text", MachineTextToUtf8(m.text)},
                           {"icon", IconName(m.style).empty() ? json(nullptr) : json(IconName(m.style))},
                           {"answer", m.answer.empty() ? json(nullptr) : json(m.answer)},
                           {"answered_by_kade", m.answeredByKade}});
    }
  }

  void Files(std::vector<FileChange> files) override {
    for (const FileChange& f : files) files_.push_back(FileEntryJson(f));
  }

  // Notes the failure and returns status unchanged; the report itself is left to Finish.
  int Fail(int status, const std::string& message) override {
    err_ << "kade: " << message << "\n";
    // Only marks that the run failed: Finish replaces this message with everything said, so later
    // failures need no entry of their own.
    if (error_.is_null()) error_ = {{"message", message}};
    return status;
  }

  int Finish(int status) override {
    err_.flush();
    // Lines said without any call of Fail leave the error null, however many there were.
    if (!error_.is_null()) error_["message"] = SaidLines(kept_.text());
    // Taken before files_ is moved into the report, after which it no longer tells. The moves also
    // mean that Finish can give a full report only once.
    const bool changed = !files_.empty();
    // Moved, not copied: the files' entries hold their bytes in Base64.
    const json report = {{"kade", kJsonLayoutVersion},
                         {"version", KadeVersion()},
                         {"command", facts_.command},
                         {"machine", facts_.machine},
                         {"dry_run", facts_.dryRun},
                         {"exit_status", status},
                         {"calls", calls_},
                         {"messages", std::move(messages_)},
                         {"files", std::move(files_)},
                         {"changed", changed},
                         {"error", error_}};
    PrintJsonLine(report, out_);
    return status;
  }

  bool WantsDetails() const override { return true; }
  std::ostream& Said() override { return err_; }

 private:
  RunFacts facts_;
  std::ostream& out_;
  // Declared before err_, which writes through it, so that it is constructed first and destroyed
  // last.
  KeptLines kept_;
  std::ostream err_;
  // Starts as an empty array, so a run without calls reports [] and not null; the same holds for
  // messages and files.
  json calls_ = json::array();
  json messages_ = json::array();
  json files_ = json::array();
  json error_ = nullptr;
};

}  // namespace

// The report keeps references to both streams, which must outlive it; the facts are moved in.
std::unique_ptr<RunReport> MakeJsonReport(RunFacts facts, std::ostream& out, std::ostream& err) {
  return std::make_unique<JsonReport>(std::move(facts), out, err);
}

}  // namespace host
