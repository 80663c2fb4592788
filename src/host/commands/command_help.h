// What kade says of its commands, in one table: --help of each command, the
// man page kade(1) and the bash completion are all made from it, so that
// none of them can tell another story. A new command is one more entry in
// Commands() (command_table.cpp).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

// What an option's value is, for the completion.
enum class ValueKind { None, Words, File, Folder, Number, Text };

struct OptionHelp {
  std::string names;  // "--mode", or "-h, --help"
  std::string value;  // "MODE"; empty for a switch
  ValueKind kind = ValueKind::None;
  std::vector<std::string> words;  // the values of a ValueKind::Words option
  std::string text;                // one paragraph
};

struct CommandHelp {
  std::string name;      // "configure", "resources install"
  std::string synopsis;  // after "kade ": "configure MACHINE [OPTIONS]"
  std::string summary;   // one sentence
  std::vector<OptionHelp> options;
  // Paragraphs after the options. A paragraph whose lines start with two
  // spaces is shown as it stands (a table, an example).
  std::vector<std::string> details;
};

const std::vector<CommandHelp>& Commands();
// The command named by the first words of arguments ("resources install"
// takes two); nullptr when there is none.
const CommandHelp* FindCommand(const std::vector<std::string>& arguments);

// kade's version, as --version prints it and the JSON report carries it.
std::string_view KadeVersion();

// `kade --help`: every command's synopsis and summary, the exit statuses.
std::string UsageText();
// `kade COMMAND --help`.
std::string CommandHelpText(const CommandHelp& command);
// The exit statuses as lines "  N  meaning", wrapped.
std::string ExitStatusText();

// The man page kade(1), in roff.
std::string ManPage();
// A bash completion script for kade: commands, options and their values.
std::string BashCompletion();

// Text wrapped into lines of at most width columns, each after indent.
std::string Wrapped(std::string_view text, std::size_t indent, std::size_t width = 79);

}  // namespace host
