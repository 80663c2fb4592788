// A terminal for end-to-end tests of the terminal front end: a detached
// tmux session on a server of its own, keys sent with send-keys, the screen
// read with capture-pane. Waits poll the screen until a condition holds, so
// that a test takes as long as the program does and no longer.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/sample_workspace.h"

namespace tuitest {

using namespace std::chrono_literals;

// Whether tmux can be run here.
bool TmuxAvailable();

// The text as the shell reads it: in single quotes.
std::string ShellQuoted(const std::string& text);

class TmuxSession {
 public:
  TmuxSession();
  ~TmuxSession();  // ends the session and its server
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Runs a shell command line in a terminal of columns x rows cells with
  // these environment variables (LANG=C.UTF-8 is always among them).
  void Start(const std::string& command, int columns = 80, int rows = 25,
             const std::map<std::string, std::string>& environment = {});

  // Keys by their tmux names ("Tab", "M-c", "Enter", "C-c"), one after the
  // other, and text typed as it stands.
  void Keys(std::initializer_list<std::string> keys);
  void Type(const std::string& text);
  // A click of the left mouse button on the first character of text on the
  // screen (as a terminal reports it, SGR mode); false when text is not there.
  bool Click(const std::string& text);

  std::string Screen() const;
  // The screen's lines.
  std::vector<std::string> Lines() const;
  // A value of the pane (tmux format, e.g. "#{alternate_on}").
  std::string Pane(const std::string& format) const;
  void Resize(int columns, int rows);

  // Polls the screen until ready holds or timeout passes; the last screen
  // read, for messages.
  bool WaitFor(const std::function<bool(const std::string&)>& ready, std::chrono::milliseconds timeout = 5s);
  // Until every one of texts is on the screen.
  bool WaitForAll(const std::vector<std::string>& texts, std::chrono::milliseconds timeout = 5s);
  // Until none of texts is on the screen.
  bool WaitForNone(const std::vector<std::string>& texts, std::chrono::milliseconds timeout = 5s);
  const std::string& last() const { return last_; }

 private:
  std::string Tmux(const std::string& arguments) const;

  std::string server_;
  mutable std::string last_;
  bool started_ = false;
};

using kadetest::FilesBelow;
using kadetest::ReadFile;
using kadetest::UniqueName;
using kadetest::Workspace;

// The command line that runs kade configure on machine with arguments, and
// then tells how it ended: "kade exited N", "stty kept" when the terminal's
// modes are as before. output, when given, follows the command as the shell
// reads it (" > FILE", " | tee FILE").
std::string KadeCommand(const std::filesystem::path& machine, const std::vector<std::string>& arguments,
                        const std::string& output = "");

// Runs kade without a terminal (the script front end); its exit status.
int RunKade(const std::vector<std::string>& arguments);

const std::filesystem::path& KadeProgram();

}  // namespace tuitest
