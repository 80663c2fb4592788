/*
 * Joins the sources while noting the joined line each one starts on, then uses those starts to
 * turn a message's line back into a source and its own line.
 */
#include "compiler/joined_sources.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace kadetools {

JoinedSources::JoinedSources(const std::vector<Source>& sources) {
  long line = 1;
  for (const Source& source : sources) {
    starts_.push_back({source.name, line});
    text_ += source.text;
    // An empty source still gets one line, so no two sources share a first line.
    if (source.text.empty() || source.text.back() != '\n') text_ += '\n';
    line = 1 + static_cast<long>(std::count(text_.begin(), text_.end(), '\n'));
  }
}

std::string JoinedSources::Relocated(const std::string& message) const {
  const std::string prefix = std::string(kName) + ":";
  std::string_view rest(message);
  if (rest.substr(0, prefix.size()) != prefix) return message;
  rest.remove_prefix(prefix.size());
  long line = 0;
  auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), line);
  if (error != std::errc() || line < 1 || starts_.empty()) return message;
  const Start* holder = &starts_.front();
  for (const Start& start : starts_) {
    if (start.firstLine <= line) holder = &start;
  }
  return holder->name + ":" + std::to_string(line - holder->firstLine + 1) +
         std::string(end, rest.data() + rest.size());
}

}  // namespace kadetools
