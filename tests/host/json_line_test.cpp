// kade's JSON line writes strings that need no escaping as they are and
// leaves everything else to the JSON library: the line is the library's own
// one-line dump, byte for byte, whatever the values hold.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/report/json_fields.h"

namespace host {
namespace {

std::string LineOf(const Json& value) {
  std::ostringstream out;
  PrintJsonLine(value, out);
  return out.str();
}

std::string LibraryLine(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n"; }

TEST(JsonLine, IsTheLibrarysOwnDump) {
  const Json values[] = {
      Json::object(),
      Json::array(),
      Json("plain ASCII, with spaces and ~"),
      Json(""),
      Json("a \"quote\" and a \\ backslash"),
      Json(std::string("tab\tline\nfeed\r, NUL \0 and \x01 and DEL \x7f", 38)),
      Json("UTF-8: \xc3\xa9t\xc3\xa9, \xe2\x82\xac"),
      Json("not UTF-8: \xff\xfe, cut \xc3"),
      Json("YWJjZA==+/09"),
      Json(-12),
      Json(18446744073709551615ull),
      Json(0.5),
      Json(true),
      Json(nullptr),
      Json{{"key \"quoted\"", {1, "two", nullptr, Json::array(), Json::object()}},
           {"\xc3\xa9", {{"nested", {{"deeper", false}}}}},
           {"base64", "QUJD"}},
  };
  for (const Json& value : values) EXPECT_EQ(LineOf(value), LibraryLine(value)) << LibraryLine(value);
}

}  // namespace
}  // namespace host
