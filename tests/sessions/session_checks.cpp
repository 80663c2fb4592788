/*
 * Judges a finished session from its facts, its final model and two listings of the machine's
 * files, taken before and after. CheckSession passes one problem list through a row of checks,
 * which read their inputs and add a line for what they find broken. Most of them look at a file
 * only if the session created or changed it, so what the start machine already held is not blamed
 * on the session. LinesOf is the shared view of a text as lines, while the configuration file is
 * compared byte for byte.
 */
#include "sessions/session_checks.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "config/config_file.h"
#include "sessions/command_file_lines.h"

namespace sessions {

namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  // The cast to unsigned char is needed for double-byte text: toupper is undefined for the
  // negative values that bytes above 127 have where char is signed.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

bool Contains(std::string_view line, std::string_view word) {
  return Upper(line).find(Upper(word)) != std::string::npos;
}

// A machine path ("C:\VORN\BIN\QELCONFG.INI") as the listing names it,
// found without regard to case.
std::optional<std::string> FileOf(const MachineFiles& files, std::string_view machinePath) {
  // The drive letter is kept, the colon skipped and each '\' turned into '/':
  // "C:\VORN\BIN\SETUP.CMD" is looked up as "C/VORN/BIN/SETUP.CMD". The path must have at least
  // its two drive characters.
  std::string wanted(1, machinePath[0]);
  for (char c : machinePath.substr(2)) wanted += c == '\\' ? '/' : c;
  wanted = Upper(wanted);
  for (const auto& [path, bytes] : files)
    if (Upper(path) == wanted) return bytes;
  return std::nullopt;
}

// A file that was created counts as changed; one that is gone does not, so callers that care about
// a loss must look for it themselves.
bool Changed(const std::optional<std::string>& before, const std::optional<std::string>& after) {
  return after && (!before || *before != *after);
}

std::string FirstDifference(const std::string& a, const std::string& b) {
  std::vector<std::string> x = LinesOf(a), y = LinesOf(b);
  for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
    std::string left = i < x.size() ? x[i] : "(none)", right = i < y.size() ? y[i] : "(none)";
    if (left != right) return "line " + std::to_string(i + 1) + " \"" + left + "\" / \"" + right + "\"";
  }
  return "the line ends";
}

// Batch mode may return 0 or 1 only; the other modes, a resumed call included, may also return 2,
// 41 or 208. A call that never returned has no result to judge.
void CheckResult(const SessionFacts& facts, std::vector<std::string>& problems) {
  if (!facts.returned) return;
  static const std::vector<USHORT> batch = {0, 1}, normal = {0, 1, 2, 41, 208};
  const auto& allowed = facts.mode == 1 ? batch : normal;
  if (std::find(allowed.begin(), allowed.end(), facts.result) == allowed.end())
    problems.push_back("the call returned " + std::to_string(facts.result) + ", no value of its mode");
}

void CheckCancelled(const SessionFacts& facts, const MachineFiles& before, const MachineFiles& after,
                    std::vector<std::string>& problems) {
  // Outside batch mode, results 2 and 41 mean that the user backed out, and then no file may
  // differ. Confirmed names lift the whole check, not just the one for the files they concern.
  const bool cancelled = facts.returned && facts.mode != 1 && (facts.result == 2 || facts.result == 41);
  if (!cancelled || facts.namesConfirmed) return;
  for (const auto& [path, bytes] : after) {
    auto old = before.find(path);
    if (old == before.end()) problems.push_back("cancelled, yet " + path + " was created");
    else if (old->second != bytes)
      problems.push_back("cancelled, yet " + path + " changed: " + FirstDifference(old->second, bytes));
  }
  // The loop above sees only files that still exist, so deleted ones need this pass over the old
  // listing.
  for (const auto& [path, bytes] : before)
    if (!after.count(path)) problems.push_back("cancelled, yet " + path + " went");
}

void CheckConfigFile(const SessionFacts& facts, const MachineFiles& before, const MachineFiles& after,
                     const ConfigModel& model, std::vector<std::string>& problems) {
  const char* path = "C:\\VORN\\BIN\\QELCONFG.INI";
  std::optional<std::string> written = FileOf(after, path);
  if (!Changed(FileOf(before, path), written)) return;
  auto reread = std::make_unique<ConfigModel>();
  if (USHORT result = ParseConfigText(*written, *reread); result != 0)
    problems.push_back("QELCONFG.INI as written reads back with result " + std::to_string(result));
  // Runs even if the parse failed. Formatting the reread model and comparing bytes also shows what
  // the parser accepts but does not carry over, such as a value it drops.
  if (std::string again = FormatConfigFile(*reread); again != *written)
    problems.push_back("QELCONFG.INI read back and written again differs: " + FirstDifference(*written, again));
  // Success is 0 in batch mode but 1 in the others. Only then must the file match the session's
  // own model; after any other result the two are not compared.
  const bool saved = facts.returned && (facts.mode == 1 ? facts.result == 0 : facts.result == 1);
  if (saved) {
    if (std::string own = FormatConfigFile(model); own != *written)
      problems.push_back("QELCONFG.INI is not what the model that saved it writes: " + FirstDifference(own, *written));
  }
}

void CheckCommandFiles(const SessionFacts& facts, const MachineFiles& before, const MachineFiles& after,
                       std::vector<std::string>& problems) {
  // With no product path in the facts, the templates are built for D:\TCPIP\BIN. The view points
  // into facts or at a literal, so it holds for the whole check.
  const std::string_view product =
      facts.tcpipProductPath.empty() ? std::string_view("D:\\TCPIP\\BIN") : facts.tcpipProductPath;
  struct CommandFile {
    const char* path;
    LineTemplates templates;
  };
  const CommandFile files[] = {
      {"C:\\VORN\\BIN\\QELSTART.CMD", ControlStartupTemplates("C:", product)},
      {"C:\\VORN\\BIN\\SETUP.CMD", InterfaceSetupTemplates()},
  };
  for (const CommandFile& file : files) {
    std::optional<std::string> text = FileOf(after, file.path);
    if (!Changed(FileOf(before, file.path), text)) continue;
    if (std::string problem = CommandFileProblem(*text, file.templates); !problem.empty())
      problems.push_back(std::string(file.path) + ": " + problem);
  }
  // The route that SETUP.CMD deletes at start-up is not one it has just added.
  if (std::optional<std::string> setup = FileOf(after, "C:\\VORN\\BIN\\SETUP.CMD")) {
    // What follows "route add " (10 characters) must equal what follows "route delete " (13) to
    // the letter. All adds are gathered first, so the place of the delete in the file does not
    // matter.
    std::set<std::string> added;
    for (const std::string& line : LinesOf(*setup))
      if (line.rfind("route add ", 0) == 0) added.insert(line.substr(10));
    for (const std::string& line : LinesOf(*setup))
      if (line.rfind("route delete ", 0) == 0 && added.count(line.substr(13)))
        problems.push_back("SETUP.CMD adds a route and deletes it again: " + line);
  }
}

// Every line of the old text that the session did not mean to change is in
// the new text, in its order.
void CheckLinesKept(const char* path, const std::string& old, const std::string& now,
                    const std::function<bool(std::size_t, const std::string&)>& mayGo,
                    std::vector<std::string>& problems) {
  // Walks both texts once and never looks back. Old A, B, C against new A, X, C passes if B may
  // go: A is found at 0, the search resumes at 1 and finds C at 2. Old A, B against new B, A
  // reports B as lost. Added lines do no harm, and a line that stood twice must still be there
  // twice.
  std::vector<std::string> oldLines = LinesOf(old), newLines = LinesOf(now);
  std::size_t at = 0;
  for (std::size_t i = 0; i < oldLines.size(); ++i) {
    if (mayGo(i, oldLines[i])) continue;
    auto found = std::find(newLines.begin() + static_cast<long>(at), newLines.end(), oldLines[i]);
    if (found == newLines.end()) {
      problems.push_back(std::string(path) + ": line " + std::to_string(i + 1) + " \"" + oldLines[i] + "\" lost");
      // One loss ends the check of this file, so a moved block gives one problem and not one for
      // each of its lines.
      return;
    }
    at = static_cast<std::size_t>(found - newLines.begin()) + 1;
  }
}

// The index of the first line that contains word, or none.
std::size_t FirstWith(const std::string& text, std::string_view word) {
  std::vector<std::string> lines = LinesOf(text);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (Contains(lines[i], word)) return i;
  // No line has this index, so a mayGo that compares with it lets no line go.
  return std::string::npos;
}

void CheckOthersFiles(const SessionFacts& facts, const MachineFiles& before, const MachineFiles& after,
                      std::vector<std::string>& problems) {
  // The lambda for TCPSTART.CMD holds this string by reference, so it must outlive the loop over
  // files. Lines are compared with it whole and with regard to case.
  const std::string setupCall = "CALL " + std::string(facts.tcpipProductPath) + "\\SETUP.CMD";
  struct OthersFile {
    std::string path;
    // Whether the session may change old line i.
    std::function<bool(std::size_t, const std::string&)> mayGo;
    bool mayVanish;
  };
  std::vector<OthersFile> files;
  // The rules left null here depend on the old text and are set in the loop below. A new entry
  // needs a rule of its own or a branch there, as calling an empty std::function throws.
  files.push_back({"C:\\CONFIG.SYS", nullptr, false});
  files.push_back({"C:\\STARTUP.CMD", nullptr, false});
  files.push_back({"C:\\VORN\\ETC\\RESOLV", nullptr, facts.namesConfirmed});
  if (!facts.tcpipProductPath.empty())
    files.push_back({std::string(facts.tcpipProductPath) + "\\TCPSTART.CMD",
                     [&setupCall](std::size_t, const std::string& line) { return line == setupCall; }, false});
  for (OthersFile& file : files) {
    std::optional<std::string> old = FileOf(before, file.path), now = FileOf(after, file.path);
    // A file that was not there at the start has no lines to lose, and an unchanged one needs no
    // comparison.
    if (!old || (now && *now == *old)) continue;
    if (!now) {
      if (!file.mayVanish) problems.push_back(file.path + " went");
      continue;
    }
    if (file.path == "C:\\CONFIG.SYS") {
      // The first line naming the host name is the one replaced.
      const std::size_t hostLine = FirstWith(*old, "HOSTNAME");
      file.mayGo = [hostLine](std::size_t i, const std::string&) { return i == hostLine; };
    } else if (file.path == "C:\\STARTUP.CMD") {
      // A call of the control start-up file on another drive is replaced; the
      // product's start-up call is commented out.
      const std::size_t callLine = FirstWith(*old, "\\VORN\\BIN\\QELSTART.CMD");
      file.mayGo = [callLine](std::size_t i, const std::string& line) {
        return i == callLine || Contains(line, "\\TCPSTART.CMD");
      };
    } else if (file.path == "C:\\VORN\\ETC\\RESOLV") {
      // The first line with "domain" and every line with "nameserver" may be replaced; anything
      // else in the file has to stay in its order.
      const std::size_t domainLine = FirstWith(*old, "domain");
      file.mayGo = [domainLine](std::size_t i, const std::string& line) {
        return i == domainLine || Contains(line, "nameserver");
      };
    }
    CheckLinesKept(file.path.c_str(), *old, *now, file.mayGo, problems);
  }
}

void CheckNoReplacementLeft(const MachineFiles& after, std::vector<std::string>& problems) {
  for (const auto& [path, bytes] : after) {
    std::size_t slash = path.rfind('/');
    std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    // Both marks are needed: "C/VORN/.A.kade-1" is reported, while "C/VORN/A.kade-1" is not, as
    // its name does not begin with a dot.
    if (name.size() > 1 && name[0] == '.' && name.find(".kade-") != std::string_view::npos)
      problems.push_back("a new file of the replace step is left: " + path);
  }
}

}  // namespace

std::vector<std::string> LinesOf(std::string_view text) {
  // 0x1A is the end-of-file character of DOS and OS/2 text files; it and all that follows are left
  // out.
  if (std::size_t end = text.find('\x1A'); end != std::string_view::npos) text = text.substr(0, end);
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // CR, LF and CR LF each end one line: "a\r\nb\n\nc" gives a, b, an empty line and c. A line
    // end at the very end adds no empty line.
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::string> CheckSession(const SessionFacts& facts, const MachineFiles& before, const MachineFiles& after,
                                      const ConfigModel& model) {
  // Each check runs whatever the earlier ones found, so one session can list several problems; an
  // empty list means that all rules held.
  std::vector<std::string> problems;
  CheckResult(facts, problems);
  CheckCancelled(facts, before, after, problems);
  CheckConfigFile(facts, before, after, model, problems);
  CheckCommandFiles(facts, before, after, problems);
  CheckOthersFiles(facts, before, after, problems);
  CheckNoReplacementLeft(after, problems);
  return problems;
}

}  // namespace sessions
