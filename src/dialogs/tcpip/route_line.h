// A route as one line of the route list: blank-padded columns (type,
// destination, router, metric) that line up in the monospaced list font, and
// the reading of such a line back into a route by its words.
#pragma once

#include <cstddef>
#include <string_view>

#include "config/route_record.h"

constexpr std::size_t kRouteLineLength = 100;

// Where each column starts, and the longest text that fits before the next
// column with a blank between them.
constexpr std::size_t kTypeColumn = 1;
constexpr std::size_t kDestColumn = 14;
constexpr std::size_t kRouterColumn = 31;
constexpr std::size_t kMetricColumn = 49;
constexpr std::size_t kDestColumnWidth = kRouterColumn - kDestColumn - 1;      // 16
constexpr std::size_t kRouterColumnWidth = kMetricColumn - kRouterColumn - 1;  // 17

struct RouteLine {
  char text[kRouteLineLength + 1];
};

// A default route has no destination, so its destination columns stay blank
// whatever the record holds: the line must read back as the same route. A
// field longer than its column pushes the following ones to the right, one
// blank after it, rather than being overwritten by them.
RouteLine BuildRouteLine(const RouteRecord& route);

// Splits the line into words at runs of blanks: the type; for "default" the
// router, otherwise destination and router; then the metric. Further words
// are ignored; missing ones leave their fields empty.
RouteRecord ReadRouteLine(std::string_view line);

void ClearRouteRecord(RouteRecord& route);
