// What a document asks for that a machine does not hold: one difference a
// key, in the words of the document. Empty when the document already holds,
// so that apply starts no save.
#pragma once

#include <string>
#include <vector>

#include "host/settings/settings.h"

namespace host::settings {

struct SettingChange {
  std::string key;      // "names.domain", "interfaces[adapter 0].address", "routes[net 10.2.0.0]"
  std::string current;  // as the document writes it; "(none)" when the machine has none
  std::string desired;  // "(absent)" for an entry to remove
};

std::vector<SettingChange> ChangesFor(const Settings& desired, const Settings& current);

// What the changes ask of the dialogs.
struct ChangeAreas {
  bool interfaces = false, routes = false, names = false;
  bool tcpipSwitch = false, netbiosSwitch = false, addressingSwitch = false;
  bool addresses = false, protocolList = false;
  bool localSockets = false;
  bool Any() const {
    return interfaces || routes || names || tcpipSwitch || netbiosSwitch || addressingSwitch || addresses ||
           protocolList || localSockets;
  }
  // Anything the main dialog's save writes; names are written when their dialog closes.
  bool NeedsSave() const {
    return interfaces || routes || tcpipSwitch || netbiosSwitch || addressingSwitch || addresses || protocolList ||
           localSockets;
  }
};
ChangeAreas AreasOf(const std::vector<SettingChange>& changes);

}  // namespace host::settings
