#include "host/commands/resources_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string_view>
#include <system_error>

#include "abi/module_interface.h"
#include "host/commands/command_help.h"
#include "host/configure/configure_run.h"
#include "host/configure/install_layout.h"
#include "host/report/json_fields.h"
#include "platform/kernel/machine.h"

namespace host {

namespace fs = std::filesystem;

namespace {

struct ResourceFile {
  const char* name;              // in kade's resource folder
  std::string_view installPath;  // below the install directory, from its "\\"
  bool required;
};

constexpr ResourceFile kResourceFiles[] = {
    {"FENUMRES.DLL", module_abi::kResourceModuleFile, true},
    {"KADEHELP.HLP", module_abi::kHelpLibraryFile, true},
    {"FENUMRES.TOML", "\\DLL\\FENUMRES.TOML", false},
    {"KADEHELP.TOML", "\\KADEHELP.TOML", false},
};

struct Unmount {
  ~Unmount() { kernel::UnmountMachine(); }
};

// Writes bytes to a new file beside target and renames it over target, so
// that target is never seen half written. Returns what went wrong.
std::string WriteWhole(const fs::path& target, const std::string& bytes) {
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  if (error) return "cannot create " + target.parent_path().string() + ": " + error.message();
  // Named as the kernel names its new files, so that a mount removes a
  // leftover of an interrupted install.
  std::string pattern =
      (target.parent_path() / ("." + target.filename().string() + ".kade-" + std::to_string(::getpid()) + "-XXXXXX"))
          .string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return "cannot write in " + target.parent_path().string() + ": " + std::strerror(errno);
  std::size_t written = 0;
  bool ok = true;
  while (ok && written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) written += static_cast<std::size_t>(n);
  }
  const int savedErrno = errno;
  ok = ok && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(pattern.c_str(), target.c_str()) != 0) {
    const std::string why = std::strerror(ok ? errno : savedErrno);
    ::unlink(pattern.c_str());
    return "cannot write " + target.string() + ": " + why;
  }
  return "";
}

}  // namespace

std::optional<ResourcesInstallOptions> ParseResourcesCommand(const std::vector<std::string>& arguments,
                                                             std::string* error) {
  if (arguments.empty() || arguments[0] != "install") {
    *error = arguments.empty() ? "resources needs a command: install"
                               : "unknown resources command '" + arguments[0] + "' (there is: install)";
    return std::nullopt;
  }
  ResourcesInstallOptions options;
  bool machineGiven = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--install-dir" || argument.rfind("--install-dir=", 0) == 0) {
      if (argument.size() > std::strlen("--install-dir")) {
        options.installDir = argument.substr(std::strlen("--install-dir="));
      } else if (i + 1 < arguments.size()) {
        options.installDir = arguments[++i];
      } else {
        *error = "--install-dir needs a value";
        return std::nullopt;
      }
      continue;
    }
    if (argument == "--json") {
      options.json = true;
      continue;
    }
    if (argument.rfind("-", 0) == 0 && argument.size() > 1) {
      *error = "unknown option '" + argument + "'";
      return std::nullopt;
    }
    if (machineGiven) {
      *error = "more than one machine given ('" + argument + "')";
      return std::nullopt;
    }
    options.machine = argument;
    machineGiven = true;
  }
  if (!machineGiven) {
    *error = "resources install needs a MACHINE directory";
    return std::nullopt;
  }
  return options;
}

namespace {

// What `resources install` tells: the lines, or one JSON object.
class InstallReport {
 public:
  InstallReport(const ResourcesInstallOptions& options, std::ostream& out, std::ostream& err)
      : options_(options), out_(out), err_(err) {}
  void File(const std::string& dosPath, bool written) {
    if (!options_.json) out_ << (written ? "installed " : "unchanged ") << dosPath << "\n";
    files_.push_back({{"path", dosPath}, {"action", written ? "installed" : "unchanged"}});
    changed_ = changed_ || written;
  }
  int Fail(int status, const std::string& what) {
    err_ << "kade: " << what << "\n";
    error_ = {{"message", what}};
    return Finish(status);
  }
  int Finish(int status) {
    if (options_.json)
      PrintJsonLine({{"kade", kJsonLayoutVersion},
                     {"version", KadeVersion()},
                     {"command", "resources install"},
                     {"machine", options_.machine.string()},
                     {"exit_status", status},
                     {"files", files_},
                     {"changed", changed_},
                     {"error", error_}},
                    out_);
    return status;
  }

 private:
  const ResourcesInstallOptions& options_;
  std::ostream& out_;
  std::ostream& err_;
  Json files_ = Json::array();
  bool changed_ = false;
  Json error_ = nullptr;
};

}  // namespace

int RunResourcesInstall(const ResourcesInstallOptions& options, std::ostream& out, std::ostream& err) {
  InstallReport report(options, out, err);
  const fs::path source = ResourceFolder();
  // Read first: nothing is installed when kade's own files are incomplete.
  std::vector<std::pair<const ResourceFile*, std::string>> contents;
  for (const ResourceFile& file : kResourceFiles) {
    std::ifstream in(source / file.name, std::ios::binary);
    if (!in) {
      if (!file.required) continue;
      return report.Fail(kExitCannotRun, (source / file.name).string() + " is missing: kade is not installed whole");
    }
    contents.emplace_back(&file, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }

  if (kernel::MountOutcome mounted = kernel::MountMachineFor(options.machine, kernel::MountPurpose::Run);
      !mounted.error.empty())
    return report.Fail(mounted.busy ? kExitBusy : kExitUsage, mounted.error);
  Unmount unmount;
  std::string directory = options.installDir;
  while (!directory.empty() && (directory.back() == '\\' || directory.back() == '/')) directory.pop_back();
  for (const auto& [file, bytes] : contents) {
    const std::string dosPath = directory + std::string(file->installPath);
    std::optional<fs::path> target = kernel::ResolveMachinePath(dosPath);
    if (!target) return report.Fail(kExitUsage, dosPath + " is not a path on the machine " + options.machine.string());
    // A file that holds these bytes already is left as it is, times and all.
    std::ifstream present(*target, std::ios::binary);
    if (present && std::string(std::istreambuf_iterator<char>(present), std::istreambuf_iterator<char>()) == bytes) {
      report.File(dosPath, false);
      continue;
    }
    if (std::string problem = WriteWhole(*target, bytes); !problem.empty()) return report.Fail(kExitUsage, problem);
    report.File(dosPath, true);
  }
  return report.Finish(kExitDone);
}

}  // namespace host
