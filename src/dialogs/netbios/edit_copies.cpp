/*
 * Holds both edit copies as static objects that start out empty.
 */
#include "dialogs/netbios/edit_copies.h"

AddressTable& AddressEditCopy() {
  static AddressTable copy{};
  return copy;
}

ProtocolListTable& ProtocolListEditCopy() {
  static ProtocolListTable copy{};
  return copy;
}
