// The transcript of a run: JSON Lines, one object an event, in the order the
// events happened.
//
//   {"event":"open","dialog":200}
//   {"event":"end","dialog":200,"result":0}
//   {"event":"message","owner":200,"caption":4010,"text":4913,"answer":"ok"}
//   {"event":"help","dialog":200,"panel":10000}
//   {"event":"post","message":4102,"mp1":0,"mp2":2}
//   {"event":"step","line":7,"dialog":200,"step":"press 208"}
//
// A caption or text that was not loaded as a string of the resource module
// is written as the JSON string of its text instead of an id. "dialog" of a
// step is the dialog waiting when the step was taken (0 when none).
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os2def.h"
#include "platform/pm/pmwin.h"

namespace frontends {

class Transcript {
 public:
  Transcript() = default;
  // Also writes every line to file as it happens (created or emptied).
  explicit Transcript(const std::filesystem::path& file);

  bool ok() const { return !file_ || file_->good(); }

  void Open(ULONG dialog);
  void End(ULONG dialog, ULONG result);
  void Message(ULONG owner, const std::optional<ULONG>& captionId, const std::string& caption,
               const std::optional<ULONG>& textId, const std::string& text, std::string_view answer);
  void Help(ULONG dialog, ULONG panel);
  void Post(ULONG message, MPARAM mp1, MPARAM mp2);
  void Step(int line, ULONG dialog, const std::string& source);

  const std::vector<std::string>& lines() const { return lines_; }

 private:
  void Add(std::string line);

  std::vector<std::string> lines_;
  std::optional<std::ofstream> file_;
};

// The text as a JSON string, quotes included.
std::string JsonString(std::string_view text);

}  // namespace frontends
