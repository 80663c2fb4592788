// The three kinds of git object the history keeps (blob, tree, commit):
// their ids (SHA-1 of "KIND SIZE\0" and the body, by nettle), their bodies
// written and read. Pure functions over bytes; no repository here.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace host::git {

using ObjectId = std::array<std::uint8_t, 20>;

enum class Kind { Commit = 1, Tree = 2, Blob = 3 };

const char* KindName(Kind kind);

std::string Hex(const ObjectId& id);
// Nothing unless text is 40 hexadecimal digits.
std::optional<ObjectId> FromHex(std::string_view text);

ObjectId IdOf(Kind kind, std::string_view body);

// A history that cannot be read as git stores it: a cut, missing or
// oversized object, a branch that names nothing, a number out of range.
class Damaged : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The largest object kade reads or writes (a machine's files are a few KB):
// a bigger one is taken for damage rather than read into memory.
inline constexpr std::size_t kMaxObjectBytes = 16u << 20;

struct TreeItem {
  std::string name;
  bool folder = false;
  bool executable = false;  // a file's mode 100755
  ObjectId id{};
};

// Items in the order git keeps them (a folder sorts as NAME/).
std::string TreeBody(std::vector<TreeItem> items);
std::vector<TreeItem> ParseTree(std::string_view body);

struct CommitFacts {
  ObjectId tree{};
  std::vector<ObjectId> parents;
  std::time_t time = 0;
  int offsetMinutes = 0;  // the committer's time zone
  std::string message;
};

// As kade signs its commits: author and committer "kade <kade@localhost>".
std::string CommitBody(const CommitFacts& commit);
CommitFacts ParseCommit(std::string_view body);

}  // namespace host::git
