// What the TCP/IP dialogs keep in the run's context between their messages.
#pragma once

#include "config/model.h"
#include "config/route_record.h"

// The interface dialog's pending edit, kept across openings of the dialog
// as the model is.
struct InterfaceEditState {
  static constexpr int kNone = -1;
  int editedAdapter = kNone;
  Flag active = 0;
  int foundSlot = kNone;
};

struct TcpipDialogState {
  InterfaceEditState interfaceEdit;
  // The removed route as it was when the route dialog opened: Cancel puts it
  // back, so that a route deleted and then kept by Cancel is not deleted at
  // start-up.
  RouteRecord removedAtRouteOpen;
};
