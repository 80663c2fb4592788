// The build refuses an include that goes up or across the layers: sources
// that include one header each are built with the include rules of a layer
// (cmake/layers.cmake, the rules the main build uses). A header of a layer
// the layer uses compiles; one of any other layer is not found.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One source file to compile: name becomes the target and source name, so it must be unique; layer
// picks the include rules; header is relative to src; allowed is the expected outcome.
struct Probe {
  const char* name;
  const char* layer;
  const char* header;
  bool allowed;
};

const Probe kProbes[] = {
    {"config_uses_platform", "config", "platform/nls/bounded_text.h", true},
    {"config_includes_run", "config", "run/file_paths.h", false},
    {"run_includes_config", "run", "config/model.h", false},
    {"platform_includes_run", "platform", "run/file_paths.h", false},
    {"kernel_includes_window_system", "platform/kernel", "platform/pm/pmwin.h", false},
    {"kernel_includes_nls", "platform/kernel", "platform/nls/nls.h", false},
    {"nls_uses_kernel", "platform/nls", "platform/kernel/doscalls.h", true},
    {"nls_includes_window_system", "platform/nls", "platform/pm/pmwin.h", false},
    {"window_system_uses_nls", "platform/pm", "platform/nls/nls.h", true},
    {"config_includes_window_system", "config", "platform/pm/pmwin.h", false},
    {"abi_includes_entry", "abi", "entry/cnfgvorn.h", false},
    {"host_uses_abi", "host", "abi/module_interface.h", true},
    {"entry_uses_abi", "entry", "abi/module_interface.h", true},
    {"sysfiles_uses_run", "sysfiles", "run/file_paths.h", true},
    {"sysfiles_includes_startup", "sysfiles", "startup/startup_files.h", false},
    {"startup_uses_sysfiles", "startup", "sysfiles/resolver.h", true},
    {"startup_includes_dialogs", "startup", "dialogs/common/field_checks.h", false},
    {"dialogs_use_startup", "dialogs", "startup/startup_files.h", true},
    {"dialogs_include_entry", "dialogs", "entry/entry_ids.h", false},
    {"entry_uses_dialogs", "entry", "dialogs/common/field_checks.h", true},
    {"common_includes_run", "frontends/common", "run/run_state.h", false},
    {"script_uses_common", "frontends/script", "frontends/common/transcript.h", true},
    {"tui_includes_script", "frontends/tui", "frontends/script/script.h", false},
    {"desktop_uses_common", "frontends/desktop", "frontends/common/frontend_module.h", true},
    {"desktop_includes_tui", "frontends/desktop", "frontends/tui/key.h", false},
    {"host_uses_script", "host", "frontends/script/script.h", true},
    {"host_includes_entry", "host", "entry/cnfgvorn.h", false},
};

// A call written into a layer, by a declaration of its own (void, no
// parameters: functions that take none, whatever they return; or with the
// parameters given, as the platform's types are spelt in C++): it links
// only when the function is in the layer or in one that it uses.
struct LinkProbe {
  const char* name;
  const char* layer;
  const char* called;
  bool links;
};

const LinkProbe kLinkProbes[] = {
    {"config_calls_entry", "config", "RunLockFile", false},
    {"config_calls_window_system", "config", "pm::ResetWindowSystem", false},
    {"config_calls_nls", "config", "nls::LoadLeadByteRanges", true},
    {"kernel_calls_window_system", "platform/kernel", "pm::ResetWindowSystem", false},
    {"kernel_calls_nls", "platform/kernel", "nls::LoadLeadByteRanges", false},
    {"pm_calls_nls", "platform/pm", "nls::LoadLeadByteRanges", true},
    {"startup_calls_entry", "startup", "RunLockFile", false},
    {"dialogs_calls_entry", "dialogs", "RunLockFile", false},
    {"config_calls_dialogs", "config", "ClickItem(unsigned int, unsigned int)", false},
    {"entry_calls_dialogs", "entry", "ClickItem(unsigned int, unsigned int)", true},
};

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class LayerRules : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/kade-layer-probe-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    std::string probes;
    for (const Probe& probe : kProbes) {
      if (!probes.empty()) probes += ';';
      probes += std::string(probe.name) + "|" + probe.layer + "|" + probe.header;
    }
    std::string linkProbes;
    for (const LinkProbe& probe : kLinkProbes) {
      if (!KADE_LAYER_ALONE_LINKS) break;
      if (!linkProbes.empty()) linkProbes += ';';
      linkProbes += std::string(probe.name) + "|" + probe.layer + "|" + probe.called;
    }
    const fs::path log = dir_ / "build.log";
    const std::string configure =
        std::string("\"") + KADE_CMAKE_COMMAND + "\" -S \"" KADE_SOURCE_DIR "/tests/layers/probe\" -B \"" +
        (dir_ / "build").string() +
        "\" -DCMAKE_CXX_COMPILER=\"" KADE_CXX_COMPILER "\" -DKADE_SOURCE_DIR=\"" KADE_SOURCE_DIR
        "\" -DKADE_BUILD_DIR=\"" KADE_BUILD_DIR "\" \"-DKADE_PROBES=" +
        probes + "\" \"-DKADE_LINK_PROBES=" + linkProbes + "\" > \"" + log.string() + "\" 2>&1";
    configured_ = std::system(configure.c_str()) == 0;
    // Every probe, keeping going past the ones that fail.
    const std::string build = std::string("\"") + KADE_CMAKE_COMMAND + "\" --build \"" + (dir_ / "build").string() +
                              "\" -j 4 -- -k >> \"" + log.string() + "\" 2>&1";
    // The probes that must not build make the build fail: the log says which.
    [[maybe_unused]] const int failedProbes = std::system(build.c_str());
    log_ = ReadFile(log);
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  static bool Linked(const LinkProbe& probe) {
    return fs::exists(dir_ / "build" / ("lib" + std::string(probe.name) + ".so"));
  }

  // Judges a probe by its object file, for example
  // build/CMakeFiles/config_uses_platform.dir/config_uses_platform.cpp.o. This path follows the
  // layout of CMake's Makefile generators.
  static bool Built(const Probe& probe) {
    return fs::exists(dir_ / "build" / "CMakeFiles" / (std::string(probe.name) + ".dir") /
                      (std::string(probe.name) + ".cpp.o"));
  }

  // Static because googletest makes a new fixture object for each test, while the build is shared.
  static inline fs::path dir_;
  static inline bool configured_ = false;
  static inline std::string log_;
};

TEST_F(LayerRules, AHeaderOfAUsedLayerCompilesAnyOtherIsNotFound) {
  // Without this, a failed configure would leave no objects and the forbidden probes would seem to
  // be refused correctly.
  ASSERT_TRUE(configured_) << log_;
  for (const Probe& probe : kProbes) {
    SCOPED_TRACE(probe.name);
    // The header is there: only the rules can keep it out.
    ASSERT_TRUE(fs::exists(fs::path(KADE_SOURCE_DIR) / "src" / probe.header));
    EXPECT_EQ(Built(probe), probe.allowed) << log_;
    if (!probe.allowed) {
      // A missing object alone could come from any compile error. The message ties the failure to
      // this header, in the wording GCC uses.
      EXPECT_NE(log_.find(std::string(probe.header) + ": No such file or directory"), std::string::npos);
    }
  }
}

// The module's layers end up in one library, where any call would link:
// each layer's own link, with -z defs, refuses a call across the rules.
TEST_F(LayerRules, ACallIntoALayerNotUsedFailsTheLayersOwnLink) {
  if (!KADE_LAYER_ALONE_LINKS) GTEST_SKIP() << "this build links no layer alone (sanitizers)";
  ASSERT_TRUE(configured_) << log_;
  for (const LinkProbe& probe : kLinkProbes) {
    SCOPED_TRACE(probe.name);
    EXPECT_EQ(Linked(probe), probe.links) << log_;
    if (!probe.links) {
      EXPECT_NE(log_.find(std::string("undefined reference to `") + probe.called), std::string::npos);
    }
  }
}

}  // namespace
