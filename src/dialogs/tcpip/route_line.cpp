#include "dialogs/tcpip/route_line.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::string_view kDefaultType = "default";

// Copies text at column, or one blank after the previous field when that
// one ran past the column; returns where the text ends.
std::size_t PlaceField(char* line, std::size_t column, std::size_t previousEnd, std::string_view text) {
  std::size_t at = column;
  if (previousEnd > 0 && at < previousEnd + 1) at = previousEnd + 1;
  std::size_t n = std::min(text.size(), kRouteLineLength > at ? kRouteLineLength - at : 0);
  std::memcpy(line + at, text.data(), n);
  return n == 0 ? previousEnd : at + n;
}

// Moves at past the word for the next call; at the end of the line the result is empty.
std::string_view NextWord(std::string_view line, std::size_t& at) {
  while (at < line.size() && line[at] == ' ') ++at;
  std::size_t start = at;
  while (at < line.size() && line[at] != ' ') ++at;
  return line.substr(start, at - start);
}

}  // namespace

RouteLine BuildRouteLine(const RouteRecord& route) {
  RouteLine line;
  std::memset(line.text, ' ', kRouteLineLength);
  line.text[kRouteLineLength] = '\0';
  std::size_t end = PlaceField(line.text, kTypeColumn, 0, route.Type.view());
  if (route.Type.view() != kDefaultType) end = PlaceField(line.text, kDestColumn, end, route.Dest.view());
  end = PlaceField(line.text, kRouterColumn, end, route.Router.view());
  PlaceField(line.text, kMetricColumn, end, route.Metric.view());
  return line;
}

RouteRecord ReadRouteLine(std::string_view line) {
  RouteRecord route;
  std::size_t at = 0;
  route.Type = NextWord(line, at);
  if (route.Type.view() != kDefaultType) route.Dest = NextWord(line, at);
  route.Router = NextWord(line, at);
  route.Metric = NextWord(line, at);
  return route;
}

void ClearRouteRecord(RouteRecord& route) {
  route.Type.clear();
  route.Dest.clear();
  route.Router.clear();
  route.Metric.clear();
}
