// Every #include of src/ names a header of its own layer or of a layer it
// uses (cmake/layers.cmake), by its path from src/: an include that climbs
// with "..", or names a header by a path relative to its own folder, could
// reach any layer without the build seeing it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Layer -> the layers it uses, from "LAYER=USED,USED;LAYER=...".
using LayerRules = std::map<std::string, std::set<std::string>>;

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, separator);)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

LayerRules ParseRules(const std::string& text) {
  LayerRules rules;
  for (const std::string& rule : Split(text, ';')) {
    const std::size_t equals = rule.find('=');
    std::set<std::string>& used = rules[rule.substr(0, equals)];
    for (const std::string& layer : Split(rule.substr(equals + 1), ',')) used.insert(layer);
  }
  return rules;
}

// The layer a path below src/ is in: the longest layer that is a folder of
// it. Empty when it is in none.
std::string LayerOf(const std::string& path, const LayerRules& rules) {
  std::string found;
  for (const auto& [layer, used] : rules) {
    if (path.size() > layer.size() && path.compare(0, layer.size(), layer) == 0 && path[layer.size()] == '/' &&
        layer.size() > found.size())
      found = layer;
  }
  return found;
}

// What is wrong with the includes of the source at path (below src/), one
// line each; none when it keeps the rules.
std::vector<std::string> IncludeViolations(const std::string& path, const std::string& text, const LayerRules& rules) {
  std::vector<std::string> violations;
  const std::string layer = LayerOf(path, rules);
  if (layer.empty()) {
    violations.push_back(path + ": in no layer of src/");
    return violations;
  }
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]*)[>"])");
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    std::smatch match;
    if (!std::regex_search(line, match, kInclude)) continue;
    const bool quoted = match[1] == "\"";
    const std::string header = match[2];
    const std::string where = path + ":" + std::to_string(number) + ": " + header;
    if (header.find("..") != std::string::npos) {
      violations.push_back(where + ": climbs with ..");
      continue;
    }
    const std::string target = LayerOf(header, rules);
    if (target.empty()) {
      // <...> outside every layer is a system or library header.
      if (quoted) violations.push_back(where + ": not by its path from src/");
      continue;
    }
    if (target != layer && !rules.at(layer).count(target))
      violations.push_back(where + ": " + layer + " does not use " + target);
  }
  return violations;
}

bool IsSource(const fs::path& file) {
  static const std::set<std::string> kExtensions = {".h", ".hpp", ".cpp", ".cc", ".cxx", ".inl", ".ipp"};
  return kExtensions.count(file.extension().string()) > 0;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const LayerRules& Rules() {
  static const LayerRules rules = ParseRules(KADE_LAYER_RULES);
  return rules;
}

TEST(IncludeScan, EverySourceOfSrcKeepsTheLayerRules) {
  ASSERT_TRUE(Rules().count("platform/kernel"));
  ASSERT_TRUE(Rules().count("host"));
  const fs::path src = fs::path(KADE_SOURCE_DIR) / "src";
  std::vector<std::string> violations;
  int scanned = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
    ++scanned;
    for (std::string& violation :
         IncludeViolations(fs::relative(entry.path(), src).generic_string(), ReadFile(entry.path()), Rules()))
      violations.push_back(std::move(violation));
  }
  EXPECT_GT(scanned, 100);
  EXPECT_THAT(violations, testing::IsEmpty());
}

TEST(IncludeScan, PlantedIncludesAcrossTheRulesAreRefused) {
  struct Case {
    const char* file;
    const char* line;
    const char* refusal;  // part of the violation; null when the include keeps the rules
  };
  const Case cases[] = {
      {"dialogs/tcpip/route_dialog.cpp", "#include \"../../entry/entry_ids.h\"", "climbs with .."},
      {"config/model.cpp", "#include \"../run/run_state.h\"", "climbs with .."},
      {"frontends/tui/field_widgets.cpp", "#include \"../script/script.h\"", "climbs with .."},
      {"frontends/tui/field_widgets.cpp", "#include \"frontends/script/script.h\"",
       "frontends/tui does not use frontends/script"},
      {"config/model.cpp", "#include \"run/run_state.h\"", "config does not use run"},
      {"config/model.cpp", "#include <run/run_state.h>", "config does not use run"},
      {"config/model.cpp", "#include \"platform/pm/pmwin.h\"", "config does not use platform/pm"},
      {"platform/kernel/file_io.cpp", "#include \"platform/pm/pmwin.h\"", "platform/kernel does not use platform/pm"},
      {"platform/nls/converter.cpp", "  #  include \"platform/pm/frontend.h\"",
       "platform/nls does not use platform/pm"},
      {"host/configure/configure_run.cpp", "#include \"entry/cnfgvorn.h\"", "host does not use entry"},
      {"frontends/tui/field_widgets.cpp", "#include \"key.h\"", "not by its path from src/"},
      {"tools/helper.cpp", "#include <string>", "in no layer of src/"},
      // Kept: a used layer, the layer's own headers, the module's interface,
      // system headers, and a folder whose name only starts like a layer's.
      {"config/model.cpp", "#include \"platform/nls/bounded_text.h\"", nullptr},
      {"platform/pm/controls.cpp", "#include \"platform/nls/nls.h\"", nullptr},
      {"dialogs/tcpip/route_dialog.cpp", "#include \"dialogs/common/dialog_procedure.h\"", nullptr},
      {"host/configure/module_library.cpp", "#include \"abi/module_interface.h\"", nullptr},
      {"entry/cnfgvorn.cpp", "#include <sys/stat.h>", nullptr},
      {"run/messages.cpp", "#include <platformx/thing.h>", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.line);
    const std::vector<std::string> violations = IncludeViolations(c.file, std::string(c.line) + "\n", Rules());
    if (c.refusal == nullptr) {
      EXPECT_THAT(violations, testing::IsEmpty());
    } else {
      EXPECT_THAT(violations, testing::ElementsAre(testing::HasSubstr(c.refusal)));
    }
  }
}

}  // namespace
