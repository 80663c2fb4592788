// The resource compiler (kade_rc) and the help compiler (kade_hc): read the
// TOML sources of FENUMRES.DLL or KADEHELP.HLP, check them, and write the
// compiled file and the joined TOML text beside it.
//
//   kade_rc|kade_hc --toml JOINED OUTPUT SOURCE...
//
// Each source is checked alone and then all of them joined (sources that read
// alone can still clash when joined: a table defined in two of them); a fault
// is printed as source:line:column: message, nothing is written and the
// outputs of an earlier build are removed, so a bad source fails the build
// and the next build tries again. Both outputs are written beside their
// place and renamed over it, so that a reader never sees half a file.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/joined_sources.h"
#include "compiler/resource_source.h"
#include "platform/pm/resource_image.h"

namespace {

namespace fs = std::filesystem;

bool WriteReplacing(const fs::path& file, const std::string& bytes) {
  std::error_code error;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), error);
  const fs::path temporary = file.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return false;
  }
  fs::rename(temporary, file, error);
  return !error;
}

std::optional<std::string> ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The compiled bytes of the joined text, or the first fault.
struct Compiled {
  std::string bytes;
  std::string error;
};

// Built twice: KADE_COMPILE_HELP 0 for the resource compiler, 1 for the help
// compiler.
constexpr bool kHelpCompiler = KADE_COMPILE_HELP;

Compiled Compile(const std::string& text, const std::string& name) {
  if (!kHelpCompiler) {
    pm::ResourceLoadResult result = pm::ParseResourceModule(text, name);
    if (!result.module) return {{}, result.error};
    return {pm::EncodeResourceModule(*result.module), {}};
  }
  pm::HelpLoadResult result = pm::ParseHelpLibrary(text, name);
  if (!result.library) return {{}, result.error};
  return {pm::EncodeHelpLibrary(*result.library), {}};
}

int Usage(const char* program) {
  std::fprintf(stderr, "usage: %s --toml JOINED OUTPUT SOURCE...\n", program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() < 4 || args[0] != "--toml") return Usage(argv[0]);
  const fs::path joinedFile(args[1]);
  const fs::path output(args[2]);

  std::vector<kadetools::Source> sources;
  bool failed = false;
  for (std::size_t i = 3; i < args.size(); ++i) {
    const std::string name(args[i]);
    std::optional<std::string> text = ReadText(name);
    if (!text) {
      std::fprintf(stderr, "%s: cannot be read\n", name.c_str());
      failed = true;
      continue;
    }
    Compiled alone = Compile(*text, name);
    if (!alone.error.empty()) {
      std::fprintf(stderr, "%s\n", alone.error.c_str());
      failed = true;
    }
    sources.push_back({name, std::move(*text)});
  }
  if (!failed) {
    kadetools::JoinedSources joined(sources);
    Compiled all = Compile(joined.text(), joined.kName);
    if (!all.error.empty()) {
      std::fprintf(stderr, "%s\n", joined.Relocated(all.error).c_str());
      failed = true;
    } else if (!WriteReplacing(joinedFile, joined.text()) || !WriteReplacing(output, all.bytes)) {
      std::fprintf(stderr, "%s: cannot be written\n", output.string().c_str());
      failed = true;
    }
  }
  if (failed) {
    std::error_code ignored;
    fs::remove(output, ignored);
    fs::remove(joinedFile, ignored);
  }
  return failed ? 1 : 0;
}
