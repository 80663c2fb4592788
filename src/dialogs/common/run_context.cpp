#include "dialogs/common/run_context.h"


RunContext& TheRunContext() {
  static RunContext context;
  return context;
}

// The run's objects as the code that is not yet handed its context reaches
// them.
RunState& Run() { return TheRunContext().run; }
ConfigModel& Model() { return TheRunContext().model; }
void ClearModel() { Model() = ConfigModel{}; }
RouteRecord& RemovedRoute() { return TheRunContext().removedRoute; }
DriveTable& Drives() { return TheRunContext().drives; }
