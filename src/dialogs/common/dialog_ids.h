// Ids that both families of dialogs use: the strings of the messages every
// table dialog gives, and the button that ends a hub.
#pragma once

#include "platform/os2def.h"

// Captions.
constexpr ULONG kCaptionEditEntry = 4040;

// Texts.
constexpr ULONG kMsgNoSelection = 4887;
constexpr ULONG kMsgDeleteLine = 4888;
constexpr ULONG kMsgFieldEmpty = 4897;

// The button that ends a hub (OK of the address hub, Close of the TCP/IP
// hub); the hub ends with it as its result.
constexpr ULONG kHubDone = 303;
