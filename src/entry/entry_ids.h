// Ids of the resource module that the entry, the main dialog and the save
// sequence use: templates, items, strings and help panels. The hubs' ids
// are their families' (dialogs/tcpip/dialog_ids.h, dialogs/netbios/dialog_ids.h).
#pragma once

#include "platform/os2def.h"

namespace entry_ids {

// Templates.
constexpr ULONG kMainDialog = 200;

// Items of the main dialog.
constexpr ULONG kChoiceHandOffA = 210;
constexpr ULONG kChoiceHandOffB = 213;
constexpr ULONG kChoiceTcpip = 215;
constexpr ULONG kChoiceNetbios = 216;
constexpr ULONG kChoiceAddressing = 222;
constexpr ULONG kStatusItem212 = 212;
constexpr ULONG kStatusTcpip = 218;
constexpr ULONG kStatusNetbios = 219;
constexpr ULONG kStatusAddressing = 220;
constexpr ULONG kButtonContinue = 208;
constexpr ULONG kButtonRemove = 120;
constexpr ULONG kButtonOk = 1;
constexpr ULONG kButtonCancel = 2;

// Strings.
constexpr ULONG kStringNotConfigured = 4096;
constexpr ULONG kStringConfigured = 4097;
constexpr ULONG kStringPending = 4098;
constexpr ULONG kCaptionRemoveTcpip = 4073;
constexpr ULONG kCaptionRemoveNetbios = 4074;
constexpr ULONG kCaptionSaveUnconfigured = 4080;
constexpr ULONG kCaptionRemoveAddressing = 4081;
constexpr ULONG kTextRemoveTcpip = 4927;
constexpr ULONG kTextRemoveNetbios = 4928;
constexpr ULONG kTextTcpipUnavailable = 4931;
constexpr ULONG kTextNetbiosUnavailable = 4932;
constexpr ULONG kTextProductWithoutSetup = 4933;
constexpr ULONG kTextFileInconsistent = 4937;
constexpr ULONG kTextSaveUnconfigured = 4947;
constexpr ULONG kTextRemoveAddressing = 4948;
constexpr ULONG kTextConfigFileFailed = 4850;
constexpr ULONG kTextControlStartupFailed = 4860;
constexpr ULONG kTextInterfaceSetupFailed = 4870;
constexpr ULONG kTextLinesLeftOut = 4974;
constexpr ULONG kCaptionLinesLeftOut = 4975;

// Help.
constexpr ULONG kHelpTable = 4960;
constexpr ULONG kMainDialogPanel = 10000;

}  // namespace entry_ids
