// The objects of a configuration run that outlive a call of the entry: the
// run state, the model, the route the user last removed, the drive table,
// the NetBIOS edit copies, and what the dialogs keep between their messages.
// They live in one context in static storage, which only the entry names
// (entry/cnfgvorn.cpp) and which is handed down from there; every dialog
// gets it through its creation parameter and keeps it in its window words
// (dialogs/common/dialog_context.h).
#pragma once

#include "config/model.h"
#include "config/route_record.h"
#include "dialogs/netbios/netbios_dialog_state.h"
#include "dialogs/tcpip/tcpip_dialog_state.h"
#include "run/environment.h"
#include "run/run_state.h"

// The edit copies of the two NetBIOS tables: the address table dialog and
// the protocol list dialog fill them when they open and undo their changes
// from them on Cancel; the address hub saves and restores them with its
// snapshot. None of this reaches the configuration file.
struct NetbiosEditCopies {
  AddressTable addresses;
  ProtocolListTable protocolList;
};

struct RunContext {
  RunState run{};
  ConfigModel model{};
  RouteRecord removedRoute{};
  DriveTable drives{};
  NetbiosEditCopies editCopies{};
  TcpipDialogState tcpip{};
  NetbiosDialogState netbios{};
};
