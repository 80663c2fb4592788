#include "config/model.h"

#include "config/route_record.h"

ConfigModel& Model() {
  static ConfigModel model{};
  return model;
}

void ClearModel() { Model() = ConfigModel{}; }

void ClearNetbiosPart() { Model().Netbios = NetbiosPart{}; }

RouteRecord& RemovedRoute() {
  static RouteRecord removed{};
  return removed;
}
