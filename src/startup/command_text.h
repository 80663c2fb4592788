// Assembly of the module's own command files (QELSTART.CMD, SETUP.CMD),
// which the command processor runs at every system start.
//
// Values taken from the configuration file are checked as they are put into
// a line: in a valid configuration each consists of ASCII letters, digits,
// '.', '-' and '_'. A line with any other character in a value (&, |, <, >,
// ^, %, !, quotes, parentheses, blanks, control characters, bytes above 127)
// could add commands of its own, so it is left out of the file and counted.
#pragma once

#include <string>
#include <string_view>

#include "platform/os2def.h"

bool IsSafeCommandValue(std::string_view value);

// One line of a command file.
class CommandLine {
 public:
  // Words of the module's own, and product paths from the host.
  CommandLine& Put(std::string_view words) {
    text_ += words;
    return *this;
  }
  // A value from the configuration.
  CommandLine& Value(std::string_view value) {
    if (!IsSafeCommandValue(value)) unsafe_ = true;
    text_ += value;
    return *this;
  }
  const std::string& text() const { return text_; }
  bool unsafe() const { return unsafe_; }

 private:
  std::string text_;
  bool unsafe_ = false;
};

// A command file's text with the number of lines left out of it.
struct CommandFileText {
  std::string text;
  USHORT leftOut = 0;

  // Appends the line and its CR LF, or counts it when it is unsafe.
  void AddLine(const CommandLine& line) { AddText(line, "\r\n"); }
  // Appends the line without a line end of its own, or counts it.
  void AddText(const CommandLine& line, std::string_view end = {}) {
    if (line.unsafe()) {
      ++leftOut;
      return;
    }
    text += line.text();
    text += end;
  }
  // CR LF (when given) and the one Ctrl-Z that ends every command file.
  void Finish(std::string_view end) {
    text += end;
    text += '\x1A';
  }
};

// Creates path anew, or replaces it (create-if-new, replace-if-exists),
// write-only, deny-write, and writes text in one piece; the old file stays
// whole until the new text is in place. 0, or 100 when the file cannot be
// created; write and close errors are not examined.
USHORT RebuildCommandFile(const std::string& path, std::string_view text);
