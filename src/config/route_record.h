// A route as the route dialogs edit it, and the route the user last deleted,
// which the interface set-up file deletes at start-up.
#pragma once

#include "platform/nls/bounded_text.h"

struct RouteRecord {
  BoundedText<10> Type;  // "default", "net", "subnet" or "host"; empty = none
  BoundedText<20> Dest;
  BoundedText<20> Router;
  BoundedText<3> Metric;
};
