// Host name and domain checks of the name resolution dialog.
#include "dialogs/tcpip/name_checks.h"

#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(
    Rules, NameChecks,
    testing::Values(NameCase{"", true, true},
                    NameCase{"myhost", true, true},
                    NameCase{"a.b.c.d", true, true},
                    NameCase{"host-1_x!", true, true},  // any other characters
                    NameCase{"example.com", false, true},
                    NameCase{"a.b.c", false, true},
                    NameCase{"a.b.c.d.e", false, true},
                    NameCase{"my host", false, false},
                    NameCase{"myhost ", false, false},
                    NameCase{".a.b.c", false, false},
                    NameCase{"a.b.c.", false, false},
                    NameCase{"a..b.c", false, false},
                    NameCase{"a.b..c.d", false, false},
                    NameCase{".", false, false}));

}  // namespace
