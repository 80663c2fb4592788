// For any configuration file the reader accepts, every line of the command
// files written from it (QELSTART.CMD, SETUP.CMD) is one of the lines the
// writers are meant to produce: the module's own words with values of
// letters, digits, '.', '-' and '_' only in their places. A value that
// could add a command of its own must make its line go, never pass.
#include <cstdint>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_file.h"
#include "config/model.h"
#include "config/route_record.h"
#include "fuzz_input.h"
#include "startup/control_startup_text.h"
#include "startup/interface_setup_text.h"

namespace {

// A value from the configuration, and a value followed by its blank.
#define V "[A-Za-z0-9._-]+"
#define VB "(?:" V " )"

const std::vector<std::regex>& ControlTemplates() {
  static const std::vector<std::regex> templates = {
      std::regex(R"(START  /MIN C:\\VORN\\BIN\\CNTRL\.EXE /P( vorn_os\$)?( vorn_in\$)?( vorn_nb\$)?)"),
      std::regex("INETWAIT"),
      std::regex(R"(CALL C:\\VORN\\BIN\\SETUP\.CMD)"),
      std::regex(R"(CALL D:\\TCPIP\\BIN\\SETUP\.CMD)"),
      std::regex(R"(CALL D:\\TCPIP\\BIN\\TCPSTART\.CMD)"),
      std::regex("QELPADDR " VB "{0,2}(?:b " V " )?a inet"),
      std::regex("QELUADDR " VB "{0,2}(?:broadcast " V " )?(?:submask " V " )?"),
      std::regex("QELPLIST (?:n inet|h inet|s inet|default|) " VB "*"),
      std::regex(R"(DETACH  C:\\ZEKCOM\\PROTOCOL\\NBTCP\.EXE)"),
  };
  return templates;
}

const std::vector<std::regex>& SetupTemplates() {
  static const std::vector<std::regex> templates = {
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

// Splits a command file into its lines: CR LF between lines, the last line
// (when the text does not end with CR LF before the Ctrl-Z) without one.
// An empty line may only close the file.
void CheckLines(const std::string& text, const std::vector<std::regex>& templates) {
  FUZZ_CHECK(!text.empty() && text.back() == '\x1A');
  std::string_view body(text.data(), text.size() - 1);
  FUZZ_CHECK(body.find('\x1A') == std::string_view::npos);
  while (!body.empty()) {
    std::size_t end = body.find("\r\n");
    std::string_view line = body.substr(0, end);
    FUZZ_CHECK(line.find_first_of("\r\n") == std::string_view::npos);
    // SETUP.CMD without a removed route ends in an empty line.
    bool matched = line.empty() && body.size() == 2;
    for (const std::regex& pattern : templates)
      matched = matched || std::regex_match(line.begin(), line.end(), pattern);
    if (!matched) fuzzing::Violation(std::string("line matches no template: " + std::string(line)).c_str());
    if (end == std::string_view::npos) break;
    body.remove_prefix(end + 2);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Input input(data, size);
  std::uint8_t choices = input.Byte();
  RouteRecord removed;
  removed.Type.assign(input.Piece(12));
  removed.Dest.assign(input.Piece(24));
  removed.Router.assign(input.Piece(24));
  removed.Metric.assign(input.Piece(6));
  std::string_view text = input.Rest();

  ClearModel();
  if (ParseConfigText(text, Model()) != 0) return 0;
  const ConfigModel& model = Model();

  ControlStartupValues values;
  values.productDrive = "C:";
  values.startFileMode = choices % 3;
  values.tcpipProductDrive = "D:";
  values.tcpipProductDir = "\\TCPIP\\BIN";
  values.tcpipSetupPresent = (choices >> 2) & 1;
  values.localStartFlag = (choices >> 3) & 1;
  values.protocolIni.namesZeklxcfg = ((choices >> 4) & 1) != 0;
  values.protocolIni.namesTcpbeui = ((choices >> 5) & 1) != 0;
  if (ControlStartupWanted(model))
    CheckLines(BuildControlStartupText(model, values).text, ControlTemplates());
  CheckLines(BuildInterfaceSetupText(model, removed).text, SetupTemplates());
  return 0;
}
