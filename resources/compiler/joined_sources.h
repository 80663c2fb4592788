// The sources of one compiled file joined into one TOML document, each
// ending with a line break, and the way back from a place in the joined text
// to the source and line it came from.
#pragma once

#include <string>
#include <vector>

namespace kadetools {

struct Source {
  std::string name;
  std::string text;
};

class JoinedSources {
 public:
  // The name that messages about the joined text start with.
  static constexpr const char* kName = "<joined>";

  explicit JoinedSources(const std::vector<Source>& sources);
  const std::string& text() const { return text_; }

  // A message "<joined>:L:C: ..." as "source:l:C: ..." of the source that
  // holds line L; any other message as it stands.
  std::string Relocated(const std::string& message) const;

 private:
  struct Start {
    std::string name;
    long firstLine;  // of the joined text, from 1
  };
  std::string text_;
  std::vector<Start> starts_;
};

}  // namespace kadetools
