// Template, panel and string ids of the TCP/IP dialogs that more than one of
// them (or the main dialog and the tests) uses; those of both families are
// in dialogs/common/dialog_ids.h.
#pragma once

#include "dialogs/common/dialog_ids.h"
#include "platform/os2def.h"

// Templates.
constexpr ULONG kTcpipHubDialogId = 300;
constexpr ULONG kInterfaceDialogId = 100;
constexpr ULONG kRouteDialogId = 700;
constexpr ULONG kRouteAddDialogId = 1300;
constexpr ULONG kRouteChangeDialogId = 1400;
constexpr ULONG kNameResolutionDialogId = 6100;
constexpr ULONG kNameServerDialogId = 7200;

// Help panels.
constexpr ULONG kInterfacePanel = 10010;
constexpr ULONG kRoutePanel = 10020;
constexpr ULONG kRouteAddPanel = 10022;
constexpr ULONG kRouteChangePanel = 10024;
constexpr ULONG kNamesPanel = 10040;
constexpr ULONG kServerPanel = 10041;
constexpr ULONG kTcpipHubPanel = 10060;

// Texts.
constexpr ULONG kMsgBadMetric = 4902;
// The name resolution dialog was confirmed with a domain or name servers,
// but the resolver file could not be loaded, so they are not written.
constexpr ULONG kMsgResolverNotWritten = 4976;

// Field limits of the address fields of the interface and route entries.
constexpr USHORT kAddressLimit = 19;
