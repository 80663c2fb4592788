// For any configuration file the reader accepts, every line of the command
// files written from it (QELSTART.CMD, SETUP.CMD) is one of the lines the
// writers are meant to produce: the module's own words with values of
// letters, digits, '.', '-' and '_' only in their places. A value that
// could add a command of its own must make its line go, never pass.
#include <cstdint>
#include <string>

#include "config/config_file.h"
#include "config/model.h"
#include "config/route_record.h"
#include "fuzz_input.h"
#include "sessions/command_file_lines.h"
#include "startup/control_startup_text.h"
#include "startup/interface_setup_text.h"

namespace {

void CheckLines(const std::string& text, const sessions::LineTemplates& templates) {
  std::string problem = sessions::CommandFileProblem(text, templates);
  if (!problem.empty()) fuzzing::Violation(problem.c_str());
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

  ConfigModel model{};
  if (ParseConfigText(text, model) != 0) return 0;

  ControlStartupValues values;
  values.productDrive = "C:";
  values.startFileMode = choices % 3;
  values.tcpipProductDrive = "D:";
  values.tcpipProductDir = "\\TCPIP\\BIN";
  values.tcpipSetupPresent = (choices >> 2) & 1;
  values.localStartFlag = (choices >> 3) & 1;
  values.protocolIni.namesZeklxcfg = ((choices >> 4) & 1) != 0;
  values.protocolIni.namesTcpbeui = ((choices >> 5) & 1) != 0;
  static const sessions::LineTemplates control = sessions::ControlStartupTemplates("C:", "D:\\TCPIP\\BIN");
  if (ControlStartupWanted(model)) CheckLines(BuildControlStartupText(model, values).text, control);
  CheckLines(BuildInterfaceSetupText(model, removed).text, sessions::InterfaceSetupTemplates());
  return 0;
}
