#include "json_fields_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "kade_session.h"

namespace kadehost {

using nlohmann::json;

namespace {

// The README's table between <!-- MARKER --> and <!-- /MARKER -->: field
// path -> the types it may have ("integer", "string", "boolean", "array",
// "object", "null").
std::map<std::string, std::set<std::string>> DocumentedFields(const std::string& marker) {
  std::ifstream readme(kSource / "README.md");
  std::map<std::string, std::set<std::string>> fields;
  bool inside = false;
  const std::regex row(R"(^\| `([^`]+)` \| ([a-z ]+) \|)");
  for (std::string line; std::getline(readme, line);) {
    if (line == "<!-- " + marker + " -->") inside = true;
    else if (line == "<!-- /" + marker + " -->")
      inside = false;
    std::smatch match;
    if (!inside || !std::regex_search(line, match, row)) continue;
    std::set<std::string>& types = fields[match[1]];
    std::istringstream words(match[2].str());
    for (std::string word; words >> word;)
      if (word != "or") types.insert(word);
  }
  return fields;
}

std::string TypeOf(const json& value) {
  if (value.is_null()) return "null";
  if (value.is_boolean()) return "boolean";
  if (value.is_number_integer()) return "integer";
  if (value.is_string()) return "string";
  if (value.is_array()) return "array";
  if (value.is_object()) return "object";
  return "other";
}

// Every field of value below prefix with its type; the elements of an
// array are "prefix[]".
void CollectFields(const json& value, const std::string& prefix,
                   std::vector<std::pair<std::string, std::string>>* found) {
  if (value.is_object()) {
    for (const auto& [key, member] : value.items()) {
      const std::string path = prefix.empty() ? key : prefix + "." + key;
      found->push_back({path, TypeOf(member)});
      CollectFields(member, path, found);
    }
  } else if (value.is_array()) {
    for (const json& element : value) {
      found->push_back({prefix + "[]", TypeOf(element)});
      CollectFields(element, prefix + "[]", found);
    }
  }
}

}  // namespace

// The report has no field the table lacks, each of a documented type, and
// every documented field in each object that holds it: at the top, in every
// element of an array, in every object that is not null.
void ExpectDocumented(const json& report, const std::string& marker) {
  const auto documented = DocumentedFields(marker);
  ASSERT_GT(documented.size(), 20u) << "the README's field table was not found";
  std::vector<std::pair<std::string, std::string>> found;
  CollectFields(report, "", &found);
  std::multiset<std::string> present;
  std::multiset<std::string> objects;
  for (const auto& [path, type] : found) {
    present.insert(path);
    if (type == "object") objects.insert(path);
    if (path.size() >= 2 && path.compare(path.size() - 2, 2, "[]") == 0) continue;  // an element
    auto entry = documented.find(path);
    if (entry == documented.end()) {
      ADD_FAILURE() << "field " << path << " is not in the README's table";
      continue;
    }
    EXPECT_TRUE(entry->second.count(type)) << path << " is " << type;
  }
  for (const auto& [path, types] : documented) {
    const auto cut = path.find_last_of('.');
    const std::size_t holders = cut == std::string::npos ? 1 : objects.count(path.substr(0, cut));
    EXPECT_EQ(present.count(path), holders) << path;
  }
}

}  // namespace kadehost
