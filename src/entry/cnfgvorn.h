// The module's one export: a configuration run for the host configuration
// program.
#pragma once

#include "abi/module_interface.h"

// Its arguments, modes and results are the interface's (abi/module_interface.h).
// Interactive runs store whether settings were touched through settingsTouched.
extern "C" __attribute__((visibility("default"))) module_abi::ConfigurationEntry CNFGVORN;
