// Template, item, panel and string ids of the NetBIOS address dialogs that
// more than one of them uses (with those of both families).
#pragma once

#include "dialogs/common/dialog_ids.h"
#include "platform/os2def.h"

// Templates.
constexpr ULONG kListEntryDialog = 600;
// One template serves both adding and changing; the procedure given with it decides which.
constexpr ULONG kAddressEntryDialog = 800;
constexpr ULONG kProtocolAddressDialog = 1000;
constexpr ULONG kAddressHubDialog = 1100;
constexpr ULONG kAddressTableDialog = 1500;
constexpr ULONG kProtocolListDialog = 1600;

// Help panels.
constexpr ULONG kAddressHubPanel = 10002;
constexpr ULONG kAddressTablePanel = 10003;
constexpr ULONG kAddressEntryPanel = 10004;
constexpr ULONG kProtocolListPanel = 10005;
constexpr ULONG kListEntryPanel = 10006;
// The protocol address dialog has a help panel for each variant, although both run from template
// 1000.
constexpr ULONG kProtocolAddressAddPanel = 10055;
constexpr ULONG kProtocolAddressChangePanel = 10071;

// Items of the two table dialogs (1500, 1600).
constexpr ULONG kTableList = 1502;
// Both table templates must number these items alike, as one set of constants serves the two
// dialogs.
constexpr ULONG kTableAdd = 1505;
constexpr ULONG kTableChange = 1507;
constexpr ULONG kTableDelete = 1508;
// Differs from the system's DID_OK, which is 1, so a test for that value does not match this
// button; the same holds for kTableCancel and DID_CANCEL.
constexpr ULONG kTableOk = 1517;
constexpr ULONG kTableCancel = 1518;

// Captions.
constexpr ULONG kCaptionDiscard = 4000;
constexpr ULONG kCaptionAddressTable = 4060;
constexpr ULONG kCaptionDeleteProtocolAddress = 4071;
constexpr ULONG kCaptionDeleteAddress = 4075;
constexpr ULONG kCaptionDeleteListEntry = 4076;
constexpr ULONG kCaptionProtocolListMissing = 4079;

// Texts.
constexpr ULONG kMsgFamilyUnknown = 4891;
constexpr ULONG kMsgFamilyEmpty = 4896;
constexpr ULONG kMsgNameNumberRange = 4903;
// Also shown for a user address of more than 19 characters, so a new wording affects both cases.
constexpr ULONG kMsgUaddrEmpty = 4911;
constexpr ULONG kMsgDiscardChanges = 4923;
constexpr ULONG kMsgNoProtocolAddress = 4924;
constexpr ULONG kMsgSecondDefault = 4938;
constexpr ULONG kMsgUnknownName = 4939;
constexpr ULONG kMsgAddressReferenced = 4940;
constexpr ULONG kMsgDuplicatePaddr = 4945;
constexpr ULONG kMsgNoProtocolList = 4946;
constexpr ULONG kMsgAddressTableFull = 4972;
constexpr ULONG kMsgProtocolListFull = 4973;
