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
  if (text.empty() || error != std::errc() || stop != end || value > 0xFFFF) return std::nullopt;
  return static_cast<USHORT>(value);
}

std::optional<USHORT> ParseMode(const std::string& text) {
  if (text == "normal") return 0;
  if (text == "batch") return 1;
  if (text == "resume") return 2;
  return ParseWord(text);
}

using ValueSetter = std::function<std::string(ConfigureOptions&, const std::string&)>;

ValueSetter WordInto(USHORT ConfigureOptions::*field, const std::string& option) {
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
  static const std::map<std::string, ValueSetter> options = {
      {"--install-dir", [](ConfigureOptions& o, const std::string& v) { o.installDir = v; return std::string(); }},
      {"--product-dir", [](ConfigureOptions& o, const std::string& v) { o.productDir = v; return std::string(); }},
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
      {"--on-handoff",
       [](ConfigureOptions& o, const std::string& v) -> std::string {
         if (v == "stop") o.onHandOff = OnHandOff::Stop;
         else if (v == "resume") o.onHandOff = OnHandOff::Resume;
         else return "--on-handoff needs stop or resume, not '" + v + "'";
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
  if (arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help") {
    ParsedCommandLine parsed;
    parsed.help = true;
    return parsed;
  }
  if (arguments[0] == "front-ends") {
    if (arguments.size() > 1) return Error("front-ends takes no arguments");
    ParsedCommandLine parsed;
    parsed.listFrontEnds = true;
    return parsed;
  }
  if (arguments[0] != "configure") return Error("unknown command '" + arguments[0] + "'");

  ConfigureOptions options;
  bool machineGiven = false;
  auto Error = [](std::string what) {
    ParsedCommandLine parsed = host::Error(std::move(what));
    parsed.errorHelp = "kade configure --help";
    return parsed;
  };
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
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
    if (argument == "--help" || argument == "-h") {
      ParsedCommandLine parsed;
      parsed.configureHelp = true;
      return parsed;
    }
    std::string name = argument;
    std::optional<std::string> value;
    if (auto equals = argument.find('='); argument.rfind("--", 0) == 0 && equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    auto option = ValueOptions().find(name);
    if (option != ValueOptions().end()) {
      if (!value) {
        if (i + 1 >= arguments.size()) return Error(name + " needs a value");
        value = arguments[++i];
      }
      if (std::string problem = option->second(options, *value); !problem.empty()) return Error(problem);
      continue;
    }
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

std::string UsageText() {
  return "usage: kade configure MACHINE [--install-dir 'C:\\KADE'] [--product-dir 'C:\\VORN']\n"
         "                      [--mode normal|resume|batch|N]\n"
         "                      [--netbios N] [--tcpip N] [--tcpip-expected N] [--item212 N]\n"
         "                      [--desktop-owner] [--script FILE] [--transcript FILE]\n"
         "                      [--record FILE] [--on-handoff stop|resume] [--json]\n"
         "                      [--frontend script|terminal|desktop]\n"
         "                      [--dry-run [--program-result N]]\n"
         "       kade history MACHINE [--patch] [--json]\n"
         "       kade undo MACHINE [N] [--force] [--dry-run] [--json]\n"
         "       kade resources install MACHINE [--install-dir 'C:\\KADE']\n"
         "       kade front-ends\n"
         "\n"
         "Runs the configuration module on MACHINE (a directory with machine.toml and one\n"
         "folder per drive) and prints 'result=N touched=M' for each call, after\n"
         "'handoff=4102' or 'handoff=4144' when the module handed control back.\n"
         "Exit status: 0 calls made, 1 module not loadable, 2 bad usage or machine,\n"
         "3 script did not match what the dialogs did.\n"
         "With --dry-run the run goes as usual but nothing is written: kade prints a\n"
         "unified diff of every file it would create, change or delete, and names each\n"
         "program it did not start; such a program is taken to have ended with exit\n"
         "code N of --program-result (default 0, success).\n"
         "--json prints one JSON object instead of the lines: the calls, the message\n"
         "boxes shown, the files changed with their sizes and SHA-256 before and after,\n"
         "and kade's own error (the README lists its fields).\n"
         "Front end: --frontend chooses; without it, script with --script, terminal\n"
         "on a terminal, desktop (windows) where DISPLAY or WAYLAND_DISPLAY is set.\n"
         "Every save is kept in MACHINE/.kade/history (a git repository; the newest 100,\n"
         "or history-limit in machine.toml). 'kade history' lists them, newest first,\n"
         "--patch with their diffs. 'kade undo' puts back the files of save N (default:\n"
         "the newest) as they were before it, as a save of its own; it refuses, exit 1,\n"
         "where another program changed one of them since, unless --force.\n"
         "'kade resources install' copies kade's resource module and help library into\n"
         "the machine's install directory (DLL\\FENUMRES.DLL and KADEHELP.HLP).\n"
         "'kade front-ends' lists the front ends this kade has: script, and terminal\n"
         "and desktop when their modules are installed.\n"
         "'kade configure --help' explains every option and the numbers kade prints.\n";
}

}  // namespace host
