/*
 * Turns the arguments of configure and front-ends into a ParsedCommandLine. Options that take a
 * value are looked up in a table of setters, each of which checks the text, stores it in
 * ConfigureOptions and returns an empty string or the reason for refusing it. ParseCommandLine
 * walks the arguments once from left to right and stops at the first error, so a result holds
 * either complete options or an error.
 */
#include "host/commands/options.h"

#include "host/configure/frontend_table.h"

#include <charconv>
#include <functional>
#include <map>

namespace host {

namespace {

std::optional<USHORT> ParseWord(const std::string& text) {
  unsigned value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars accepts no sign, space or prefix for an unsigned value, so "-1" and "+1" fail. The
  // stop test refuses "12x", where only 12 was read, and the last test refuses 70000, which the
  // cast would otherwise cut to 4464.
  if (text.empty() || error != std::errc() || stop != end || value > 0xFFFF) return std::nullopt;
  return static_cast<USHORT>(value);
}

// The three words are only other spellings of 0, 1 and 2; any other text must be a number that
// ParseWord takes.
std::optional<USHORT> ParseMode(const std::string& text) {
  if (text == "normal") return 0;
  if (text == "batch") return 1;
  if (text == "resume") return 2;
  return ParseWord(text);
}

using ValueSetter = std::function<std::string(ConfigureOptions&, const std::string&)>;

ValueSetter WordInto(USHORT ConfigureOptions::*field, const std::string& option) {
  // The option's name is captured by copy, because the setter stays in the static table long after
  // the parameter it came from is gone.
  return [field, option](ConfigureOptions& o, const std::string& value) -> std::string {
    auto word = ParseWord(value);
    if (!word) return option + " needs a number from 0 to 65535, not '" + value + "'";
    o.*field = *word;
    return "";
  };
}

ValueSetter PathInto(std::optional<std::filesystem::path> ConfigureOptions::*field) {
  return [field](ConfigureOptions& o, const std::string& value) -> std::string {
    o.*field = value;
    return "";
  };
}

const std::map<std::string, ValueSetter>& ValueOptions() {
  // Built on the first call and kept for the life of the program. The setters hold no parse state
  // and write only to the options they are given, so one table serves every parse.
  static const std::map<std::string, ValueSetter> options = {
      {"--install-dir",
       [](ConfigureOptions& o, const std::string& v) {
         o.installDir = v;
         return std::string();
       }},
      {"--product-dir",
       [](ConfigureOptions& o, const std::string& v) {
         o.productDir = v;
         return std::string();
       }},
      {"--mode",
       [](ConfigureOptions& o, const std::string& v) -> std::string {
         auto mode = ParseMode(v);
         if (!mode) return "--mode needs normal, resume, batch or a number from 0 to 65535, not '" + v + "'";
         o.mode = *mode;
         return "";
       }},
      {"--netbios", WordInto(&ConfigureOptions::netbios, "--netbios")},
      {"--tcpip", WordInto(&ConfigureOptions::tcpip, "--tcpip")},
      {"--tcpip-expected", WordInto(&ConfigureOptions::tcpipExpected, "--tcpip-expected")},
      {"--item212", WordInto(&ConfigureOptions::item212, "--item212")},
      {"--program-result", WordInto(&ConfigureOptions::programResult, "--program-result")},
      {"--script", PathInto(&ConfigureOptions::script)},
      {"--transcript", PathInto(&ConfigureOptions::transcript)},
      {"--record", PathInto(&ConfigureOptions::record)},
      {"--frontend",
       [](ConfigureOptions& o, const std::string& v) -> std::string {
         const FrontEndEntry* frontEnd = FindFrontEnd(v);
         if (!frontEnd) return "--frontend needs " + FrontEndNames() + ", not '" + v + "'";
         o.frontEnd = frontEnd->kind;
         return "";
       }},
      {"--drive",
       [](ConfigureOptions& o, const std::string& v) -> std::string {
         // Repeated --drive options add up in o.drives, and a letter given twice is an error. For
         // the other options in this table a repeat replaces the earlier value.
         return ReadDriveOverride(v, &o.drives) ? "" : DriveOptionError(v);
       }},
      {"--on-handoff",
       [](ConfigureOptions& o, const std::string& v) -> std::string {
         if (v == "stop") o.onHandOff = OnHandOff::Stop;
         else if (v == "resume")
           o.onHandOff = OnHandOff::Resume;
         else
           return "--on-handoff needs stop or resume, not '" + v + "'";
         return "";
       }},
  };
  return options;
}

ParsedCommandLine Error(std::string what) {
  ParsedCommandLine parsed;
  parsed.error = std::move(what);
  return parsed;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return Error("no command given");
  if (arguments[0] == "front-ends") {
    if (arguments.size() > 1) return Error("front-ends takes no arguments");
    ParsedCommandLine parsed;
    parsed.listFrontEnds = true;
    return parsed;
  }
  if (arguments[0] != "configure") return Error("unknown command '" + arguments[0] + "'");

  ConfigureOptions options;
  bool machineGiven = false;
  // Hides the function of the same name from here on, so that errors about configure send the
  // reader to its own help, while the errors above keep the default, kade --help.
  auto Error = [](std::string what) {
    ParsedCommandLine parsed = host::Error(std::move(what));
    parsed.errorHelp = "kade configure --help";
    return parsed;
  };
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // The switches are compared whole and are not in the table, so --json=1 matches nothing and
    // ends as an unknown option.
    if (argument == "--desktop-owner") {
      options.desktopOwner = true;
      continue;
    }
    if (argument == "--json") {
      options.json = true;
      continue;
    }
    if (argument == "--dry-run") {
      options.dryRun = true;
      continue;
    }
    std::string name = argument;
    std::optional<std::string> value;
    // Only an argument that starts with -- is split, so a machine folder named a=b stays in one
    // piece. The split is at the first equals sign: --drive=C=2 gives the name --drive and the
    // value C=2.
    if (auto equals = argument.find('='); argument.rfind("--", 0) == 0 && equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    auto option = ValueOptions().find(name);
    if (option != ValueOptions().end()) {
      if (!value) {
        if (i + 1 >= arguments.size()) return Error(name + " needs a value");
        // The next argument is taken whatever it looks like: --script --json names a script file
        // called --json and does not turn JSON on.
        value = arguments[++i];
      }
      if (std::string problem = option->second(options, *value); !problem.empty()) return Error(problem);
      continue;
    }
    // A lone "-" is not an option and goes on to be taken as the machine.
    if (argument.rfind("-", 0) == 0 && argument.size() > 1) return Error("unknown option '" + argument + "'");
    if (machineGiven) return Error("more than one machine given ('" + argument + "')");
    options.machine = argument;
    machineGiven = true;
  }
  if (!machineGiven) return Error("configure needs a MACHINE directory");

  ParsedCommandLine parsed;
  parsed.configure = std::move(options);
  return parsed;
}

}  // namespace host
