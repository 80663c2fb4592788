// What the NetBIOS dialogs keep in the run's context between their messages.
#pragma once

#include "config/model.h"

// What the hub's Cancel puts back: the NetBIOS block of the model and both
// edit copies as they were when the hub opened.
struct AddressHubSnapshot {
  NetbiosPart Netbios;
  AddressTable AddressCopy;
  ProtocolListTable ListCopy;
};

struct NetbiosDialogState {
  AddressHubSnapshot hubSnapshot;
  // The protocol list as it was when the address table dialog opened. While
  // that dialog is open only the address entry dialog changes the list, and
  // only the addresses of its elements (a changed protocol address is
  // carried over), so Cancel sets those addresses back from here.
  ProtocolListTable referencesAtAddressTableOpen;
};
