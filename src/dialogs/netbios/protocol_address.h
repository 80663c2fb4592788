// The protocol address dialog (template 1000): one protocol address of a
// protocol list entry, a family ("nb" or "inet") and an address. The add
// variant starts with "nb" and no address; the change variant starts with
// the current protocol address. On OK (result 1) both leave the new family
// and address in the current protocol address.
#pragma once

#include <string_view>

#include "config/model.h"
#include "platform/pm/pmwin.h"

// Results of the known-name check.
constexpr USHORT kKnownName = 0;
constexpr USHORT kUnknownName = 100;

// An "nb" address must be, exactly, the protocol address of an entry in use
// of the address table.
USHORT KnownNameCheck(const AddressTable& table, std::string_view addr);

MRESULT ProtocolAddressAddProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
MRESULT ProtocolAddressChangeProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
