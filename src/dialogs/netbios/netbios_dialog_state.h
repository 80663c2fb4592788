// What the NetBIOS dialogs keep in the run's context between their messages
// and hand each other.
#pragma once

#include "config/model.h"
#include "platform/nls/bounded_text.h"

// What the address table dialog and the address entry dialog hand each
// other: the slot to edit, and after OK the stored protocol address and
// comment for the entry's line.
struct AddressEditRecord {
  USHORT Slot;
  BoundedText<20> Paddr;
  BoundedText<64> Comments;
};

// What the protocol list dialog and the list entry dialog hand each other:
// the slot to edit, and after OK the stored entry's type word and Uaddr for
// its line.
struct EntrySummary {
  USHORT Slot;
  BoundedText<20> TypeWord;
  BoundedText<20> Uaddr;
};

// What the hub's Cancel puts back: the NetBIOS block of the model and both
// edit copies as they were when the hub opened.
struct AddressHubSnapshot {
  NetbiosPart Netbios;
  AddressTable AddressCopy;
  ProtocolListTable ListCopy;
};

struct NetbiosDialogState {
  AddressHubSnapshot hubSnapshot;
  AddressEditRecord addressEdit;
  // The protocol list as it was when the address table dialog opened. While
  // that dialog is open only the address entry dialog changes the list, and
  // only the addresses of its elements (a changed protocol address is
  // carried over), so Cancel sets those addresses back from here.
  ProtocolListTable referencesAtAddressTableOpen;
  EntrySummary summary;
};
