/*
 * Picks events out of transcript lines by regular expression: Capture collects the matches in
 * transcript order and Numbers turns captured digits into ids. The patterns rely on the order of
 * the keys within a line, so a change in how events are written gives empty lists, not an error.
 */
#include "support/dialog_queries.h"

#include <regex>

namespace kadetest {
namespace {

// Gives at most one result for a line, built from its first match; $1 and $2 in format stand for
// the captured groups.
std::vector<std::string> Capture(const std::vector<std::string>& transcript, const std::regex& pattern,
                                 const char* format) {
  std::vector<std::string> found;
  std::smatch match;
  for (const std::string& line : transcript) {
    if (std::regex_search(line, match, pattern)) found.push_back(match.format(format));
  }
  return found;
}

std::vector<ULONG> Numbers(const std::vector<std::string>& texts) {
  std::vector<ULONG> numbers;
  for (const std::string& text : texts) numbers.push_back(static_cast<ULONG>(std::stoul(text)));
  return numbers;
}

}  // namespace

std::vector<std::string> Messages(const std::vector<std::string>& transcript) {
  // A message with caption 7 and text 12 becomes 7/12.
  static const std::regex pattern(R"re("event":"message".*"caption":(\d+),"text":(\d+))re");
  return Capture(transcript, pattern, "$1/$2");
}

std::vector<ULONG> Opened(const std::vector<std::string>& transcript) {
  static const std::regex pattern(R"re("event":"open","dialog":(\d+))re");
  return Numbers(Capture(transcript, pattern, "$1"));
}

std::vector<ULONG> HelpPanels(const std::vector<std::string>& transcript) {
  static const std::regex pattern(R"re("event":"help".*"panel":(\d+))re");
  return Numbers(Capture(transcript, pattern, "$1"));
}

}  // namespace kadetest
