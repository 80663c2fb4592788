// The command table as text: --help, the man page in roff, the bash
// completion.
#include "host/commands/command_help.h"

#include <set>
#include <sstream>

#include "host/commands/exit_status.h"

namespace host {

namespace {

constexpr std::size_t kOptionColumn = 22;

bool Preformatted(std::string_view paragraph) { return paragraph.rfind("  ", 0) == 0; }

std::string OptionLabel(const OptionHelp& option) {
  return option.value.empty() ? option.names : option.names + " " + option.value;
}

// The option's names one by one ("-h, --help" holds two).
std::vector<std::string> NamesOf(const OptionHelp& option) {
  std::vector<std::string> names;
  std::istringstream in(option.names);
  for (std::string name; std::getline(in, name, ',');) {
    name.erase(0, name.find_first_not_of(' '));
    names.push_back(name);
  }
  return names;
}

std::string OptionsText(const std::vector<OptionHelp>& options) {
  std::string text;
  for (const OptionHelp& option : options) {
    std::string label = "  " + OptionLabel(option);
    std::string wrapped = Wrapped(option.text, kOptionColumn);
    // The label includes its two leading spaces, and two more columns must stay free before the
    // text. "  --tcpip-expected N" has 20 characters, 20 + 2 = 22, and still shares the line; one
    // character more would put the label on a line of its own.
    if (label.size() + 2 <= kOptionColumn) {
      // The wrapped text begins with 22 spaces, so writing the label over as many of them leaves
      // the text in its column. This needs a text of at least one word, as Wrapped gives nothing
      // for an empty one.
      wrapped.replace(0, label.size(), label);
    } else {
      wrapped = label + "\n" + wrapped;
    }
    text += wrapped;
  }
  return text;
}

std::string DetailsText(const std::vector<std::string>& details) {
  std::string text;
  for (const std::string& paragraph : details) {
    text += "\n";
    text += Preformatted(paragraph) ? paragraph + "\n" : Wrapped(paragraph, 0);
  }
  return text;
}

// ---- roff ---------------------------------------------------------------

// Text as roff reads it: backslashes and hyphens of options escaped, no
// line starting with a control character.
std::string Roff(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Both replacements happen in one pass, so the backslash put before a hyphen is not escaped
    // again.
    if (c == '\\') out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  std::string safe;
  bool lineStart = true;
  for (char c : out) {
    // The zero-width \& keeps a leading dot or quote from being read as a roff request. The start
    // of the text counts as a line start, since callers put it right after a line break.
    if (lineStart && (c == '.' || c == '\'')) safe += "\\&";
    safe += c;
    lineStart = c == '\n';
  }
  return safe;
}

std::string RoffDetails(const std::vector<std::string>& details) {
  std::string text;
  for (const std::string& paragraph : details) {
    // .nf turns filling off so that a table keeps its line breaks; without .fi after it the rest
    // of the page would stay unfilled.
    text += Preformatted(paragraph) ? ".PP\n.nf\n" + Roff(paragraph) + "\n.fi\n" : ".PP\n" + Roff(paragraph) + "\n";
  }
  return text;
}

// ---- bash ---------------------------------------------------------------

std::string Joined(const std::vector<std::string>& words, const char* between = " ") {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : between) + word;
  return text;
}

}  // namespace

std::string_view KadeVersion() { return KADE_VERSION; }

// Fills lines greedily, word by word. Any run of blanks or line breaks counts as one space, a word
// too long for a line stands alone on an overlong one, and a text without words gives an empty
// string. Each line it does give ends in a line break, which the callers build on.
std::string Wrapped(std::string_view text, std::size_t indent, std::size_t width) {
  std::string out;
  std::string line(indent, ' ');
  std::istringstream in{std::string(text)};
  for (std::string word; in >> word;) {
    // A span in single quotes (a line kade prints) stays on one line.
    if (word.front() == '\'' && (word.size() == 1 || word.back() != '\'')) {
      // Words are joined until one ends in a quote, so the closing quote must be the last
      // character of its word: "TEXT'," would not end the span.
      for (std::string more; word.back() != '\'' && in >> more;) word += " " + more;
    }
    // The 1 is the space before the word. The first test keeps a line that holds only its indent
    // from going out empty.
    if (line.size() > indent && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.assign(indent, ' ');
    }
    if (line.size() > indent) line += ' ';
    line += word;
  }
  if (line.size() > indent) out += line + "\n";
  return out;
}

std::string ExitStatusText() {
  std::string text;
  for (const ExitStatusMeaning& row : kExitStatuses) {
    std::string number = std::to_string(row.status);
    std::string wrapped = Wrapped(row.meaning, 6);
    // The number overwrites spaces of the 6-column indent from column 2 on: status 7 gives "  7
    // " before its meaning. Up to four digits fit there.
    wrapped.replace(2, number.size(), number);
    text += wrapped;
  }
  return text;
}

std::string UsageText() {
  std::string text = "usage:";
  for (const CommandHelp& command : Commands()) {
    text += (text == "usage:" ? " kade " : "       kade ") + command.synopsis + "\n";
  }
  text += "       kade --version\n\nCommands:\n";
  for (const CommandHelp& command : Commands()) {
    text += "  " + command.name + "\n" + Wrapped(command.summary, 6);
  }
  text +=
      "\n'kade COMMAND --help' explains a command and every option of it; 'man kade'\n"
      "has it all.\n\nExit status:\n" +
      ExitStatusText();
  return text;
}

namespace {

// "usage: kade SYNOPSIS", its options that pass the 79th column on lines of
// their own, under the first one.
std::string UsageLine(const CommandHelp& command) {
  std::string line = "usage: kade " + command.synopsis;
  // The column of the first word after the command's name: 12 + 9 + 1 = 22 for configure.
  const std::size_t indent = std::string("usage: kade ").size() + command.name.size() + 1;
  std::string text;
  while (line.size() > 79) {
    // The match starts at 79 at the latest, so the part before it has at most 79 characters. The
    // usage line of resources install has 83: its last " [" is at 66, and "[--drive C=N]..." moves
    // to the next line after 30 spaces.
    const std::size_t cut = line.rfind(" [", 79);
    // A line already folded has a " [" at indent - 1; cutting there would give the same line again
    // without end. A line with no other place to cut stays too long.
    if (cut == std::string::npos || cut <= indent) break;
    text += line.substr(0, cut) + "\n";
    line = std::string(indent, ' ') + line.substr(cut + 1);
  }
  return text + line + "\n";
}

}  // namespace

std::string CommandHelpText(const CommandHelp& command) {
  std::string text = UsageLine(command) + "\n" + Wrapped(command.summary, 0);
  if (!command.options.empty()) text += "\nOptions:\n" + OptionsText(command.options);
  text += DetailsText(command.details);
  text += "\nExit status:\n" + ExitStatusText();
  return text;
}

std::string ManPage() {
  // The literals here carry their own roff escapes. Only text from the table goes through Roff,
  // and only once, since a second pass would escape the escapes.
  std::string page = ".TH KADE 1 \"\" \"kade " + std::string(KadeVersion()) +
                     "\" \"User Commands\"\n"
                     ".SH NAME\nkade \\- configure the socket layer of a machine directory\n"
                     ".SH SYNOPSIS\n.nf\n";
  for (const CommandHelp& command : Commands()) page += "\\fBkade\\fR " + Roff(command.synopsis) + "\n";
  page += "\\fBkade\\fR \\-\\-version\n\\fBkade\\fR \\fICOMMAND\\fR \\-\\-help\n.fi\n";
  page +=
      ".SH DESCRIPTION\n"
      "kade stands in for the host configuration program: it sets up a machine directory, loads the "
      "configuration module and calls its entry, with the dialogs on the terminal, as windows on the "
      "desktop, or played from a script.\n"
      ".SH COMMANDS\n";
  for (const CommandHelp& command : Commands()) {
    // .SS takes the heading as one quoted argument, so a synopsis must hold no double quote.
    page += ".SS \"kade " + Roff(command.synopsis) + "\"\n" + Roff(command.summary) + "\n";
    for (const OptionHelp& option : command.options) {
      page += ".TP\n\\fB" + Roff(option.names) + "\\fR";
      if (!option.value.empty()) page += " \\fI" + Roff(option.value) + "\\fR";
      page += "\n" + Roff(option.text) + "\n";
    }
    page += RoffDetails(command.details);
  }
  page += ".SH EXIT STATUS\n";
  for (const ExitStatusMeaning& row : kExitStatuses) {
    page += ".TP\n.B " + std::to_string(row.status) + "\n" + Roff(row.meaning) + "\n";
  }
  page +=
      ".SH FILES\n"
      ".TP\n.I MACHINE/machine.toml\n"
      "the machine: boot drive, PATH, code page, country and the drives' kinds; each drive is the folder "
      "of its letter beside it\n"
      ".TP\n.I MACHINE/.kade/\n"
      "kade's own files for the machine: the run lock, the journal of a save, the history\n"
      ".TP\n.I /usr/share/kade/\n"
      "the resource module FENUMRES.DLL and the help library KADEHELP.HLP that "
      "\\fBkade resources install\\fR copies into a machine\n"
      ".TP\n.I /usr/share/kade/examples/\n"
      "a sample machine (\\fIsample/\\fR) and the script of the typical run (\\fItypical\\-run.script\\fR)\n"
      ".TP\n.I /usr/lib/*/kade/\n"
      "the configuration module, the platform library and the front ends\n"
      ".SH EXAMPLES\n"
      "Configure a copy of the sample machine with the typical run's script:\n"
      ".PP\n.nf\n"
      "cp \\-R /usr/share/kade/examples/sample ~/m1\n"
      "kade resources install ~/m1\n"
      "kade configure ~/m1 \\-\\-script /usr/share/kade/examples/typical\\-run.script\n"
      "kade history ~/m1\n"
      ".fi\n"
      ".PP\nThe same run with the dialogs on the terminal, its report kept in a file:\n"
      ".PP\n.nf\n"
      "kade configure ~/m1 \\-\\-json > report.json\n"
      ".fi\n"
      ".SH SEE ALSO\n"
      "/usr/share/doc/kade/README.md\n";
  return page;
}

std::string BashCompletion() {
  std::string script =
      "# bash completion for kade, made from kade's own command table\n"
      "_kade()\n"
      "{\n"
      "    local cur prev words cword\n"
      "    _init_completion || return\n"
      "    local command=${words[1]}\n"
      "    if [[ $cword -eq 1 ]]; then\n";
  std::set<std::string> first;
  for (const CommandHelp& command : Commands()) first.insert(command.name.substr(0, command.name.find(' ')));
  std::vector<std::string> commands(first.begin(), first.end());
  commands.push_back("--help");
  commands.push_back("--version");
  script += "        COMPREPLY=($(compgen -W '" + Joined(commands) + "' -- \"$cur\"))\n        return\n    fi\n";
  // The second word of a command of several words.
  for (const CommandHelp& command : Commands()) {
    const std::size_t space = command.name.find(' ');
    if (space == std::string::npos) continue;
    script += "    if [[ $command == " + command.name.substr(0, space) +
              " && $cword -eq 2 ]]; then\n"
              "        COMPREPLY=($(compgen -W '" +
              command.name.substr(space + 1) +
              "' -- \"$cur\"))\n"
              "        return\n    fi\n";
  }
  script += "    case $command in\n";
  for (const CommandHelp& command : Commands()) {
    // The label is the command's first word alone, which tells the commands apart as long as no
    // two share it.
    script += "    " + command.name.substr(0, command.name.find(' ')) + ")\n        case $prev in\n";
    std::vector<std::string> all;
    for (const OptionHelp& option : command.options) {
      const std::vector<std::string> names = NamesOf(option);
      all.insert(all.end(), names.begin(), names.end());
      // A switch is offered as a name but gets no branch on $prev, so the word after it completes
      // like any other.
      if (option.value.empty()) continue;
      script += "        " + Joined(names, "|") + ")\n";
      switch (option.kind) {
        case ValueKind::Words:
          script += "            COMPREPLY=($(compgen -W '" + Joined(option.words) + "' -- \"$cur\"))\n";
          break;
        case ValueKind::File: script += "            _filedir\n"; break;
        case ValueKind::Folder: script += "            _filedir -d\n"; break;
        default: break;  // a number or a text: nothing to offer
      }
      // The return stops the script before the general part below, which would offer folders where
      // the option's value belongs.
      script += "            return ;;\n";
    }
    // Reached when the word before takes no value: a word starting with - gets the option names
    // gathered above, anything else gets folders, as for MACHINE.
    script +=
        "        esac\n"
        "        if [[ $cur == -* ]]; then\n"
        "            COMPREPLY=($(compgen -W '" +
        Joined(all) +
        "' -- \"$cur\"))\n"
        "        else\n"
        "            _filedir -d\n"
        "        fi\n"
        "        ;;\n";
  }
  script += "    esac\n} &&\n    complete -F _kade kade\n";
  return script;
}

}  // namespace host
