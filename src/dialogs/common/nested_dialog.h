// A dialog opened from another one, for an entry or a value that the
// opening dialog takes over only when the user confirmed it.
#pragma once

#include "platform/os2def.h"
#include "platform/pm/pmwin.h"

// Runs dialog templateId of the run's resource module, owned by owner, until
// it ends; true when it ended with OK (DID_OK).
bool RunNestedDialog(HWND owner, PFNWP procedure, ULONG templateId);
