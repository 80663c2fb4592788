// --record FILE: the user's actions written as a script of the script front
// end, so that `kade configure MACHINE --script FILE` replays the session.
//
// A "dialog ID" line goes before the first step in a dialog, and again
// whenever dialogs opened or closed since the last step. Typing is sent to
// the window system a character at a time; the steps of one field that
// follow each other become one "type" (or "spin") line with the final text,
// since each replaces the whole text. Message box answers carry the string
// id of their text where it has one, so that a replay checks it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pm/frontend.h"

namespace frontends {

// The script step of a user event ("press 208", "type 101 10.1.1.5"); empty
// for NoMoreInput. Scripts are UTF-8: typed text is converted from the
// machine's code page.
std::string StepText(const pm::UserEvent& event);

// The word of a message box answer (MBID_YES "yes", MBID_NO "no",
// MBID_CANCEL "cancel", any other "ok"), as scripts and transcripts write it.
const char* AnswerWord(ULONG answer);

// TEXT of a "type" or "expect ... text" step: as it stands, or quoted where
// the script would read it otherwise (blanks at either end, "#", quotes,
// backslashes, nothing at all).
std::string ScriptText(std::string_view text);

class ScriptRecorder {
 public:
  // Creates or empties the file; ok() tells whether it could be written.
  explicit ScriptRecorder(std::filesystem::path file);

  bool ok() const { return ok_; }
  const std::filesystem::path& file() const { return file_; }
  const std::vector<std::string>& lines() const { return lines_; }

  // A dialog opened or closed: the next step names its dialog again.
  void DialogsChanged() { dialogsChanged_ = true; }

  // Records a step taken in dialog dialogId; returns its line number (from 1).
  int Record(ULONG dialogId, const pm::UserEvent& event);
  // Records the answer to a message box.
  int RecordAnswer(ULONG answer, const std::optional<ULONG>& textId);
  // Takes back the last Record (the window system refused the event).
  void Retract();

 private:
  int Add(ULONG dialogId, const std::string& step, bool coalesce);
  void Write();

  std::filesystem::path file_;
  bool ok_ = false;
  std::vector<std::string> lines_;
  std::vector<std::string> beforeLast_;
  std::optional<ULONG> dialog_;  // the dialog the last step was taken in
  bool dialogsChanged_ = true;
  bool beforeLastDialogsChanged_ = true;
  std::optional<ULONG> beforeLastDialog_;
  std::string lastKey_;  // "type 101" of a step that later typing may replace
  std::string beforeLastKey_;
};

}  // namespace frontends
