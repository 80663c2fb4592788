// Lines of the NetBIOS list boxes: columns, widths, cuts and the words read
// back from them; the parts of a protocol address.
#include "dialogs/netbios/netbios_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// The address starts at offset 1 and the comment at offset 22, which leaves 61 columns for it in a
// line of 83. That is why 60 characters keep one blank and 63 lose their last two.
TEST(AddressLine, PlacesProtocolAddressAndCommentAtTheirColumns) {
  struct Case {
    const char* paddr;
    std::string comments;
    std::string expected;
  };
  const std::string sixty(60, 'c');
  const std::string sixtyThree(63, 'd');
  const Case cases[] = {
      {"3.SERVER1", "(none)", " 3.SERVER1" + Blanks(12) + "(none)" + Blanks(55)},
      // 19 characters end before column 22.
      {"15.ABCDEFGHIJKLMNOP", "x", " 15.ABCDEFGHIJKLMNOP" + Blanks(2) + "x" + Blanks(60)},
      // A comment of 60 characters fits with a blank to spare.
      {"0.A", sixty, " 0.A" + Blanks(18) + sixty + Blanks(1)},
      // A longer comment (from a file) is cut at the line's end.
      {"0.A", sixtyThree, " 0.A" + Blanks(18) + std::string(61, 'd')},
      {"", "", Blanks(83)},
  };
  for (const Case& c : cases) {
    AddressLine line = BuildAddressLine(c.paddr, c.comments);
    EXPECT_EQ(line.str(), c.expected) << c.paddr << " / " << c.comments;
    // The length must be the same for every input, including two empty texts, which give a line of
    // blanks.
    EXPECT_EQ(line.length(), kAddressLineLength);
  }
}

// The user address starts at offset 11 whatever the type word: "host" is followed by 6 blanks and
// "network" by 3. The five-part text in the network case is no real address; its 19 characters
// fill the line with 40 blanks after it, 70 in all.
TEST(ListLine, PlacesTypeWordAndUaddrAtTheirColumns) {
  struct Case {
    const char* type;
    const char* uaddr;
    std::string expected;
  };
  const Case cases[] = {
      {"default", "", " default" + Blanks(62)},
      {"host", "10.1.1.9", " host" + Blanks(6) + "10.1.1.9" + Blanks(51)},
      {"network", "255.255.255.255.255", " network" + Blanks(3) + "255.255.255.255.255" + Blanks(40)},
      // An entry without a type shows blank type columns.
      {"", "10.2.0.0", Blanks(11) + "10.2.0.0" + Blanks(51)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildListLine(c.type, c.uaddr).str(), c.expected) << c.type;
  }
}

TEST(ProtocolAddressLine, BuildsAtColumnsAndSplitsBackIntoTheSameWords) {
  struct Case {
    const char* af;
    const char* addr;
    std::string expected;
  };
  const Case cases[] = {
      {"nb", "3.SERVER1", " nb" + Blanks(8) + "3.SERVER1" + Blanks(60)},
      {"inet", "10.1.1.9", " inet" + Blanks(6) + "10.1.1.9" + Blanks(61)},
      {"abcdefghi", "15.ABCDEFGHIJKLMNOP", " abcdefghi" + Blanks(1) + "15.ABCDEFGHIJKLMNOP" + Blanks(50)},
  };
  for (const Case& c : cases) {
    ProtocolAddressLine line = BuildProtocolAddressLine(c.af, c.addr);
    EXPECT_EQ(line.str(), c.expected) << c.af;
    PlistElement element = SplitProtocolAddressLine(line.view());
    EXPECT_EQ(element.Af.str(), c.af);
    EXPECT_EQ(element.Addr.str(), c.addr);
  }
}

// Splitting goes by blanks, not by columns, so leading and repeated blanks do not matter and a
// third word is ignored. Each word is cut to its field: the 13 characters of the long family
// become 9, and the 23 digits become 19.
TEST(ProtocolAddressLine, SplitTakesTheFirstTwoWordsCutToTheirFields) {
  struct Case {
    std::string line;
    const char* af;
    const char* addr;
  };
  const Case cases[] = {
      {"nb 3.X extra words", "nb", "3.X"},
      {"   inet    10.0.0.1   ", "inet", "10.0.0.1"},
      {" nb", "nb", ""},
      {Blanks(80), "", ""},
      {"familytoolong 12345678901234567890123", "familytoo", "1234567890123456789"},
  };
  for (const Case& c : cases) {
    PlistElement element = SplitProtocolAddressLine(c.line);
    EXPECT_EQ(element.Af.str(), c.af) << c.line;
    EXPECT_EQ(element.Addr.str(), c.addr) << c.line;
  }
}

TEST(ProtocolAddress, FormsAndSplitsNameNumberAndName) {
  EXPECT_EQ(FormProtocolAddress(3, "SERVER1").str(), "3.SERVER1");
  EXPECT_EQ(FormProtocolAddress(0, "A").str(), "0.A");
  EXPECT_EQ(FormProtocolAddress(15, "ABCDEFGHIJKLMNOP").str(), "15.ABCDEFGHIJKLMNOP");

  struct Case {
    const char* paddr;
    const char* number;
    const char* name;
  };
  const Case cases[] = {
      {"3.SERVER1", "3", "SERVER1"}, {"15.A.B", "15", "A.B"},  // names may hold single dots
      {"..3.X", "3", "X"},                                     // leading dots are skipped
      {"3.NAME rest", "3", "NAME"},  {"7", "7", ""},          {"", "", ""},
  };
  for (const Case& c : cases) {
    ProtocolAddressParts parts = SplitProtocolAddress(c.paddr);
    EXPECT_EQ(parts.number, c.number) << c.paddr;
    EXPECT_EQ(parts.name, c.name) << c.paddr;
  }
}

TEST(TypeWord, FollowsTheFirstFlagSetInItsOrder) {
  struct Case {
    // The members stand in the order of precedence, default, host, subnet, network, so the cases
    // can be read from left to right: the first 1 decides the word.
    Flag d, h, s, n;
    const char* word;
  };
  const Case cases[] = {
      {1, 0, 0, 0, "default"}, {0, 1, 0, 0, "host"},    {0, 0, 1, 0, "subnet"},
      {0, 0, 0, 1, "network"}, {1, 0, 0, 1, "default"}, {0, 1, 1, 1, "host"},
      {0, 0, 1, 1, "subnet"},  {0, 0, 0, 0, ""},        {2, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    ProtocolListEntry entry{};
    entry.TypeD = c.d;
    entry.TypeH = c.h;
    entry.TypeS = c.s;
    entry.TypeN = c.n;
    EXPECT_EQ(TypeWordOf(entry), c.word);
  }
}

}  // namespace
