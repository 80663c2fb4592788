// The ids of the resource module's dialogs and controls that `apply` acts
// on, as a script names them (README "Scripts").
#pragma once

#include "platform/os2def.h"

namespace host::settings::ids {

// Main dialog and its choices.
constexpr ULONG kMain = 200, kChoiceTcpip = 215, kChoiceNetbios = 216, kChoiceAddressing = 222;
constexpr ULONG kContinue = 208, kRemove = 120, kOk = 1, kCancel = 2;

// TCP/IP hub.
constexpr ULONG kTcpipHub = 300, kHubInterfaces = 305, kHubRoutes = 302, kHubNames = 304, kHubOpen = 1, kHubClose = 303;

// Interface dialog.
constexpr ULONG kInterfaces = 100, kAdapterList = 128, kActivate = 111, kDeactivate = 129, kSet = 130;
constexpr ULONG kAddress = 101, kNetmask = 103, kBroadcast = 104, kDestination = 105, kMtu = 133, kMetric = 132;
constexpr ULONG kBridge = 112, kSnap = 113, kTrailers = 114, kIeee8023 = 115, kIcmpRedirects = 116, kCanonical = 117,
                kArp = 118, kAllRoutes = 110;

// Route dialog and its entry dialogs (add 1300, change 1400).
constexpr ULONG kRoutes = 700, kRouteList = 711, kRouteAdd = 707, kRouteAddAfter = 708, kRouteChange = 710,
                kRouteDelete = 709;
constexpr ULONG kRouteAddEntry = 1300, kAddType = 712, kAddDestination = 714, kAddRouter = 1302, kAddMetric = 1311;
constexpr ULONG kRouteChangeEntry = 1400, kChangeRouter = 1404, kChangeMetric = 1402;

// Name resolution and its name server dialog.
constexpr ULONG kNames = 6100, kHostName = 6103, kDomain = 6104, kServerList = 6107, kServerAdd = 6108,
                kServerAddAfter = 6109, kServerDelete = 6111;
constexpr ULONG kNameServer = 7200, kServerAddress = 7201;

// NetBIOS address hub, address table and address entry.
constexpr ULONG kNetbiosHub = 1100, kHubAddressTable = 1102, kHubProtocolList = 1103, kNetbiosHubOk = 303;
constexpr ULONG kAddressTable = 1500, kTableList = 1502, kTableAdd = 1505, kTableChange = 1507, kTableDelete = 1508,
                kTableOk = 1517;
constexpr ULONG kAddressEntry = 800, kNameNumber = 807, kNetbiosName = 406, kBroadcastName = 404, kIpAddress = 902,
                kIpBroadcast = 903, kSubnetMask = 812, kComment = 817;

// Protocol list (same buttons as the address table), list entry, protocol address.
constexpr ULONG kProtocolList = 1600;
constexpr ULONG kListEntry = 600, kTypeDefault = 603, kTypeNetwork = 604, kTypeHost = 605, kTypeSubnet = 606,
                kUserAddress = 608, kProtocolLines = 613, kProtocolAdd = 4509, kProtocolDelete = 614;
constexpr ULONG kProtocolAddress = 1000, kFamily = 1009, kFamilyAddress = 1010;

// Message texts: the confirmations apply answers, and its own boxes.
constexpr ULONG kInterfaceStored = 4880;
constexpr ULONG kDeleteLine = 4888, kDeleteServer = 4943, kRemoveTcpip = 4927, kRemoveNetbios = 4928,
                kRemoveAddressing = 4948, kCancelEdits = 4923;
constexpr ULONG kSaveUnconfigured = 4947;

}  // namespace host::settings::ids
