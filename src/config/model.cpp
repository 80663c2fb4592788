#include "config/model.h"

#include "config/route_record.h"

bool FirstInterfaceConfigured(const ConfigModel& model) {
  const InterfaceEntry& first = model.Interfaces.Entries[0];
  return first.InUse == 1 && !first.Interface.empty();
}

bool FirstRouteConfigured(const ConfigModel& model) {
  const RouteEntry& first = model.Routes.Entries[0];
  return first.InUse == 1 && !first.Type.empty();
}

// Recomputes both table flags on each call but only reads ResolverPresent, which has to be set
// beforehand.
bool UpdateTcpipConfiguredFlags(ConfigModel& model) {
  model.InterfacesConfigured = FirstInterfaceConfigured(model) ? 1 : 0;
  model.RoutesConfigured = FirstRouteConfigured(model) ? 1 : 0;
  return model.InterfacesConfigured == 1 || model.RoutesConfigured == 1 || model.ResolverPresent == 1;
}
