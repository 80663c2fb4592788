/*
 * Builds the text of SETUP.CMD from the interface and route tables. Line order matters when the
 * file runs: "route -f" empties the routing table before routes are added, interfaces are
 * configured before the routes that go through them, and the deletion of the removed route comes
 * last. Each line is built as one CommandLine, which the builder adds or counts as left out.
 */
#include "startup/interface_setup_text.h"

#include <algorithm>

namespace {

void PutOptional(CommandLine& line, std::string_view value) {
  if (!value.empty()) line.Value(value).Put(" ");
}

// "word value " when the value is not empty.
void PutOption(CommandLine& line, std::string_view word, std::string_view value) {
  if (!value.empty()) line.Put(word).Value(value).Put(" ");
}

// A switch word keeps its own blank and gets a separator.
void PutSwitch(CommandLine& line, Flag flag, std::string_view word) {
  if (flag != 0) line.Put(word).Put(" ");
}

CommandLine InterfaceLine(const InterfaceEntry& entry) {
  CommandLine line;
  // No blank after "lan": the interface value completes the name, so "0" with a metric of "1" and
  // Enable 1 gives "ifconfig lan0 metric 1 ".
  line.Put("ifconfig lan");
  PutOptional(line, entry.Interface.view());
  PutOptional(line, entry.Address.view());
  PutOptional(line, entry.Dest.view());
  if (entry.Enable != 1) line.Put("DOWN ");
  PutOption(line, "netmask ", entry.Netmask.view());
  PutOption(line, "metric ", entry.Metric.view());
  PutOption(line, "mtu ", entry.Mtu.view());
  PutSwitch(line, entry.Trailers, "trailers ");
  PutSwitch(line, entry.Arp, "-arp ");
  PutSwitch(line, entry.Bridge, "-bridge ");
  PutSwitch(line, entry.Snap, "-snap ");
  PutSwitch(line, entry.Allrs, "-allrs ");
  PutOption(line, "broadcast ", entry.Brdcast.view());
  PutSwitch(line, entry.Ieee8023, "802.3 ");
  PutSwitch(line, entry.Icmpred, "-icmpred ");
  PutSwitch(line, entry.Canonical, "canonical ");
  return line;
}

CommandLine RouteLine(const RouteEntry& entry) {
  CommandLine line;
  line.Put("route ").Put(entry.Action != 0 ? "add " : "delete ");
  PutOptional(line, entry.Type.view());
  PutOptional(line, entry.Dest.view());
  PutOptional(line, entry.Router.view());
  line.Value(entry.Metric.view());
  return line;
}

CommandLine RemovedRouteLine(const RouteRecord& route) {
  CommandLine line;
  line.Put("route delete ").Value(route.Type.view()).Put(" ");
  PutOptional(line, route.Dest.view());
  line.Value(route.Router.view()).Put(" ").Value(route.Metric.view());
  return line;
}

}  // namespace

CommandFileText BuildInterfaceSetupText(const ConfigModel& model, const RouteRecord& removedRoute) {
  CommandFileText file;
  file.AddLine(CommandLine().Put("route -f"));
  file.AddLine(CommandLine().Put("arp -f"));

  // A count above kTableSlots is cut to it, so the loop cannot run past the table.
  int interfaces = std::min<int>(model.InterfaceCount, kTableSlots);
  for (int i = 0; i < interfaces; ++i) file.AddLine(InterfaceLine(model.Interfaces.Entries[i]));

  int routes = std::min<int>(model.RouteCount, kTableSlots);
  for (int i = 0; i < routes; ++i) file.AddLine(RouteLine(model.Routes.Entries[i]));

  // The removed route's line is the last one and has no line end of its own.
  if (!removedRoute.Type.empty()) file.AddText(RemovedRouteLine(removedRoute));

  // Ends the removed route's line. When there is none, the line before already has its CR LF, and
  // the file ends with an empty line before the Ctrl-Z.
  file.Finish("\r\n");
  return file;
}
