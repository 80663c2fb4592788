// Checks a JSON report of kade against a table of the README that lists its
// fields: between <!-- MARKER --> and <!-- /MARKER -->, one row a field,
// "| `path` | type or type | meaning |", "[]" marking the elements of an array.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace kadehost {

// The report has no field the table lacks, each of a documented type, and
// every documented field in each object that holds it.
void ExpectDocumented(const nlohmann::json& report, const std::string& marker);

}  // namespace kadehost
