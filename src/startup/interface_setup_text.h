// The text of the interface set-up command file SETUP.CMD: route, arp and
// ifconfig commands built from the interface and route tables, and the
// deletion of the route the user last removed.
#pragma once

#include "config/model.h"
#include "config/route_record.h"
#include "startup/command_text.h"

CommandFileText BuildInterfaceSetupText(const ConfigModel& model, const RouteRecord& removedRoute);
