/*
 * Splits a text at its newlines and wraps each part separately, so an empty text gives one empty
 * line and "a\n" gives "a" and an empty line.
 */
#include "frontends/tui/text_wrap.h"

#include "platform/nls/nls.h"

namespace tui {

namespace {

void TrimEnd(std::string& line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) line.pop_back();
}

void WrapLine(std::string_view line, std::size_t width, std::vector<std::string>& out) {
  while (line.size() > width) {
    // One byte more than width, so that a blank right after a full line counts: "to hello all" at
    // width 8 breaks after "to hello", not after "to".
    std::size_t cut = nls::FitLength(line, width + 1);
    std::size_t blank = line.substr(0, cut).find_last_of(' ');
    std::size_t end = blank != std::string_view::npos && blank > 0 ? blank : nls::FitLength(line, width);
    // A double-byte character at width 1 does not fit; it is taken whole, since cutting nothing
    // would loop forever.
    if (end == 0) end = nls::CharLength(line, 0);
    std::string piece(line.substr(0, end));
    TrimEnd(piece);
    out.push_back(std::move(piece));
    line.remove_prefix(end);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  }
  std::string rest(line);
  TrimEnd(rest);
  out.push_back(std::move(rest));
}

}  // namespace

std::vector<std::string> WrapText(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  if (width == 0) width = 1;
  for (;;) {
    std::size_t end = text.find('\n');
    WrapLine(text.substr(0, end), width, lines);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace tui
