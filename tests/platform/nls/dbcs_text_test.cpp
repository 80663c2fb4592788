// Double-byte aware searches and cuts on code page 932 text, whose trail
// bytes can equal the delimiters the module looks for.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "platform/nls/nls.h"

namespace {

using namespace std::string_literals;

class Cp932Text : public ::testing::Test {
 protected:
  void SetUp() override { nls::LoadLeadByteRanges(932); }
  void TearDown() override { nls::LoadLeadByteRanges(850); }
};

TEST_F(Cp932Text, LeadBytesFollowTheCodePage) {
  struct Case {
    unsigned char byte;
    bool lead;
  };
  const Case cases[] = {{0x80, false}, {0x81, true}, {0x9F, true},  {0xA0, false}, {0xDF, false},
                        {0xE0, true},  {0xFC, true}, {0xFD, false}, {'A', false},  {0x5C, false}};
  for (const auto& c : cases) EXPECT_EQ(nls::IsLeadByte(c.byte), c.lead) << int(c.byte);

  nls::LoadLeadByteRanges(850);
  EXPECT_FALSE(nls::IsLeadByte(0x81));
  EXPECT_FALSE(nls::IsLeadByte(0xE0));
}

TEST_F(Cp932Text, CharLengthCountsAPairAsOne) {
  const std::string_view text("A\x83\x5C\x83", 4);
  EXPECT_EQ(nls::CharLength(text, 0), 1u);
  EXPECT_EQ(nls::CharLength(text, 1), 2u);
  EXPECT_EQ(nls::CharLength(text, 3), 1u);  // a lead byte at the end of the text
  EXPECT_EQ(nls::CharLength(text, 4), 0u);
}

TEST_F(Cp932Text, SearchesNeverMatchATrailByte) {
  // "\x83\x5C" is one character whose trail byte is "\"; the same for "/",
  // "=" and "," as trail bytes.
  struct Case {
    std::string text;
    char wanted;
    std::size_t first;
    std::size_t last;
  };
  const Case cases[] = {
      {"C:\x83\x5CX\\Y", '\\', 5, 5}, {"\x83\x5C", '\\', nls::npos, nls::npos},
      {"a\x81/b/c", '/', 4, 4},       {"k\x81=x=y", '=', 4, 4},
      {"\x81,1,2", ',', 3, 3},        {"a,b\x82,c,", ',', 1, 6},
      {"\x83", '\x83', 0, 0},  // a lone lead byte at the end is a character of its own
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nls::FindChar(c.text, c.wanted), c.first) << c.text;
    EXPECT_EQ(nls::FindLastChar(c.text, c.wanted), c.last) << c.text;
    const char* found = nls::FindChar(c.text.c_str(), c.wanted);
    EXPECT_EQ(found ? std::size_t(found - c.text.c_str()) : nls::npos, c.first) << c.text;
  }
  EXPECT_EQ(nls::FindChar("a,b,c", ',', 2), 3u);
}

TEST_F(Cp932Text, FindAnyOfSkipsPairs) {
  const std::string text = "\x83\x5C\x81=x\\y=";
  EXPECT_EQ(nls::FindAnyOf(text, "\\="), 5u);
  EXPECT_EQ(nls::FindAnyOf(text, "\\=", 6), 7u);
  EXPECT_EQ(nls::FindAnyOf(text, "#"), nls::npos);
  EXPECT_EQ(nls::FindAnyOf(text.c_str(), "\\="), text.c_str() + 5);
  EXPECT_EQ(nls::FindAnyOf("\x83,", ","), nullptr);
}

TEST_F(Cp932Text, FindTextStartsAndEndsOnCharacters) {
  struct Case {
    std::string text;
    std::string wanted;
    std::size_t at;
  };
  const Case cases[] = {
      {"\x83\x5C"
       "BIN",
       "\\BIN", nls::npos},  // the "\" is a trail byte
      {"\x83\x5C\\BIN", "\\BIN", 2},
      {"\x83\x41\x83\x42", "\x41\x83", nls::npos},  // would start on a trail byte
      {"A\x83\x42", "A\x83", nls::npos},            // would end inside a pair
      {"x\x83\x42y", "\x83\x42y", 1},
      {"SET HOSTNAME=a", "HOSTNAME=", 4},
      {"abc", "", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nls::FindText(c.text, c.wanted), c.at) << c.text << " / " << c.wanted;
    const char* found = nls::FindText(c.text.c_str(), c.wanted.c_str());
    EXPECT_EQ(found ? std::size_t(found - c.text.c_str()) : nls::npos, c.at) << c.text;
  }
  EXPECT_EQ(nls::FindText("abab", "ab", 1), 2u);
  EXPECT_EQ(nls::FindText("ab", "ab", 3), nls::npos);
}

TEST_F(Cp932Text, CutsNeverSplitAPair) {
  struct Case {
    std::string text;
    std::size_t max;
    std::size_t fit;
  };
  const Case cases[] = {
      {"AB\x83\x5C", 3, 2},  // the pair would lose its trail byte
      {"AB\x83\x5C", 4, 4},
      {"AB\x83\x5C"
       "C",
       4, 4},
      {"AB\x83", 5, 2},  // a lead byte without trail is not kept at the end
      {"ABC", 2, 2},
      {"ABC", 9, 3},
      {"\x83\x5C", 1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nls::FitLength(c.text, c.max), c.fit) << c.text << " max " << c.max;
    char target[16];
    std::memset(target, 'x', sizeof target);
    nls::CopyBounded(target, c.max + 1, c.text);
    EXPECT_EQ(std::string(target), c.text.substr(0, c.fit));
    EXPECT_EQ(target[c.fit], '\0');
  }
}

TEST(SingleByteText, EveryByteIsACharacter) {
  nls::LoadLeadByteRanges(850);
  const std::string text = "\x83\x5C\\";
  EXPECT_EQ(nls::FindChar(text, '\\'), 1u);
  EXPECT_EQ(nls::FitLength(text, 1), 1u);
  char target[2];
  nls::CopyBounded(target, sizeof target, text);
  EXPECT_EQ(std::string(target), "\x83");
}

}  // namespace
