// The edit copies of the two NetBIOS tables: the address table dialog and
// the protocol list dialog fill them when they open and undo their changes
// from them on Cancel; the address hub saves and restores them with its
// snapshot. None of this reaches the configuration file.
#pragma once

#include "config/model.h"

AddressTable& AddressEditCopy();
ProtocolListTable& ProtocolListEditCopy();
