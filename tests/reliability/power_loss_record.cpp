/*
 * Turns strace's text into the ordered list of calls that changed or flushed a folder.
 * RecordingOptions gives the options to trace with; ReadRecording then feeds the output line by
 * line to one Recorder, which joins calls cut in two, splits them into name, arguments and result,
 * and adds a Call for what concerns root. The lines must come in the order of the trace, because
 * file offsets, append flags, the working folder and unfinished calls carry over from one line to
 * the next.
 */
#include "reliability/power_loss_record.h"

#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

namespace reliability::power {

namespace fs = std::filesystem;

namespace {

// A call listed here without a branch of its own in Recorder::Line, such as writev or sendfile, is
// traced so that it can be reported in unfollowed.
const char* const kTraced[] = {"openat",    "openat2",   "open",     "creat",   "write",           "pwrite64",
                               "writev",    "pwritev",   "pwritev2", "lseek",   "ftruncate",       "truncate",
                               "fsync",     "fdatasync", "sync",     "syncfs",  "rename",          "renameat",
                               "renameat2", "link",      "linkat",   "symlink", "symlinkat",       "unlink",
                               "unlinkat",  "rmdir",     "mkdir",    "mkdirat", "copy_file_range", "sendfile"};

// strace -xx writes every byte of a string or a path as \xNN.
std::string Unhex(std::string_view text) {
  std::string bytes;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\\' && at + 3 < text.size() && text[at + 1] == 'x') {
      bytes += static_cast<char>(std::stoi(std::string(text.substr(at + 2, 2)), nullptr, 16));
      at += 3;
    } else {
      bytes += text[at];
    }
  }
  return bytes;
}

// The arguments of a call, split at the commas between them (with -xx no
// string holds a comma of its own).
std::vector<std::string> Arguments(std::string_view text) {
  std::vector<std::string> arguments;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '[' || c == '{') ++depth;
    if (c == ']' || c == '}') --depth;
    // Commas inside brackets belong to one argument, so openat2's {flags=..., mode=...} stays
    // whole.
    if (c == ',' && depth == 0) {
      arguments.emplace_back(text.substr(start, at - start));
      start = at + 2;
    }
  }
  if (start < text.size()) arguments.emplace_back(text.substr(start));
  return arguments;
}

// "3<\x2f...>" or "AT_FDCWD<...>": the descriptor's number (-100 for the
// working folder) and its path.
struct Descriptor {
  long number = -1;
  std::string path;
};
// Gives nothing for an argument without a path in angle brackets, such as a plain 0. Where there
// is one, the text before it must be AT_FDCWD or begin with a number, because std::stol throws on
// anything else.
std::optional<Descriptor> DescriptorOf(const std::string& argument) {
  const std::size_t open = argument.find('<');
  if (open == std::string::npos || argument.back() != '>') return std::nullopt;
  Descriptor descriptor;
  const std::string number = argument.substr(0, open);
  descriptor.number = number == "AT_FDCWD" ? -100 : std::stol(number);
  descriptor.path = Unhex(std::string_view(argument).substr(open + 1, argument.size() - open - 2));
  return descriptor;
}

// An unquoted argument gives an empty string. The last quote ends the text: in "\x61" it stands at
// index 5, so the 4 characters from index 1 are decoded, to a.
std::string StringOf(const std::string& argument) {
  if (argument.size() < 2 || argument.front() != '"') return {};
  // A string strace cut short ends in "..."; the recording asks for all of it.
  return Unhex(std::string_view(argument).substr(1, argument.rfind('"') - 1));
}

class Recorder {
 public:
  Recorder(const fs::path& root, std::vector<std::string>* unfollowed)
      : root_(root.lexically_normal().string()), unfollowed_(unfollowed) {}

  void Line(const std::string& raw);
  std::vector<Call> calls;

 private:
  // The path below root, or nothing when it lies outside.
  std::optional<std::string> Below(const std::string& absolute) const {
    std::string path = fs::path(absolute).lexically_normal().string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path == root_) return std::string();
    // The slash is part of the comparison: with root /a/m, the path /a/m/c/x gives c/x, while
    // /a/m2/x lies outside. Normalizing settles ".." by the text alone; symbolic links are not
    // followed.
    if (path.compare(0, root_.size() + 1, root_ + "/") != 0) return std::nullopt;
    return path.substr(root_.size() + 1);
  }
  // A path argument relative to a folder descriptor argument.
  std::optional<std::string> PathAt(const std::string& folder, const std::string& name) const {
    const std::string relative = StringOf(name);
    if (!relative.empty() && relative[0] == '/') return Below(relative);
    std::optional<Descriptor> base = DescriptorOf(folder);
    if (!base) return std::nullopt;
    return Below(base->path + "/" + relative);
  }
  std::optional<std::string> PathOf(const std::string& argument) const {
    // Puts the working folder in the form of a descriptor argument, so that PathAt serves calls
    // that have none. cwd_ is already decoded, and Unhex copies plain text unchanged.
    return PathAt("AT_FDCWD<" + cwd_ + ">", argument);
  }
  void Add(Call call, const std::string& line) {
    call.line = line.substr(0, 200);
    calls.push_back(std::move(call));
  }

  std::string root_;
  std::vector<std::string>* unfollowed_;
  // Learned from the AT_FDCWD<...> of openat and openat2, and used for calls such as rename, whose
  // arguments show no folder. One value serves all processes.
  std::string cwd_ = "/";
  std::map<std::pair<long, long>, unsigned long long> offsets_;  // (process, descriptor)
  std::set<std::pair<long, long>> appending_;
  std::map<long, std::string> unfinished_;
};

void Recorder::Line(const std::string& raw) {
  std::istringstream fields(raw);
  long process = 0;
  fields >> process;
  std::string rest;
  std::getline(fields, rest);
  const std::size_t begin = rest.find_first_not_of(' ');
  if (begin == std::string::npos) return;
  rest = rest.substr(begin);
  // A call another process's call cut in two: "<unfinished ...>", then
  // "<... NAME resumed>".
  if (const std::size_t cut = rest.rfind(" <unfinished ...>"); cut != std::string::npos) {
    unfinished_[process] = rest.substr(0, cut);
    return;
  }
  if (rest.compare(0, 5, "<... ") == 0) {
    const std::size_t resumed = rest.find("resumed>");
    if (resumed == std::string::npos || unfinished_.count(process) == 0) return;
    // "resumed>" is 8 characters long. "fsync(3<...>" and ") = 0" become one whole call, handled
    // at the place in the trace where it ended, since only there is its result known.
    rest = unfinished_[process] + rest.substr(resumed + 8);
    unfinished_.erase(process);
  }
  const std::size_t paren = rest.find('(');
  const std::size_t equals = rest.rfind(") = ");
  if (paren == std::string::npos || equals == std::string::npos || equals < paren) return;
  const std::string name = rest.substr(0, paren);
  const std::vector<std::string> args = Arguments(std::string_view(rest).substr(paren + 1, equals - paren - 1));
  const std::string result = rest.substr(equals + 4);
  if (result.compare(0, 1, "-") == 0) return;  // failed: it changed nothing
  const std::optional<Descriptor> returned = DescriptorOf(result.substr(0, result.find(' ')));
  const long value = std::atol(result.c_str());
  const std::string decoded = Unhex(rest);
  auto at = [&](std::size_t i) -> const std::string& {
    // Static, because the lambda returns a reference. A missing argument reads as empty text, so a
    // search for a flag in it finds nothing.
    static const std::string none;
    return i < args.size() ? args[i] : none;
  };
  auto descriptorPath = [&](std::size_t i) -> std::optional<std::string> {
    std::optional<Descriptor> d = DescriptorOf(at(i));
    if (!d) return std::nullopt;
    return Below(d->path);
  };

  if (name == "openat" || name == "openat2" || name == "open" || name == "creat") {
    const bool at_ = name != "open" && name != "creat";  // relative to a folder descriptor
    const std::size_t flagsAt = at_ ? 2 : 1;             // openat2: {flags=..., mode=..., resolve=...}
    if (at_ && at(0).compare(0, 9, "AT_FDCWD<") == 0) cwd_ = DescriptorOf(at(0))->path;
    std::optional<std::string> path = at_ ? PathAt(at(0), at(1)) : PathOf(at(0));
    if (!returned) return;
    // Set before path is tested, so descriptors outside root are tracked too. A number reused by a
    // later open starts again at 0, and its old append flag is replaced below.
    offsets_[{process, returned->number}] = 0;
    const std::string flags = name == "creat" ? "O_CREAT|O_TRUNC" : at(flagsAt);
    if (flags.find("O_APPEND") != std::string::npos) appending_.insert({process, returned->number});
    else
      appending_.erase({process, returned->number});
    if (!path) return;
    Call call;
    call.step = Step::Open;
    call.path = *path;
    call.create = flags.find("O_CREAT") != std::string::npos;
    call.truncate = flags.find("O_TRUNC") != std::string::npos;
    if (call.create || call.truncate) Add(call, decoded);
    return;
  }
  if (name == "lseek") {
    // lseek returns the new offset from the start of the file, whichever way it was asked to move,
    // so the result alone is enough.
    if (std::optional<Descriptor> d = DescriptorOf(at(0)))
      offsets_[{process, d->number}] = static_cast<unsigned long long>(value);
    return;
  }
  if (name == "write" || name == "pwrite64") {
    std::optional<Descriptor> d = DescriptorOf(at(0));
    if (!d) return;
    unsigned long long& offset = offsets_[{process, d->number}];
    std::optional<std::string> path = Below(d->path);
    Call call;
    call.step = Step::Write;
    // Only what the result says was written counts: a write of 100 bytes that returns 60 is
    // recorded with 60 bytes and moves the offset by 60.
    call.bytes = StringOf(at(1)).substr(0, static_cast<std::size_t>(value));
    if (name == "pwrite64") {
      call.offset = std::stoull(at(3));
    } else {
      // An appended write lands at the end the file has at that moment, which this descriptor's
      // own count does not give once others write to the file. pwrite64, above, names its offset
      // and leaves the descriptor's alone.
      call.offset = appending_.count({process, d->number}) ? kAtTheEnd : offset;
      offset += static_cast<unsigned long long>(value);
    }
    if (!path) return;
    call.path = *path;
    Add(call, decoded);
    return;
  }
  if (name == "ftruncate" || name == "truncate") {
    std::optional<std::string> path = name == "ftruncate" ? descriptorPath(0) : PathOf(at(0));
    if (!path) return;
    Call call;
    call.step = Step::Truncate;
    call.path = *path;
    call.offset = std::stoull(at(1));
    Add(call, decoded);
    return;
  }
  if (name == "fsync" || name == "fdatasync") {
    std::optional<std::string> path = descriptorPath(0);
    if (!path) return;
    Call call;
    call.step = Step::FlushFile;  // the disk model tells a folder's flush apart
    call.path = *path;
    Add(call, decoded);
    return;
  }
  if (name == "sync" || name == "syncfs") {
    Call call;
    call.step = Step::FlushAll;
    Add(call, decoded);
    return;
  }
  if (name == "rename" || name == "renameat" || name == "renameat2" || name == "link" || name == "linkat") {
    const bool plain = name == "rename" || name == "link";
    std::optional<std::string> from = plain ? PathOf(at(0)) : PathAt(at(0), at(1));
    std::optional<std::string> to = plain ? PathOf(at(1)) : PathAt(at(2), at(3));
    if (!from && !to) return;
    // A Call describes a rename or link with both names below root. A name across the edge, or an
    // exchange, after which both names still exist, does not fit that and is reported instead.
    if (!from || !to || (name == "renameat2" && at(4).find("RENAME_EXCHANGE") != std::string::npos)) {
      if (unfollowed_) unfollowed_->push_back(decoded.substr(0, 200));
      return;
    }
    Call call;
    call.step = name.compare(0, 4, "link") == 0 ? Step::Link : Step::Rename;
    call.from = *from;
    call.path = *to;
    Add(call, decoded);
    return;
  }
  if (name == "symlink" || name == "symlinkat") {
    std::optional<std::string> path = name == "symlink" ? PathOf(at(1)) : PathAt(at(1), at(2));
    if (!path) return;
    Call call;
    call.step = Step::Symlink;
    call.path = *path;
    // The target is the first argument of both calls and is kept as text, not resolved against
    // root.
    call.bytes = StringOf(at(0));
    Add(call, decoded);
    return;
  }
  if (name == "unlink" || name == "unlinkat" || name == "rmdir") {
    std::optional<std::string> path = name == "unlinkat" ? PathAt(at(0), at(1)) : PathOf(at(0));
    if (!path) return;
    Call call;
    call.step = Step::Delete;
    call.path = *path;
    Add(call, decoded);
    return;
  }
  if (name == "mkdir" || name == "mkdirat") {
    std::optional<std::string> path = name == "mkdir" ? PathOf(at(0)) : PathAt(at(0), at(1));
    if (!path) return;
    Call call;
    call.step = Step::MakeFolder;
    call.path = *path;
    Add(call, decoded);
    return;
  }
  // Vectored writes and copies made by the system: not followed.
  if (decoded.find(root_ + "/") != std::string::npos && unfollowed_) unfollowed_->push_back(decoded.substr(0, 200));
}

}  // namespace

// The reader depends on these options: -f puts the process number before each call, -y adds the
// paths to descriptors, -xx keeps commas and quotes out of strings, and -s sets how many bytes of
// a string are shown before it is cut. The text is used in a shell command and also split at
// spaces, so no option may hold a space or need quoting.
std::string RecordingOptions() {
  std::string names;
  for (const char* name : kTraced) names += (names.empty() ? "" : ",") + std::string(name);
  return "-f -qq -y -xx -s 1048576 -e trace=" + names;
}

std::vector<Call> ReadRecording(const std::string& straceOutput, const fs::path& root,
                                std::vector<std::string>* unfollowed) {
  // unfollowed may be null; calls that cannot be followed are then left out without a note.
  Recorder recorder(root, unfollowed);
  std::istringstream lines(straceOutput);
  std::string line;
  while (std::getline(lines, line)) recorder.Line(line);
  return std::move(recorder.calls);
}

// FlushFolder counts here although ReadRecording gives a folder's fsync as FlushFile, so calls
// built in another way are judged alike.
bool IsFlush(const Call& call) {
  return call.step == Step::FlushFile || call.step == Step::FlushFolder || call.step == Step::FlushAll;
}

}  // namespace reliability::power
