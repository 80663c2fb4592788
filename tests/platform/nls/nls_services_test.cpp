// DosGetDBCSEv and DosCaseMap, without a machine (code page 850, country 1)
// and for given code pages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/machine.h"
#include "platform/nls/nls.h"

namespace {

TEST(DbcsEnvironment, RangesPerCodePage) {
  struct Case {
    USHORT codepage;
    std::vector<unsigned char> ranges;  // terminating 0, 0 included
  };
  const Case cases[] = {
      {932, {0x81, 0x9F, 0xE0, 0xFC, 0, 0}},
      {936, {0x81, 0xFE, 0, 0}},
      {949, {0x81, 0xFE, 0, 0}},
      {950, {0x81, 0xFE, 0, 0}},
      {850, {0, 0}},
      {437, {0, 0}},
  };
  for (const auto& c : cases) {
    COUNTRYCODE country{0, c.codepage};
    char buffer[10];
    std::memset(buffer, 0x55, sizeof buffer);
    ASSERT_EQ(DosGetDBCSEv(sizeof buffer, &country, buffer), NO_ERROR);
    std::vector<unsigned char> got(buffer, buffer + c.ranges.size());
    EXPECT_EQ(got, c.ranges) << c.codepage;
  }
}

TEST(DbcsEnvironment, ShortBufferIsRefusedWithoutOverrun) {
  COUNTRYCODE country{0, 932};
  char buffer[6] = {9, 9, 9, 9, 9, 9};
  EXPECT_EQ(DosGetDBCSEv(4, &country, buffer), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(buffer[4], 9);
  EXPECT_EQ(buffer[5], 9);
}

TEST(DbcsEnvironment, NoMachineMeansCodePage850) {
  ASSERT_FALSE(kernel::MachineMounted());
  COUNTRYCODE current{0, 0};
  char buffer[6] = {1, 1, 1, 1, 1, 1};
  ASSERT_EQ(DosGetDBCSEv(sizeof buffer, &current, buffer), NO_ERROR);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[1], 0);
}

std::string CaseMapped(USHORT codepage, std::string text) {
  COUNTRYCODE country{0, codepage};
  EXPECT_EQ(DosCaseMap(static_cast<USHORT>(text.size()), &country, text.data()), NO_ERROR);
  return text;
}

TEST(CaseMap, SingleByteCodePagesUseTheirOwnLetters) {
  struct Case {
    USHORT codepage;
    std::string text;
    std::string upper;
  };
  const Case cases[] = {
      {850, "abc xyz 019", "ABC XYZ 019"},
      {850, "\x82\x84\x94\x81", "\x90\x8E\x99\x9A"},  // e acute, a/o/u diaeresis
      {850, "\x85", "\xB7"},                          // a grave has its capital in 850
      {437, "\x85", "\x85"},                          // but not in 437
      {437, "\x84\x87", "\x8E\x80"},                  // a diaeresis, c cedilla
      {850, "\x98\xE1", "\x98\xE1"},                  // y diaeresis, sharp s: no capital here
      {850, "ABC\x90", "ABC\x90"},
      {852, "\xA5", "\xA4"},  // a ogonek
  };
  for (const auto& c : cases) EXPECT_EQ(CaseMapped(c.codepage, c.text), c.upper) << c.codepage;
}

TEST(CaseMap, DoubleByteCharactersStayWhole) {
  // The trail bytes 0x61 and 0x7A are "a" and "z" when read alone.
  EXPECT_EQ(CaseMapped(932,
                       "a\x82\x61z\x83\x7A"
                       "b"),
            "A\x82\x61Z\x83\x7A"
            "B");
  EXPECT_EQ(CaseMapped(932, "\xB1x"), "\xB1X");  // half-width katakana is single-byte
  EXPECT_EQ(CaseMapped(950, "\xA4\x61q"), "\xA4\x61Q");
}

TEST(CaseMap, LengthLimitsTheMapping) {
  std::string text = "abcd";
  COUNTRYCODE country{0, 850};
  DosCaseMap(2, &country, text.data());
  EXPECT_EQ(text, "ABcd");
}

TEST(CaseMap, UpperCaseUsesTheCurrentCodePage) {
  ASSERT_FALSE(kernel::MachineMounted());
  char text[] = "host\x82";
  nls::UpperCase(text);
  EXPECT_STREQ(text, "HOST\x90");
}

}  // namespace
