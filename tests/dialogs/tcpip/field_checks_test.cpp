// Classification of typed text by the field checks: each row is a text and
// the message it earns (0 = valid), for the check that dialogs run on it.
#include "dialogs/common/field_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  const char* text;
  ULONG message;
};

void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class NetbiosName : public testing::TestWithParam<Case> {};

TEST_P(NetbiosName, GivesItsMessage) { EXPECT_EQ(NetbiosNameMessage(GetParam().text), GetParam().message); }

INSTANTIATE_TEST_SUITE_P(Rules, NetbiosName,
                         testing::Values(Case{"ABCDEFGHIJ123456", 0},   // 16 letters and digits
                                         Case{"lowercase", 0},          // case left as typed
                                         Case{"A.B", kMsgNameBadChar},  // a single dot is no letter either
                                         Case{"x", 0}, Case{"ABCDEFGHIJ1234567", kMsgNameTooLong},
                                         Case{"..............***", kMsgNameTooLong},  // length decides first
                                         Case{".ABC", kMsgNameLeadingDot}, Case{".", kMsgNameLeadingDot},
                                         Case{"*", kMsgNameLeadingStar}, Case{"*ABC", kMsgNameLeadingStar},
                                         Case{"AB..C", kMsgNameDoubleDot},
                                         Case{"A..", kMsgNameDoubleDot},  // pair checked before the char
                                         Case{"AB-C", kMsgNameBadChar}, Case{"AB C", kMsgNameBadChar},
                                         Case{"ABC ", kMsgNameBadChar},  // blank at the end
                                         Case{"ABC.", kMsgNameBadChar},  // dot at the end
                                         Case{"A*B", kMsgNameBadChar}, Case{"A.-.B", kMsgNameBadChar},
                                         Case{"\xC4"
                                              "BC",
                                              kMsgNameBadChar}));  // bytes above 127 are no letters

class Address : public testing::TestWithParam<Case> {};

TEST_P(Address, GivesItsMessage) { EXPECT_EQ(AddressMessage(GetParam().text), GetParam().message); }

INSTANTIATE_TEST_SUITE_P(Rules, Address,
                         testing::Values(Case{"10.1.1.1", 0}, Case{"001.002.003.004", 0}, Case{"0.0.0.0", 0},
                                         Case{"255.255.255.255", 0},
                                         Case{"1.2.3.00000255", 0},  // leading zeros, value taken whole
                                         // Dotted form, in rule order.
                                         Case{".1.2.3", kMsgDottedLeadingDot}, Case{"..", kMsgDottedLeadingDot},
                                         Case{"1..2.3.4", kMsgDottedDoubleDot},
                                         Case{"1.2.3..", kMsgDottedDoubleDot},  // pair found before the end
                                         Case{"1234", kMsgDottedNoDot}, Case{"7", kMsgDottedNoDot},
                                         Case{"1234.", kMsgDottedNoDot},  // only dot is the last character
                                         Case{"1.2.3.4.", kMsgDottedTrailingDot},
                                         // Dotted decimal, reached only after the form passed.
                                         Case{"1.2.3", kMsgPartCount}, Case{"1.2.3.4.5", kMsgPartCount},
                                         Case{"1.2.3.256", kMsgPartTooLarge}, Case{"1.2.3.65536", kMsgPartTooLarge},
                                         Case{"1.2.3.99999999999999999999", kMsgPartTooLarge},
                                         Case{"256.2.3.x", kMsgPartTooLarge},  // parts judged left to right
                                         Case{"1.2.3.4a", kMsgPartNotDigits}, Case{"1.2.+3.4", kMsgPartNotDigits},
                                         Case{"1.2. 3.4", kMsgPartNotDigits},
                                         Case{"1.2.c", kMsgPartNotDigits},  // letter before the part count
                                         Case{"1.2.3.4.x", kMsgPartNotDigits},
                                         Case{"1.2.3.9999x", kMsgPartNotDigits}));  // a non-digit outranks size

// The dotted-decimal check on its own skips empty parts, so a text that the
// dotted-form check would refuse is counted by its numbers only.
class DottedDecimal : public testing::TestWithParam<Case> {};

TEST_P(DottedDecimal, GivesItsMessage) { EXPECT_EQ(DottedDecimalMessage(GetParam().text), GetParam().message); }

INSTANTIATE_TEST_SUITE_P(Rules, DottedDecimal,
                         testing::Values(Case{".1..2.3.4.", 0}, Case{"1.2..3", kMsgPartCount},
                                         Case{"12", kMsgPartCount}));

// A check leaves the caller's text as it was: callers store the field text.
TEST(FieldChecks, TextIsNotChanged) {
  std::string text = "1.2.3.4";
  EXPECT_EQ(DottedDecimalMessage(text), 0u);
  EXPECT_EQ(text, "1.2.3.4");
}

struct DecimalCase {
  const char* text;
  LONG value;
};

void PrintTo(const DecimalCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class Decimal : public testing::TestWithParam<DecimalCase> {};

TEST_P(Decimal, ReadsTheValue) { EXPECT_EQ(ReadDecimal(GetParam().text), GetParam().value); }

INSTANTIATE_TEST_SUITE_P(Rules, Decimal,
                         testing::Values(DecimalCase{"1500", 1500}, DecimalCase{"  \t 42", 42}, DecimalCase{"-7", -7},
                                         DecimalCase{"+8", 8}, DecimalCase{"12ab", 12}, DecimalCase{"", 0},
                                         DecimalCase{"abc", 0}, DecimalCase{"-", 0},
                                         DecimalCase{"+-3", 0},   // one sign only
                                         DecimalCase{" - 3", 0},  // no blank after the sign
                                         DecimalCase{"\n5", 0},   // only blanks and tabs skipped
                                         DecimalCase{"0009", 9}, DecimalCase{"99999999999999999999", 2147483647},
                                         DecimalCase{"-99999999999999999999", -2147483647 - 1},
                                         DecimalCase{"-2147483648", -2147483647 - 1}));

}  // namespace
