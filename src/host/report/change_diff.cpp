/*
 * Prints each changed file as header lines followed by unified hunks, then the programs not
 * started. PrintFileChange writes the headers and stops early for binary content or equal bytes;
 * otherwise Lines has split both sides and PrintHunks compares them with dtl. Lines keep their
 * line ends while they are compared, and PrintLine strips these only on output.
 */
#include "host/report/change_diff.h"

#include <dtl/dtl.hpp>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace host {

namespace {

constexpr char kCtrlZ = '\x1a';
constexpr long long kContext = 3;  // lines around a change

// The lines of a text, each with its line end (CR LF, LF or a lone CR).
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR before an LF does not end the line, the LF does: "a\r\nb\rc" gives "a\r\n", "b\r" and
    // "c".
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      lines.push_back(text.substr(start, i + 1 - start));
      start = i + 1;
    }
  }
  // A last line without a line end is kept as it is; an empty text gives no lines at all.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// One NUL byte anywhere makes the content binary.
bool IsBinary(const std::string& bytes) { return std::find(bytes.begin(), bytes.end(), '\0') != bytes.end(); }

// "CRLF", "LF", "CR" or "CRLF+LF": the line ends a text uses.
std::string LineEnds(const std::vector<std::string>& lines) {
  std::set<std::string> kinds;
  for (const std::string& line : lines) {
    // CRLF is tested first, because such a line also ends with "\n".
    if (line.ends_with("\r\n")) kinds.insert("CRLF");
    else if (line.ends_with("\n"))
      kinds.insert("LF");
    else if (line.ends_with("\r"))
      kinds.insert("CR");
  }
  std::string text;
  // The fixed order makes the result independent of which kind comes first in the text, so two
  // equal mixes compare equal.
  for (const char* kind : {"CRLF", "LF", "CR"})
    if (kinds.count(kind)) text += (text.empty() ? "" : "+") + std::string(kind);
  return text.empty() ? "none" : text;
}

// False for absent or empty content, where there is no last byte to look at.
bool EndsWithCtrlZ(const std::optional<std::string>& bytes) {
  return bytes && !bytes->empty() && bytes->back() == kCtrlZ;
}

std::string Mode(unsigned mode) {
  // Room for seven octal digits and the closing NUL; a mode of 420 decimal prints as "0644".
  char text[8];
  std::snprintf(text, sizeof text, "%04o", mode);
  return text;
}

// A line as printed: without its line end, control characters as ^X.
void PrintLine(char mark, const std::string& line, std::ostream& out) {
  std::string text = line;
  bool ended = false;
  // Both bytes of a CR LF go together; otherwise the CR would be left and shown as ^M.
  if (text.ends_with("\r\n")) text.resize(text.size() - 2), ended = true;
  else if (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.pop_back(), ended = true;
  out << mark;
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    // Adding '@' (0x40) gives the caret letter: Ctrl-Z, 0x1a, becomes 0x5a, "Z". Tabs and bytes
    // from 0x80 up pass unchanged.
    if (u < 0x20 && c != '\t') out << '^' << static_cast<char>(u + '@');
    else if (u == 0x7f)
      out << "^?";
    else
      out << c;
  }
  out << '\n';
  if (!ended) out << "\\ No newline at end of file\n";
}

void PrintHunks(const std::vector<std::string>& before, const std::vector<std::string>& after, std::ostream& out) {
  using Diff = dtl::Diff<std::string, std::vector<std::string>>;
  // Lines that differ only in their line end count as different and print as a "-" and a "+" line
  // that look alike; the "line ends" header tells them apart.
  Diff diff(before, after);
  diff.onHuge();
  // The hunks are built from the edit script, so compose must run before composeUnifiedHunks.
  diff.compose();
  diff.composeUnifiedHunks();
  // A copy, since its counts are corrected below.
  for (auto hunk : diff.getUniHunks()) {
    // The library lets a hunk near the end of a file run on to its last
    // line; three lines of context after the last change, as diff prints.
    std::vector<std::pair<std::string, char>> lines;
    for (const auto& line : hunk.common[0]) lines.push_back({line.first, ' '});
    for (const auto& line : hunk.change) {
      char mark = line.second.type == dtl::SES_ADD ? '+' : line.second.type == dtl::SES_DELETE ? '-' : ' ';
      lines.push_back({line.first, mark});
    }
    for (const auto& line : hunk.common[1]) lines.push_back({line.first, ' '});
    // Counts the unchanged lines after the last change. With 10 of them, 7 are dropped, and both
    // counts b and d fall by 7, because a common line belongs to both sides.
    long long trailing = 0;
    for (auto it = lines.rbegin(); it != lines.rend() && it->second == ' '; ++it) ++trailing;
    if (trailing > kContext) {
      lines.resize(lines.size() - static_cast<std::size_t>(trailing - kContext));
      hunk.b -= trailing - kContext;
      hunk.d -= trailing - kContext;
    }
    // An empty side is numbered by the line before it, as diff does.
    out << "@@ -" << (hunk.b == 0 ? hunk.a - 1 : hunk.a) << "," << hunk.b << " +" << (hunk.d == 0 ? hunk.c - 1 : hunk.c)
        << "," << hunk.d << " @@\n";
    for (const auto& [text, mark] : lines) PrintLine(mark, text, out);
  }
}

}  // namespace

void PrintFileChange(const kernel::FileChange& change, std::ostream& out) {
  const std::string& path = change.dosPath;
  out << "diff " << path << "\n";
  if (change.action == kernel::ChangeAction::Created) {
    out << "new file mode " << Mode(change.newMode.value_or(0)) << "\n";
  } else if (change.action == kernel::ChangeAction::Deleted) {
    out << "deleted file mode " << Mode(change.oldMode.value_or(0)) << "\n";
  } else if (change.oldMode != change.newMode) {
    out << "old mode " << Mode(change.oldMode.value_or(0)) << "\n"
        << "new mode " << Mode(change.newMode.value_or(0)) << "\n";
  }
  // An absent side becomes empty text, which makes every line of a created file an added one.
  const std::string oldBytes = change.oldBytes.value_or("");
  const std::string newBytes = change.newBytes.value_or("");
  if (IsBinary(oldBytes) || IsBinary(newBytes)) {
    // Equal binary content adds nothing here, but mode lines may already have been printed.
    if (oldBytes != newBytes)
      out << "Binary files differ (" << oldBytes.size() << " bytes, now " << newBytes.size() << ")\n";
    return;
  }
  std::vector<std::string> before = Lines(oldBytes);
  std::vector<std::string> after = Lines(newBytes);
  // Line ends and Ctrl-Z are compared only when both sides exist; a created or deleted file has
  // nothing to compare with.
  if (change.oldBytes && change.newBytes) {
    std::string oldEnds = LineEnds(before);
    std::string newEnds = LineEnds(after);
    if (oldEnds != newEnds) out << "line ends " << oldEnds << ", now " << newEnds << "\n";
    if (EndsWithCtrlZ(change.oldBytes) != EndsWithCtrlZ(change.newBytes))
      out << (EndsWithCtrlZ(change.newBytes) ? "Ctrl-Z added at the end\n" : "Ctrl-Z removed from the end\n");
  }
  // Stops before the "---" and "+++" headers when only the mode changed, or when an empty file was
  // created or deleted.
  if (oldBytes == newBytes) return;
  out << "--- " << (change.oldBytes ? path : "/dev/null") << "\n"
      << "+++ " << (change.newBytes ? path : "/dev/null") << "\n";
  PrintHunks(before, after, out);
}

void PrintChanges(const kernel::TransactionChanges& changes, std::ostream& out) {
  for (const kernel::FileChange& change : changes.files) PrintFileChange(change, out);
  for (const kernel::ProgramNotStarted& program : changes.programs)
    out << "not started: " << program.dosPath << " (taken to end with exit code " << program.assumedResult << ")\n";
}

}  // namespace host
