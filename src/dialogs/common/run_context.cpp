#include "dialogs/common/run_context.h"

RunContext& TheRunContext() {
  static RunContext context;
  return context;
}

// The parts of the context by name, for the tests.
RunState& Run() { return TheRunContext().run; }
ConfigModel& Model() { return TheRunContext().model; }
void ClearModel() { Model() = ConfigModel{}; }
RouteRecord& RemovedRoute() { return TheRunContext().removedRoute; }
DriveTable& Drives() { return TheRunContext().drives; }
