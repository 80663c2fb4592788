// Route list lines: columns at fixed places, and reading a line back into
// the route it shows.
#include "dialogs/tcpip/route_line.h"

#include <gtest/gtest.h>

#include <string>

// Found by argument-dependent lookup, so it lives beside RouteRecord.
static void PrintTo(const RouteRecord& r, std::ostream* os) {
  *os << r.Type.view() << ' ' << r.Dest.view() << ' ' << r.Router.view() << ' ' << r.Metric.view();
}

namespace {

// Lets the case lists below write a whole route as one expression.
RouteRecord Route(const char* type, const char* dest, const char* router, const char* metric) {
  RouteRecord r;
  r.Type = type;
  r.Dest = dest;
  r.Router = router;
  r.Metric = metric;
  return r;
}

std::string Padded(std::string text) {
  // The text must not be longer than kRouteLineLength: the subtraction would wrap to a huge count
  // and append would throw. A line whose one-digit metric stands at column 49 is 50 characters
  // long and gets 50 blanks.
  text.append(kRouteLineLength - text.size(), ' ');
  return text;
}

struct LineCase {
  RouteRecord route;
  const char* line;  // written out by column; blanks to 100 characters follow
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class RouteLineLayout : public testing::TestWithParam<LineCase> {};

TEST_P(RouteLineLayout, PutsEachFieldAtItsColumn) {
  // The whole text is compared, trailing blanks included, so a line that is too short fails even
  // when its fields stand in the right places.
  EXPECT_EQ(std::string(BuildRouteLine(GetParam().route).text), Padded(GetParam().line));
}

//                                   1         2         3         4         5
//                         0123456789012345678901234567890123456789012345678901
INSTANTIATE_TEST_SUITE_P(Columns, RouteLineLayout,
                         testing::Values(LineCase{Route("net", "10.0.0.0", "10.1.1.1", "3"),
                                                  " net          10.0.0.0         10.1.1.1          3"},
                                         LineCase{Route("subnet", "123.123.123.123", "200.200.200.200", "15"),
                                                  " subnet       123.123.123.123  200.200.200.200   15"},
                                         // A default route keeps its destination columns blank.
                                         LineCase{Route("default", "", "9.8.7.6", "1"),
                                                  " default                       9.8.7.6           1"},
                                         LineCase{Route("default", "1.2.3.4", "9.8.7.6", "1"),
                                                  " default                       9.8.7.6           1"},
                                         // Texts that fill their columns exactly.
                                         LineCase{Route("host", "0001.002.003.004", "00001.002.003.004", "0"),
                                                  " host         0001.002.003.004 00001.002.003.004 0"},
                                         // Longer texts push the next field on instead of being overwritten.
                                         LineCase{Route("host", "00001.002.003.004", "000001.002.003.004", "2"),
                                                  " host         00001.002.003.004 000001.002.003.004 2"}));

class RouteLineRoundTrip : public testing::TestWithParam<RouteRecord> {};

TEST_P(RouteLineRoundTrip, ReadsBackTheSameRoute) {
  const RouteRecord& in = GetParam();
  // The built line is a temporary that lives until the end of this statement, long enough for the
  // reader to take its words out of it.
  RouteRecord out = ReadRouteLine(BuildRouteLine(in).text);
  EXPECT_EQ(out.Type, in.Type);
  EXPECT_EQ(out.Dest, in.Dest);
  EXPECT_EQ(out.Router, in.Router);
  EXPECT_EQ(out.Metric, in.Metric);
}

// A default route given here must have an empty destination, since the line does not show one and
// it could not come back. The 19-character addresses of the last row overrun their columns: the
// router moves from 31 to 34 and the metric from 49 to 54. They still read back, because the
// reader goes by words and not by columns.
INSTANTIATE_TEST_SUITE_P(Routes, RouteLineRoundTrip,
                         testing::Values(Route("net", "10.0.0.0", "10.1.1.1", "3"),
                                         Route("default", "", "9.8.7.6", "0"),
                                         Route("host", "0001.0002.0003.0004", "0001.0002.0003.0004", "15")));

// These lines are written by hand and need not follow the column layout, unlike those of
// BuildRouteLine.
struct ReadCase {
  const char* line;
  RouteRecord route;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class RouteLineWords : public testing::TestWithParam<ReadCase> {};

TEST_P(RouteLineWords, SplitsAtRunsOfBlanks) {
  RouteRecord out = ReadRouteLine(GetParam().line);
  EXPECT_EQ(out.Type, GetParam().route.Type);
  EXPECT_EQ(out.Dest, GetParam().route.Dest);
  EXPECT_EQ(out.Router, GetParam().route.Router);
  EXPECT_EQ(out.Metric, GetParam().route.Metric);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RouteLineWords,
    testing::Values(ReadCase{"net 1.0.0.0 2.2.2.2 4 extra words", Route("net", "1.0.0.0", "2.2.2.2", "4")},
                    ReadCase{"   default     5.5.5.5    7   ", Route("default", "", "5.5.5.5", "7")},
                    ReadCase{" host 1.1.1.1", Route("host", "1.1.1.1", "", "")}, ReadCase{"", Route("", "", "", "")}));

TEST(RouteRecordTest, ClearEmptiesEveryField) {
  // Each field starts with a text, so one that was not cleared would show.
  RouteRecord r = Route("net", "1.0.0.0", "2.2.2.2", "4");
  ClearRouteRecord(r);
  EXPECT_TRUE(r.Type.empty() && r.Dest.empty() && r.Router.empty() && r.Metric.empty());
}

}  // namespace
