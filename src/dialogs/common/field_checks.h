// The checks that every dialog runs on typed text before it stores it:
// NetBIOS names and IP addresses in dotted-decimal form. Each check either
// passes (0) or shows its error box and returns kCheckRejected; the
// classification functions say which message a text earns without showing
// anything (0 when the text is valid).
#pragma once

#include <cstddef>
#include <string_view>

#include "dialogs/common/decimal_text.h"
#include "platform/os2def.h"

// What a check returns after it has shown its error box.
constexpr USHORT kCheckRejected = 10;

// Message ids of the checks.
constexpr ULONG kMsgNameTooLong = 4893;        // more than 16 characters
constexpr ULONG kMsgNameLeadingDot = 4919;     // begins with "."
constexpr ULONG kMsgNameLeadingStar = 4892;    // begins with "*"
constexpr ULONG kMsgNameDoubleDot = 4920;      // two dots in a row
constexpr ULONG kMsgNameBadChar = 4935;        // not a letter or digit
constexpr ULONG kMsgDottedLeadingDot = 4917;   // begins with "."
constexpr ULONG kMsgDottedDoubleDot = 4915;    // two dots in a row
constexpr ULONG kMsgDottedNoDot = 4922;        // no dot before the last character
constexpr ULONG kMsgDottedTrailingDot = 4918;  // ends with "."
constexpr ULONG kMsgPartNotDigits = 4908;      // a part holds a non-digit
constexpr ULONG kMsgPartTooLarge = 4894;       // a part is greater than 255
constexpr ULONG kMsgPartCount = 4895;          // not exactly four parts

// Longest NetBIOS name the check lets through.
constexpr std::size_t kNetbiosNameMax = 16;

// Classification: the message id the text earns, 0 when valid. Callers
// never classify empty text (each dialog has its own message for a missing
// value); empty text classifies as valid here.
ULONG NetbiosNameMessage(std::string_view text);
ULONG DottedFormMessage(std::string_view text);
ULONG DottedDecimalMessage(std::string_view text);
// Dotted form first; dotted decimal only when the form passed.
ULONG AddressMessage(std::string_view text);

// The checks as dialogs run them: 0, or kCheckRejected after the error box
// (caption 4010) owned by owner has been closed. The text is not changed.
USHORT NetbiosNameCheck(std::string_view text, HWND owner);
USHORT AddressCheck(std::string_view text, HWND owner);
