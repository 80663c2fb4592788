// Operations on the address table and on the protocol-list references to
// its protocol addresses, as the address dialogs apply them.
#pragma once

#include <string_view>

#include "config/model.h"

// Entries in use: the leading run of slots whose InUse is 1.
int CountAddressEntries(const AddressTable& table);

// Whether an entry in use has exactly this protocol address.
bool PaddrInUse(const AddressTable& table, std::string_view paddr);

// Whether an element of a protocol-list entry in use names addr exactly.
bool ProtocolListReferences(const ProtocolListTable& list, std::string_view addr);

// Every element of the entries in use that names from is set to name to.
void ReplaceProtocolListReferences(ProtocolListTable& list, std::string_view from, std::string_view to);

// Sets the addresses of the elements of every entry in use back to those of
// saved, the same table as it was before the references were changed.
void RestoreProtocolListReferences(ProtocolListTable& list, const ProtocolListTable& saved);

// Takes the entry out of the table; later entries move up one slot with
// their addresses and comments, while Agn and Aaf stay with their slots.
void RemoveAddressEntry(AddressTable& table, int slot);

// The edit copy of the table in use, as the address table dialog takes it
// when it opens.
void FillAddressEditCopy(AddressTable& copy, const AddressTable& table);

// The table rebuilt from its edit copy: every slot emptied, then the copy's
// entries put back, each with Agn 1 and Aaf "inet".
void RebuildAddressTable(AddressTable& table, const AddressTable& copy);
