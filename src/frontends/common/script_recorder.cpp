/*
 * Turns user events and message box answers into lines of a replayable script. Record and
 * RecordAnswer put a step into words, keep a copy of the state before it and append the line, or
 * overwrite the last one when typing or spinning goes on in the same field. Retract goes back to
 * that copy, which is one step deep. Every change ends in Write, so the file on disk follows
 * lines_ and ok() reflects the latest write.
 */
#include "frontends/common/script_recorder.h"

#include <fstream>

#include "platform/nls/nls.h"
#include "platform/pm/pmwin.h"

namespace frontends {

using Kind = pm::UserEvent::Kind;

namespace {

constexpr const char* kHeader = "# Recorded by kade configure --record; replay with --script.";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

const char* AnswerWord(ULONG answer) {
  switch (answer) {
    case MBID_YES: return "yes";
    case MBID_NO: return "no";
    case MBID_CANCEL: return "cancel";
    default: return "ok";
  }
}

std::string ScriptText(std::string_view text) {
  // The emptiness test has to stay first, since front and back need at least one character.
  bool plain = !text.empty() && !IsBlank(text.front()) && !IsBlank(text.back()) &&
               text.find_first_of("#\"\\") == std::string_view::npos;
  if (plain) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    // Inside quotes just these two need a backslash: a "b" becomes "a \"b\"", while "#" and blanks
    // stand as they are.
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string StepText(const pm::UserEvent& event) {
  const std::string id = std::to_string(event.control);
  switch (event.kind) {
    case Kind::Press: return "press " + id;
    case Kind::Click: return "click " + id;
    // Converted before quoting, because in a double-byte code page the second byte of a character
    // can look like a backslash.
    case Kind::Type: return "type " + id + " " + ScriptText(nls::ToUtf8(event.text));
    case Kind::Select: return "select " + id + " " + std::to_string(event.number);
    case Kind::Spin: return "spin " + id + " " + std::to_string(event.number);
    case Kind::Close: return "close";
    case Kind::Help: return "help";
    case Kind::Escape: return "escape";
    case Kind::NoMoreInput: return "";
  }
  return "";
}

ScriptRecorder::ScriptRecorder(std::filesystem::path file) : file_(std::move(file)) {
  lines_.push_back(kHeader);
  Write();
}

int ScriptRecorder::Record(ULONG dialogId, const pm::UserEvent& event) {
  std::string step = StepText(event);
  // No copy of the state is taken here, so a Retract after a return of 0 would take back the step
  // before.
  if (step.empty()) return 0;
  bool coalesce = event.kind == Kind::Type || event.kind == Kind::Spin;
  return Add(dialogId, step, coalesce);
}

int ScriptRecorder::RecordAnswer(ULONG answer, const std::optional<ULONG>& textId) {
  std::string step = std::string("answer ") + AnswerWord(answer);
  if (textId) step += " " + std::to_string(*textId);
  beforeLast_ = lines_;
  beforeLastKey_ = lastKey_;
  beforeLastDialog_ = dialog_;
  beforeLastDialogsChanged_ = dialogsChanged_;
  lines_.push_back(step);
  // Typing after a box starts a new line; otherwise it would overwrite the answer.
  lastKey_.clear();
  Write();
  return static_cast<int>(lines_.size());
}

int ScriptRecorder::Add(ULONG dialogId, const std::string& step, bool coalesce) {
  // Copied before the "dialog" line is added, so that Retract removes that line together with its
  // step.
  beforeLast_ = lines_;
  beforeLastKey_ = lastKey_;
  beforeLastDialog_ = dialog_;
  beforeLastDialogsChanged_ = dialogsChanged_;

  const bool sameDialog = !dialogsChanged_ && dialog_ == dialogId;
  if (!sameDialog) {
    lines_.push_back("dialog " + std::to_string(dialogId));
    // Control ids can repeat between dialogs, so a step here must not replace one from the dialog
    // before.
    lastKey_.clear();
  }
  dialog_ = dialogId;
  dialogsChanged_ = false;

  // "type 101 ..." -> "type 101": the field whose later typing replaces it.
  std::string key = coalesce ? step.substr(0, step.find(' ', step.find(' ') + 1)) : std::string();
  // "type 101 a" followed by "type 101 ab" leaves one line with the later text, and the same line
  // number is returned for both.
  if (coalesce && !lastKey_.empty() && key == lastKey_) {
    lines_.back() = step;
  } else {
    lines_.push_back(step);
  }
  lastKey_ = key;
  Write();
  return static_cast<int>(lines_.size());
}

void ScriptRecorder::Retract() {
  lines_ = beforeLast_;
  lastKey_ = beforeLastKey_;
  dialog_ = beforeLastDialog_;
  dialogsChanged_ = beforeLastDialogsChanged_;
  Write();
}

// The whole file each time: it stays a complete script however the session
// ends, and a coalesced line is simply written anew.
void ScriptRecorder::Write() {
  std::ofstream out(file_, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines_) out << line << '\n';
  // Flushed before the check, so that an error in writing buffered lines still shows in ok_.
  out.flush();
  ok_ = static_cast<bool>(out);
}

}  // namespace frontends
