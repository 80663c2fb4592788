/*
 * Drives a tmux server from the tests by building shell command lines and reading back what they
 * print. A session is started once with a command; keys, typed text, clicks and resizes then go in
 * as separate tmux calls, and the waits capture the pane again and again until its text satisfies
 * them. Each capture is also kept in last_, so a failed wait leaves the screen it failed on for
 * the test's message. Errors of tmux are discarded, so a call that fails shows up as empty text or
 * as a wait that times out.
 */
#include "tmux_session.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace tuitest {

namespace fs = std::filesystem;

namespace {

// Gives an empty string when the pipe cannot be opened, and drops the command's exit status, so
// callers can't tell a failure from a command that printed nothing.
std::string Output(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}

bool HasAll(const std::string& screen, const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    if (screen.find(text) == std::string::npos) return false;
  }
  return true;
}

}  // namespace

bool TmuxAvailable() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

// A single quote can't be escaped inside single quotes, so each one closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

const fs::path& KadeProgram() {
  static const fs::path program = fs::path(KADE_BUILD_DIR) / "bin" / "kade";
  return program;
}

TmuxSession::TmuxSession() : server_(UniqueName("kade-tui-")) {}

// Without this the detached server would outlive the test, as the commands of KadeCommand end in a
// long sleep.
TmuxSession::~TmuxSession() {
  if (started_) Tmux("kill-server");
}

// The -L name keeps these calls away from other tmux servers, and -f /dev/null keeps the user's
// own configuration from changing keys or layout.
std::string TmuxSession::Tmux(const std::string& arguments) const {
  return Output("tmux -L " + server_ + " -f /dev/null " + arguments + " 2>/dev/null");
}

void TmuxSession::Start(const std::string& command, int columns, int rows,
                        const std::map<std::string, std::string>& environment) {
  std::map<std::string, std::string> env = environment;
  // emplace doesn't replace an existing entry, so a LANG passed by the caller wins.
  env.emplace("LANG", "C.UTF-8");
  std::string arguments = "new-session -d -s test -x " + std::to_string(columns) + " -y " + std::to_string(rows);
  for (const auto& [name, value] : env) arguments += " -e " + ShellQuoted(name + "=" + value);
  arguments += " " + ShellQuoted(command);
  Tmux(arguments);
  started_ = true;
}

// Key names reach the shell unquoted, so they must hold no characters special to it. Text goes
// through Type, whose -l stops tmux from reading a word such as Enter as a key.
void TmuxSession::Keys(std::initializer_list<std::string> keys) {
  for (const std::string& key : keys) Tmux("send-keys -t test " + key);
}

void TmuxSession::Type(const std::string& text) { Tmux("send-keys -t test -l " + ShellQuoted(text)); }

// Takes the topmost row that holds text, and its first occurrence there.
bool TmuxSession::Click(const std::string& text) {
  std::vector<std::string> lines = Lines();
  for (std::size_t row = 0; row < lines.size(); ++row) {
    std::size_t at = lines[row].find(text);
    if (at == std::string::npos) continue;
    // The column counts characters: UTF-8 continuation bytes are not cells.
    int column = 0;
    for (std::size_t i = 0; i < at; ++i) {
      if ((static_cast<unsigned char>(lines[row][i]) & 0xC0) != 0x80) ++column;
    }
    // Mouse reports count cells from 1. In a top row "»0▲" the arrow starts at byte 3 but in
    // column 2, so it is reported as 3;1. The final M is the press, the m the release.
    const std::string where = std::to_string(column + 1) + ";" + std::to_string(row + 1);
    Type("\033[<0;" + where + "M");
    Type("\033[<0;" + where + "m");
    return true;
  }
  return false;
}

std::string TmuxSession::Screen() const {
  last_ = Tmux("capture-pane -p -t test");
  return last_;
}

std::vector<std::string> TmuxSession::Lines() const {
  std::vector<std::string> lines;
  std::istringstream in(Screen());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The trailing newline is stripped so that tests can compare the value directly, as with "1".
std::string TmuxSession::Pane(const std::string& format) const {
  std::string value = Tmux("display -p -t test " + ShellQuoted(format));
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

void TmuxSession::Resize(int columns, int rows) {
  Tmux("resize-window -t test -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

bool TmuxSession::WaitFor(const std::function<bool(const std::string&)>& ready, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Tested before the deadline, so the screen is read at least once even with a timeout of zero.
    if (ready(Screen())) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
}

bool TmuxSession::WaitForAll(const std::vector<std::string>& texts, std::chrono::milliseconds timeout) {
  return WaitFor([&texts](const std::string& screen) { return HasAll(screen, texts); }, timeout);
}

bool TmuxSession::WaitForNone(const std::vector<std::string>& texts, std::chrono::milliseconds timeout) {
  return WaitFor(
      [&texts](const std::string& screen) {
        for (const std::string& text : texts) {
          if (screen.find(text) != std::string::npos) return false;
        }
        return true;
      },
      timeout);
}

std::string KadeCommand(const fs::path& machine, const std::vector<std::string>& arguments, const std::string& output) {
  std::string kade = ShellQuoted(KadeProgram().string()) + " configure " + ShellQuoted(machine.string());
  for (const std::string& a : arguments) kade += " " + ShellQuoted(a);
  kade += output;
  // The status must be saved at once, because the stty test would overwrite $?. When output holds
  // a pipe, it is the status of the pipe's last command. The sleep keeps the pane open, so the
  // closing lines can still be captured.
  return "before=$(stty -g); " + kade +
         "; status=$?; [ \"$(stty -g)\" = \"$before\" ] && echo 'stty kept'; "
         "echo \"kade exited $status\"; sleep 600";
}

int RunKade(const std::vector<std::string>& arguments) {
  std::string command = ShellQuoted(KadeProgram().string());
  for (const std::string& a : arguments) command += " " + ShellQuoted(a);
  int raw = std::system((command + " </dev/null >/dev/null 2>&1").c_str());
  // A status exists only after a normal exit; -1 stands for the rest and can't collide with one,
  // as those run from 0 to 255.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace tuitest
