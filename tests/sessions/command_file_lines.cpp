#include "sessions/command_file_lines.h"

namespace sessions {

namespace {

// A value from the configuration, and a value followed by its blank.
#define V "[A-Za-z0-9._-]+"
#define VB "(?:" V " )"

// The text as a regular expression that matches exactly it.
std::string Literal(std::string_view text) {
  std::string pattern;
  for (char c : text) {
    if (std::string_view("\\.^$|()[]{}*+?").find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  return pattern;
}

}  // namespace

LineTemplates ControlStartupTemplates(std::string_view productDrive, std::string_view tcpipProductPath) {
  const std::string bin = Literal(std::string(productDrive) + "\\VORN\\BIN\\");
  const std::string product = Literal(std::string(tcpipProductPath) + "\\");
  return {
      std::regex("START  /MIN " + bin + R"(CNTRL\.EXE /P( vorn_os\$)?( vorn_in\$)?( vorn_nb\$)?)"),
      std::regex("INETWAIT"),
      std::regex("CALL " + bin + R"(SETUP\.CMD)"),
      std::regex("CALL " + product + R"(SETUP\.CMD)"),
      std::regex("CALL " + product + R"(TCPSTART\.CMD)"),
      std::regex("QELPADDR " VB "{0,2}(?:b " V " )?a inet"),
      std::regex("QELUADDR " VB "{0,2}(?:broadcast " V " )?(?:submask " V " )?"),
      std::regex("QELPLIST (?:n inet|h inet|s inet|default|) " VB "*"),
      std::regex("DETACH  " + Literal(std::string(productDrive) + "\\ZEKCOM\\PROTOCOL\\NBTCP.EXE")),
  };
}

const LineTemplates& InterfaceSetupTemplates() {
  static const LineTemplates templates = {
      std::regex("route -f"),
      std::regex("arp -f"),
      std::regex("ifconfig lan" VB "{0,3}(?:DOWN )?(?:netmask " V " )?(?:metric " V " )?"
                 "(?:mtu " V " )?(?:trailers  )?(?:-arp  )?(?:-bridge  )?(?:-snap  )?"
                 "(?:-allrs  )?(?:broadcast " V " )?(?:802\\.3  )?(?:-icmpred  )?(?:canonical  )?"),
      std::regex("route (?:add|delete) " VB "{0,3}(?:" V ")?"),
      std::regex("route delete " V " " VB "?(?:" V ")? (?:" V ")?"),
  };
  return templates;
}

#undef V
#undef VB

// CR LF between lines, the last line (when the text does not end with CR LF
// before the Ctrl-Z) without one. An empty line may only close the file.
std::string CommandFileProblem(const std::string& text, const LineTemplates& templates) {
  if (text.empty() || text.back() != '\x1A') return "the text does not end with Ctrl-Z";
  std::string_view body(text.data(), text.size() - 1);
  if (body.find('\x1A') != std::string_view::npos) return "a Ctrl-Z before the end";
  while (!body.empty()) {
    std::size_t end = body.find("\r\n");
    std::string_view line = body.substr(0, end);
    if (line.find_first_of("\r\n") != std::string_view::npos) return "a lone CR or LF in \"" + std::string(line) + "\"";
    // SETUP.CMD without a removed route ends in an empty line.
    bool matched = line.empty() && body.size() == 2;
    for (const std::regex& pattern : templates)
      matched = matched || std::regex_match(line.begin(), line.end(), pattern);
    if (!matched) return "line matches no template: \"" + std::string(line) + "\"";
    if (end == std::string_view::npos) break;
    body.remove_prefix(end + 2);
  }
  return {};
}

}  // namespace sessions
