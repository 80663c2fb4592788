// Scripts of user actions: one step a line, taken in order whenever a dialog
// or message box waits for the user.
//
//   dialog ID                 the dialog now waiting must be template ID
//   press ID                  press push button ID
//   click ID                  click radio button or check box ID
//   type ID TEXT              replace the text of entry field or combination box ID
//   select ID N               select item N (from 0) of list box or combination box ID
//   spin ID N                 type N into spin button ID
//   close                     close the waiting dialog (WM_CLOSE)
//   help                      ask for help in the waiting dialog (WM_HELP)
//   escape                    press the Escape key (WM_COMMAND DID_CANCEL)
//   answer yes|no|ok|cancel [TEXTID]
//                             answer the message box that is up; with TEXTID its
//                             text must be string TEXTID
//   expect ID text TEXT       check a control of the waiting dialog; also
//   expect ID enabled|disabled|checked|unchecked|visible|hidden
//   expect ID items N | selected N | value N     (selected none: no selection)
//
// The text of a list box is its selected item; of a spin button, its value.
//
// TEXT is the rest of the line without its trailing blanks, or a double-quoted
// string in which \" and \\ stand for " and \. A "#" at the start of a line or
// after a blank, outside a quoted string, starts a comment.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os2def.h"

namespace script {

struct Step {
  enum class Kind { Dialog, Press, Click, Type, Select, Spin, Close, Help, Escape, Answer, Expect };
  enum class Answer { Yes, No, Ok, Cancel };
  enum class Check { Text, Enabled, Disabled, Checked, Unchecked, Visible, Hidden, Items, Selected, Value };

  Kind kind = Kind::Dialog;
  int line = 0;        // line number in the script, from 1
  std::string source;  // the step as written, without comment and outer blanks
  ULONG id = 0;        // dialog or control id
  std::string text;    // type, expect text
  LONG number = 0;     // select, spin, expect items/selected/value
  Answer answer = Answer::Ok;
  std::optional<ULONG> textId;  // answer
  Check check = Check::Text;
};

struct Script {
  std::string name;  // for messages: the file name
  std::vector<Step> steps;
};

// A script that cannot be read; what() is "NAME:LINE: what is wrong", or
// "NAME: what is wrong" (line 0) when the file itself cannot be read.
class ScriptError : public std::runtime_error {
 public:
  ScriptError(const std::string& name, int line, const std::string& what);
  int line() const { return line_; }

 private:
  int line_;
};

Script ParseScript(std::string_view text, const std::string& name = "script");
Script ReadScript(const std::filesystem::path& file);

}  // namespace script
