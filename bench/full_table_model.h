// The configurations the benchmarks measure.
//
// Full-table model: every table of the model (interfaces, routes, address
// entries, protocol-list entries) with its first `slots` slots in use and
// every field filled, with values short enough that the configuration file
// of all 15 slots stays within the 3,071 bytes the writer accepts (a longer
// text would not be read back whole, so the writer refuses it). Each
// protocol-list entry has one list element: 15 entries of 15 elements would
// take some 7 KB on their own.
//
// Capacity model: every table at 15 slots, every protocol list at 15
// elements and every text field at its capacity. Its configuration file text
// is far beyond 3,071 bytes (the writer refuses to store it), but the command
// file writers have no such limit: it is their largest input.
#pragma once

#include <string>

#include "config/model.h"
#include "config/route_record.h"
#include "startup/control_startup_text.h"

namespace bench {

ConfigModel FullTableModel(int slots = kTableSlots);
ConfigModel CapacityModel();

// A removed route for the interface set-up file, and the values of a save
// on a machine without a TCP/IP product (our own SETUP.CMD is called).
RouteRecord RemovedRouteOf(const ConfigModel& model);
ControlStartupValues SaveValues();

}  // namespace bench
