// The route dialog and its route entry dialog: the working list, what OK
// makes of it, the removed route, and the checks of a route.
#include "dialogs/tcpip/route_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/model.h"
#include "config/route_record.h"
#include "dialogs/tcpip/tcpip_test_support.h"
#include "support/dialog_harness.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr ULONG kDialog = kRouteDialogId;

// The line of a route as the list shows it: type at column 1, destination
// at 14, router at 31, metric at 49, blanks to 100 characters.
std::string Line(const char* type, const char* dest, const char* router, const char* metric) {
  // Each replace overwrites as many characters as it puts in, so the length stays 100. A
  // destination over 16 characters or a router over 17 would run into the next field, where the
  // real line shifts instead. The columns are spelled out here without BuildRouteLine, so a change
  // of layout there shows up as a failure.
  std::string line(100, ' ');
  line.replace(1, std::strlen(type), type);
  line.replace(14, std::strlen(dest), dest);
  line.replace(31, std::strlen(router), router);
  line.replace(49, std::strlen(metric), metric);
  return line;
}

std::vector<std::string> Items(const kadetest::DialogHarness& harness) {
  // The list can be read after the dialog has closed. If it was never there, the result is an
  // empty vector, the same as for a list without lines.
  auto list = harness.ControlAtEnd(kDialog, 711);
  return list ? list->items : std::vector<std::string>{};
}

// Plain strings in place of the model's own text fields, so that expected routes can be written in
// braces, compared as a whole and printed on failure.
struct Route {
  std::string type, dest, router, metric;
  bool operator==(const Route&) const = default;
};

void PrintTo(const Route& r, std::ostream* os) { *os << r.type << " " << r.dest << " " << r.router << " " << r.metric; }

std::vector<Route> Table(const ConfigModel& model) {
  std::vector<Route> routes;
  // Reading stops at the first slot not in use, so the routes must be packed from slot 0. A route
  // behind a gap would be missed here, and the count check below would then fail if RouteCount
  // included it.
  for (int i = 0; i < kTableSlots && model.Routes.Entries[i].InUse == 1; ++i) {
    const RouteEntry& e = model.Routes.Entries[i];
    // Saved routes are expected to carry action 1. A slot marked for deletion has 0.
    EXPECT_EQ(e.Action, 1) << "slot " << i;
    routes.push_back({e.Type.str(), e.Dest.str(), e.Router.str(), e.Metric.str()});
  }
  EXPECT_EQ(model.RouteCount, routes.size());
  return routes;
}

Route Removed(const RouteRecord& r) { return {r.Type.str(), r.Dest.str(), r.Router.str(), r.Metric.str()}; }

TEST(RouteDialog, EmptyTableThenFirstAdd) {
  // On an empty list only 707 can be used. The entry dialog starts with type default and metric 1,
  // so a router address is enough for a valid route. The new line is selected, which enables the
  // three other commands.
  kadetest::DialogHarness harness(R"(
    dialog 700
    expect 711 items 0
    expect 708 disabled
    expect 710 disabled
    expect 709 disabled
    press 707
    dialog 1300
    expect 712 text "default"
    expect 1311 value 1
    type 1302 10.1.1.1
    press 1
    dialog 700
    expect 711 selected 0
    expect 708 enabled
    expect 710 enabled
    expect 709 enabled
    help
    press 1
  )");
  EXPECT_EQ(harness.RunDialog(RouteDialogProc, kDialog), DID_OK);
  EXPECT_THAT(Table(harness.model()), ElementsAre(Route{"default", "", "10.1.1.1", "1"}));
  // The lines are laid out with blanks, so the columns line up only in a font whose characters
  // have equal width.
  EXPECT_EQ(harness.ControlAtEnd(kDialog, 711)->font, "10.System Monospaced");
  EXPECT_THAT(tcpiptest::HelpPanels(harness.transcript()), ElementsAre(10020u));
}

TEST(RouteDialog, AddBeforeAddAfterAndChangeEditTheList) {
  kadetest::DialogHarness harness(R"(
    dialog 700
    select 711 0
    press 708
    dialog 1300
    type 712 host
    type 714 10.0.0.9
    type 1302 10.1.1.9
    spin 1311 9
    press 1
    dialog 700
    expect 711 selected 0
    select 711 1
    press 710
    dialog 1400
    expect 1401 text "host"
    expect 1403 text "10.0.0.9"
    expect 1402 value 9
    spin 1402 3
    help
    press 1
    dialog 700
    select 711 0
    press 707
    dialog 1300
    type 712 net
    type 714 10.0.0.0
    type 1302 10.1.1.1
    press 1
    dialog 700
    press 1
  )");
  // The model is filled before RunDialog, because the dialog builds its list from the table when
  // it opens.
  tcpiptest::PutRoute(harness.model(), 0, "subnet", "10.2.0.0", "10.1.1.2", "2");
  EXPECT_EQ(harness.RunDialog(RouteDialogProc, kDialog), DID_OK);
  EXPECT_THAT(Table(harness.model()),
              ElementsAre(Route{"net", "10.0.0.0", "10.1.1.1", "1"}, Route{"subnet", "10.2.0.0", "10.1.1.2", "2"},
                          Route{"host", "10.0.0.9", "10.1.1.9", "3"}));
  EXPECT_THAT(Items(harness),
              ElementsAre(Line("net", "10.0.0.0", "10.1.1.1", "1"), Line("subnet", "10.2.0.0", "10.1.1.2", "2"),
                          Line("host", "10.0.0.9", "10.1.1.9", "3")));
  EXPECT_THAT(tcpiptest::HelpPanels(harness.transcript()), ElementsAre(10024u));
}

// A route that the configuration file marks for deletion is not listed: OK
// drops it from the table, Cancel keeps it.
TEST(RouteDialog, DeleteActionRoutesAreHiddenDroppedByOkKeptByCancel) {
  for (const char* last : {"press 1", "press 2"}) {
    // Both ways of leaving start from a new harness, so the OK run cannot alter the table that the
    // Cancel run sees.
    kadetest::DialogHarness harness(std::string("dialog 700\nexpect 711 items 1\n") + last + "\n");
    // The last argument is the action: 0 marks this route for deletion, and 1 on the next marks an
    // ordinary one. Only the second is listed, hence one item for two routes.
    tcpiptest::PutRoute(harness.model(), 0, "net", "10.0.0.0", "10.1.1.1", "1", 0);
    tcpiptest::PutRoute(harness.model(), 1, "host", "10.0.0.5", "10.1.1.1", "2", 1);
    RouteTable before = harness.model().Routes;
    harness.RunDialog(RouteDialogProc, kDialog);
    if (std::string(last) == "press 1") {
      // The host route moves from slot 1 to slot 0, since Table reads only up to the first free
      // slot.
      EXPECT_THAT(Table(harness.model()), ElementsAre(Route{"host", "10.0.0.5", "10.1.1.1", "2"}));
    } else {
      // Cancel is held to the bytes of the whole table, so unused slots and the hidden route must
      // be untouched as well.
      EXPECT_EQ(std::memcmp(&harness.model().Routes, &before, sizeof before), 0);
      EXPECT_EQ(harness.model().RouteCount, 2);
    }
  }
}

TEST(RouteDialog, SixteenLinesKeepFifteenRoutes) {
  kadetest::DialogHarness harness(R"(
    dialog 700
    select 711 14
    press 708
    dialog 1300
    type 1302 10.9.9.9
    press 1
    dialog 700
    expect 711 items 16
    press 1
  )");
  for (int i = 0; i < kTableSlots; ++i) {
    std::string dest = "10.0.0." + std::to_string(i);
    tcpiptest::PutRoute(harness.model(), i, "host", dest.c_str(), "10.1.1.1", "1");
  }
  EXPECT_EQ(harness.RunDialog(RouteDialogProc, kDialog), DID_OK);
  std::vector<Route> table = Table(harness.model());
  // Stops the test on a wrong size, because the next line reads index 14.
  ASSERT_EQ(table.size(), 15u);
  EXPECT_EQ(table[14], (Route{"host", "10.0.0.14", "10.1.1.1", "1"}));
}

// A default route's line has no destination, and neither has its slot after
// OK, whatever the slot held before.
TEST(RouteDialog, DefaultRouteHasNoDestination) {
  kadetest::DialogHarness harness("dialog 700\npress 1\n");
  // The slot begins with a destination that the list line will not show, so the check after OK can
  // tell whether it was really emptied.
  tcpiptest::PutRoute(harness.model(), 0, "default", "10.5.5.5", "10.1.1.1", "1");
  EXPECT_EQ(harness.RunDialog(RouteDialogProc, kDialog), DID_OK);
  EXPECT_THAT(Items(harness), ElementsAre(Line("default", "", "10.1.1.1", "1")));
  EXPECT_THAT(Table(harness.model()), ElementsAre(Route{"default", "", "10.1.1.1", "1"}));
}

TEST(RouteDialog, DeleteAnsweredNoChangesNothing) {
  // No line is selected by the script: the first one already is when the dialog opens, so Delete
  // can ask its question at once.
  kadetest::DialogHarness harness(R"(
    dialog 700
    press 709
    answer no 4888
    expect 711 items 1
    press 1
  )");
  tcpiptest::PutRoute(harness.model(), 0, "net", "10.0.0.0", "10.1.1.1", "1");
  // A mark set beforehand. It must survive, because a Delete answered no may not touch the removed
  // route.
  harness.context().removedRoute.Type = "host";
  EXPECT_EQ(harness.RunDialog(RouteDialogProc, kDialog), DID_OK);
  EXPECT_THAT(tcpiptest::Messages(harness.transcript()), ElementsAre("4070/4888"));
  EXPECT_EQ(Removed(harness.context().removedRoute), (Route{"host", "", "", ""}));
  EXPECT_THAT(Table(harness.model()), ElementsAre(Route{"net", "10.0.0.0", "10.1.1.1", "1"}));
}

// Deleting leaves no line selected, so the line commands that need one say
// so; deleting the last line disables them, and Add still works.
TEST(RouteDialog, DeleteRecordsTheRemovedRoute) {
  // After the first delete one line is left but not selected, so 710, 708 and 709 each answer with
  // 4887. Selecting it makes Delete work again, and with the list empty the three are disabled
  // instead.
  kadetest::DialogHarness harness(R"(
    dialog 700
    press 709
    answer yes 4888
    expect 711 selected none
    press 710
    answer ok 4887
    press 708
    answer ok 4887
    press 709
    answer ok 4887
    select 711 0
    press 709
    answer yes
    expect 708 disabled
    expect 710 disabled
    expect 709 disabled
    press 707
    dialog 1300
    type 712 net
    type 714 10.3.0.0
    type 1302 10.1.1.3
    press 1
    dialog 700
    press 1
  )");
  tcpiptest::PutRoute(harness.model(), 0, "net", "10.0.0.0", "10.1.1.1", "1");
  tcpiptest::PutRoute(harness.model(), 1, "default", "", "10.1.1.2", "4");
  EXPECT_EQ(harness.RunDialog(RouteDialogProc, kDialog), DID_OK);
  EXPECT_THAT(tcpiptest::Messages(harness.transcript()),
              ElementsAre("4070/4888", "4040/4887", "4040/4887", "4070/4887", "4070/4888"));
  EXPECT_EQ(Removed(harness.context().removedRoute), (Route{"default", "", "10.1.1.2", "4"}));
  EXPECT_THAT(Table(harness.model()), ElementsAre(Route{"net", "10.3.0.0", "10.1.1.3", "1"}));
}

// Cancel keeps every route in the table, so it also forgets a Delete: the
// removed route is the one from before the dialog opened.
TEST(RouteDialog, CancelAfterDeleteRestoresTheRemovedRoute) {
  // Closing the window must act just like the Cancel button.
  for (const char* leave : {"press 2", "close"}) {
    kadetest::DialogHarness harness(std::string("dialog 700\npress 709\nanswer yes\n") + leave + "\n");
    tcpiptest::PutRoute(harness.model(), 0, "net", "10.0.0.0", "10.1.1.1", "1");
    // The earlier route differs from the one deleted in type, destination and metric, so a restore
    // that missed one of these would show.
    harness.context().removedRoute.Type = "host";
    harness.context().removedRoute.Dest = "10.8.8.8";
    harness.context().removedRoute.Router = "10.1.1.1";
    harness.context().removedRoute.Metric = "2";
    EXPECT_EQ(harness.RunDialog(RouteDialogProc, kDialog), DID_CANCEL);
    EXPECT_EQ(Removed(harness.context().removedRoute), (Route{"host", "10.8.8.8", "10.1.1.1", "2"})) << leave;
    EXPECT_THAT(Table(harness.model()), ElementsAre(Route{"net", "10.0.0.0", "10.1.1.1", "1"}));
  }
}

// The checks of the route entry dialog, in their order: each row is typed
// into the add variant, the first failure shows its message and the dialog
// stays open with nothing added.
struct EntryCase {
  const char* name;
  const char* type;
  const char* dest;
  const char* router;
  // Set through the spin control, which lets 16 through; the upper limit is checked on OK.
  int metric;
  const char* message;
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class RouteEntryChecks : public testing::TestWithParam<EntryCase> {};

TEST_P(RouteEntryChecks, RefuseTheFirstBadField) {
  const EntryCase& c = GetParam();
  // Quotes let a case type an empty text.
  auto quoted = [](const char* text) { return std::string("\"") + text + "\""; };
  // After the message the script expects dialog 1300 again, which proves that the refused OK did
  // not close it. Cancel there returns to the list, and OK then saves whatever was added.
  kadetest::DialogHarness harness("dialog 700\npress 707\ndialog 1300\ntype 712 " + quoted(c.type) + "\ntype 714 " +
                                  quoted(c.dest) + "\ntype 1302 " + quoted(c.router) + "\nspin 1311 " +
                                  std::to_string(c.metric) +
                                  "\npress 1\nanswer ok\ndialog 1300\npress 2\ndialog 700\npress 1\n");
  EXPECT_EQ(harness.RunDialog(RouteDialogProc, kDialog), DID_OK);
  EXPECT_THAT(tcpiptest::Messages(harness.transcript()), ElementsAre(c.message));
  // The outer dialog was left with OK, so a route that had slipped into the list would be in the
  // table now.
  EXPECT_THAT(Table(harness.model()), IsEmpty());
}

// The checks run in the order type, destination, router, metric: the first row leaves three fields
// empty and only the type is reported. Types must be in small letters. The length limits follow
// the list columns: 00010.000.000.000 has 17 characters where a destination may have 16, and
// 000010.001.001.001 has 18 where a router may have 17.
INSTANTIATE_TEST_SUITE_P(
    Fields, RouteEntryChecks,
    testing::Values(EntryCase{"TypeEmpty", "", "", "", 1, "4010/4898"},
                    EntryCase{"TypeCapitals", "Net", "10.0.0.0", "10.1.1.1", 1, "4010/4899"},
                    EntryCase{"TypeUnknown", "gateway", "10.0.0.0", "10.1.1.1", 1, "4010/4899"},
                    EntryCase{"DestinationEmpty", "net", "", "10.1.1.1", 1, "4010/4900"},
                    EntryCase{"DestinationForm", "subnet", "10..0.0", "10.1.1.1", 1, "4010/4915"},
                    EntryCase{"DestinationParts", "host", "10.0.0", "10.1.1.1", 1, "4010/4895"},
                    EntryCase{"DestinationTooLong", "net", "00010.000.000.000", "10.1.1.1", 1, "4010/4970"},
                    EntryCase{"RouterEmpty", "net", "10.0.0.0", "", 1, "4010/4901"},
                    EntryCase{"RouterPart", "default", "", "10.1.1.300", 1, "4010/4894"},
                    EntryCase{"RouterTooLong", "net", "10.0.0.0", "000010.001.001.001", 1, "4010/4971"},
                    EntryCase{"MetricAbove15", "net", "10.0.0.0", "10.1.1.1", 16, "4010/4902"},
                    // A default route's destination is not looked at.
                    EntryCase{"DefaultIgnoresDestination", "default", "x.y", "", 1, "4010/4901"}),
    [](const testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

TEST(RouteDialog, LongestAddressesThatFitAreAccepted) {
  // The destination has 16 characters and the router 17, so each leaves just one blank before the
  // next column. Leading zeros are saved as typed.
  kadetest::DialogHarness harness(R"(
    dialog 700
    press 707
    dialog 1300
    type 712 net
    type 714 0010.000.000.000
    type 1302 00010.001.001.001
    press 1
    dialog 700
    press 1
  )");
  EXPECT_EQ(harness.RunDialog(RouteDialogProc, kDialog), DID_OK);
  EXPECT_THAT(Table(harness.model()), ElementsAre(Route{"net", "0010.000.000.000", "00010.001.001.001", "1"}));
}

TEST(RouteDialog, ChangingDefaultToNetNeedsADestination) {
  // A default route has no destination, so changing only the type to net meets the check for an
  // empty one, 4900. Cancel then discards the new type and the line keeps its old values, metric 5
  // included.
  kadetest::DialogHarness harness(R"(
    dialog 700
    press 710
    dialog 1400
    expect 1401 text "default"
    expect 1402 value 5
    type 1401 net
    press 1
    answer ok 4900
    press 2
    dialog 700
    press 1
  )");
  tcpiptest::PutRoute(harness.model(), 0, "default", "", "10.1.1.1", "5");
  EXPECT_EQ(harness.RunDialog(RouteDialogProc, kDialog), DID_OK);
  EXPECT_THAT(Table(harness.model()), ElementsAre(Route{"default", "", "10.1.1.1", "5"}));
}

// Typing a destination for a default route: it is emptied on OK.
TEST(RouteDialog, DefaultRouteDropsTypedDestination) {
  kadetest::DialogHarness harness(R"(
    dialog 700
    press 707
    dialog 1300
    type 714 10.0.0.0
    type 1302 10.1.1.1
    help
    press 1
    dialog 700
    press 1
  )");
  EXPECT_EQ(harness.RunDialog(RouteDialogProc, kDialog), DID_OK);
  // The entry field itself is cleared, not just the stored route; its last content can still be
  // read after dialog 1300 has closed.
  EXPECT_EQ(harness.ControlAtEnd(kRouteAddDialogId, 714)->text, "");
  EXPECT_THAT(Table(harness.model()), ElementsAre(Route{"default", "", "10.1.1.1", "1"}));
  EXPECT_THAT(tcpiptest::HelpPanels(harness.transcript()), ElementsAre(10022u));
}

}  // namespace
