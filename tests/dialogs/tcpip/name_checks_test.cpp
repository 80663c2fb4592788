// Host name and domain checks of the name resolution dialog.
#include "dialogs/tcpip/name_checks.h"

#include <gtest/gtest.h>

#include "platform/nls/nls.h"
#include "support/temp_machine.h"

namespace {

struct NameCase {
  const char* text;
  bool hostAccepted;
  bool domainAccepted;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class NameChecks : public testing::TestWithParam<NameCase> {};

TEST_P(NameChecks, AcceptOrRefuse) {
  EXPECT_EQ(HostNameAccepted(GetParam().text), GetParam().hostAccepted);
  EXPECT_EQ(DomainAccepted(GetParam().text), GetParam().domainAccepted);
}

INSTANTIATE_TEST_SUITE_P(Rules, NameChecks,
                         testing::Values(NameCase{"", true, true}, NameCase{"myhost", true, true},
                                         NameCase{"a.b.c.d", true, true},
                                         NameCase{"host-1_x!", true, true},  // any other characters
                                         NameCase{"example.com", false, true}, NameCase{"a.b.c", false, true},
                                         NameCase{"a.b.c.d.e", false, true}, NameCase{"my host", false, false},
                                         NameCase{"myhost ", false, false}, NameCase{".a.b.c", false, false},
                                         NameCase{"a.b.c.", false, false}, NameCase{"a..b.c", false, false},
                                         NameCase{"a.b..c.d", false, false}, NameCase{".", false, false}));

// On a double-byte code page a trail byte that has the value of a blank or
// a dot is part of its character, not a blank or a dot.
TEST(NameChecksDoubleByte, TrailBytesAreNoBlanksOrDots) {
  {
    kadetest::TempMachine machine("boot = \"C\"\nos-major = 2\npath = 'C:\\OS2'\ncodepage = 932\ncountry = 81\n");
    machine.Dir("C:\\OS2").Mount();
    nls::LoadLeadByteRanges();
    EXPECT_TRUE(HostNameAccepted("\x81\x20host"));
    EXPECT_TRUE(HostNameAccepted("a.b.c.\x81\x2E"));
    EXPECT_FALSE(HostNameAccepted("a.b.c\x81\x2E."));
    EXPECT_TRUE(DomainAccepted("x\x81\x2E"));
    EXPECT_FALSE(DomainAccepted("x\x81\x41 y"));
  }
  nls::LoadLeadByteRanges();  // back to the ranges of no machine for later tests
}

}  // namespace
