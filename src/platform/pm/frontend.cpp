// Out-of-line members, so that the type information of the front-end
// interface lives in the platform library alone.
#include "platform/pm/frontend.h"

namespace pm {

RunAborted::~RunAborted() = default;
FrontEndLost::~FrontEndLost() = default;
FrontEnd::~FrontEnd() = default;

}  // namespace pm
