/*
 * Copies kade's own resource files into the install directory of a machine, as one transaction.
 * RunResourcesInstall reads all sources into memory, then OnMachine supplies the folder on which
 * InstallOn mounts the machine, compares, writes and commits. InstallReport collects the outcome
 * along the way, and its Finish must be the last step on each path, since that is where the JSON
 * object is printed. Parsing is separate and touches no machine.
 */
#include "host/commands/resources_command.h"

#include <cctype>
#include <cstring>
#include <set>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string_view>
#include <system_error>

#include "abi/module_interface.h"
#include "host/commands/command_help.h"
#include "host/commands/drive_option.h"
#include "host/commands/machine_file_bytes.h"
#include "host/configure/configure_run.h"
#include "host/configure/install_layout.h"
#include "host/image/image_run.h"
#include "host/report/error_words.h"
#include "host/report/json_fields.h"
#include "platform/kernel/machine.h"
#include "platform/kernel/transaction.h"

namespace host {

namespace fs = std::filesystem;

namespace {

struct ResourceFile {
  const char* name;              // in kade's resource folder
  std::string_view installPath;  // below the install directory, from its "\\"
  // A missing source that is required stops the install before the machine is touched; one that is
  // not is passed over without a word.
  bool required;
};

constexpr ResourceFile kResourceFiles[] = {
    {"FENUMRES.DLL", module_abi::kResourceModuleFile, true},
    {"KADEHELP.HLP", module_abi::kHelpLibraryFile, true},
    {"FENUMRES.TOML", "\\DLL\\FENUMRES.TOML", false},
    {"KADEHELP.TOML", "\\KADEHELP.TOML", false},
};

// A guard whose destructor unmounts, so that each return from InstallOn after a successful mount
// releases the machine.
struct Unmount {
  ~Unmount() { kernel::UnmountMachine(); }
};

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
      // A longer argument can only be the form with an equals sign, given the test above.
      // --install-dir= with nothing after it therefore sets an empty directory, while the bare
      // option as the last argument is an error.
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
    if (TakeDriveOption(arguments, &i, &options.drives, error)) {
      // TakeDriveOption returns true for a bad value too, so the text of *error decides. This
      // relies on the caller passing in an empty string, as RunKadeCommand does; text left from
      // before would make a good --drive fail.
      if (!error->empty()) return std::nullopt;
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
  // Keeps references to the options and both streams, so these must outlive the report.
  InstallReport(const ResourcesInstallOptions& options, std::ostream& out, std::ostream& err)
      : options_(options), out_(out), err_(err) {}
  void File(const std::string& dosPath, bool written) {
    if (!options_.json) out_ << (written ? "installed " : "unchanged ") << dosPath << "\n";
    files_.push_back({{"path", dosPath}, {"action", written ? "installed" : "unchanged"}});
    changed_ = changed_ || written;
  }
  // Hands the status back so that a caller can report and return in one statement. The message
  // goes to the error stream in JSON mode too, and is kept for the error field, which stays null
  // in a run that did not fail.
  int Fail(int status, const std::string& what) {
    err_ << "kade: " << what << "\n";
    error_ = {{"message", what}};
    return status;
  }
  // Prints only in JSON mode, as the plain lines were already written one by one by File.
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

// The drive letter of a DOS path; the boot drive's for a path without one.
char DriveOf(const std::string& dosPath) {
  // Raised to upper case to match the keys it is looked up among: c:\KADE gives C.
  if (dosPath.size() >= 2 && dosPath[1] == ':')
    return static_cast<char>(std::toupper(static_cast<unsigned char>(dosPath[0])));
  return kernel::CurrentMachine().bootDrive;
}

// The files written through the kernel, as one transaction: a new file
// beside each (an 8.3 name on a FAT drive), flushed, and renamed over it at
// the commit, so that the install is all old or all new.
int InstallOn(const fs::path& folder, const ResourcesInstallOptions& options,
              const std::vector<std::pair<const ResourceFile*, std::string>>& contents, InstallReport& report) {
  if (kernel::MountOutcome mounted = kernel::MountMachineFor(folder, kernel::MountPurpose::Run);
      !mounted.error.empty())
    return report.Fail(mounted.busy ? kExitBusy : kExitUsage, mounted.error);
  // Declared only after the mount has succeeded, so a failed mount is not followed by an unmount.
  Unmount unmount;
  std::string directory = options.installDir;
  while (!directory.empty() && (directory.back() == '\\' || directory.back() == '/')) directory.pop_back();
  const std::set<char>& shortNames = kernel::CurrentMachine().shortNameDrives;
  // From here each early return must call AbandonTransaction first, and it must do so before the
  // guard unmounts the machine.
  kernel::BeginTransaction({});
  // Results wait here until the commit. Reported at once, a file could be called installed
  // although a later one failed and the whole set was given up.
  std::vector<std::pair<std::string, bool>> files;  // DOS path, written
  for (const auto& [file, bytes] : contents) {
    const std::string dosPath = directory + std::string(file->installPath);
    std::optional<fs::path> target = kernel::ResolveMachinePath(dosPath);
    // A readable form whose name FAT cannot hold is left out there.
    if (!target && !file->required && shortNames.count(DriveOf(dosPath)) != 0) continue;
    if (!target) {
      kernel::AbandonTransaction();
      return report.Fail(kExitUsage, dosPath + " is not a path on the machine " + options.machine.string());
    }
    // A file that holds these bytes already is left as it is, times and all.
    USHORT rc = NO_ERROR;
    // A file that is missing or cannot be read compares unequal to any bytes, so both cases go on
    // to the write. The code in rc is not looked at here; if the file is truly out of reach,
    // PutBytes sets it anew and that error is reported.
    if (CurrentBytes(dosPath, &rc) == bytes) {
      files.emplace_back(dosPath, false);
      continue;
    }
    std::error_code error;
    // The parent folder has to exist before PutBytes opens a file in it. A folder that is already
    // there is no error for create_directories.
    fs::create_directories(target->parent_path(), error);
    if (error) {
      kernel::AbandonTransaction();
      return report.Fail(kExitUsage, "cannot create " + target->parent_path().string() + ": " + error.message());
    }
    if (rc = PutBytes(dosPath, bytes); rc != NO_ERROR) {
      kernel::AbandonTransaction();
      return report.Fail(kExitSaveFailed, "cannot write " + dosPath + ": " + ErrorWords(rc) + "; nothing installed");
    }
    files.emplace_back(dosPath, true);
  }
  // Nothing has been passed to File yet, so after a failed commit the JSON shows an empty file
  // list and changed as false.
  if (kernel::TransactionEnd end = kernel::EndTransaction(); !end.error.empty())
    return report.Fail(kExitSaveFailed, "the files could not be saved: " + end.error + "; nothing installed");
  for (const auto& [dosPath, written] : files) report.File(dosPath, written);
  return kExitDone;
}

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
      return report.Finish(
          report.Fail(kExitCannotRun, (source / file.name).string() + " is missing: kade is not installed whole"));
    }
    // The pointer stays good because kResourceFiles is static, and contents keeps the table's
    // order, which is also the order of the report.
    contents.emplace_back(&file, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }

  // Given to OnMachine so that a failure it meets is recorded in the same report, and the JSON
  // object carries its message as well.
  auto fail = [&report](int status, const std::string& message) { return report.Fail(status, message); };
  // Whichever way this ends, its status passes through Finish once. The inner lambda captures by
  // reference, which holds only while OnMachine calls it before returning.
  return report.Finish(OnMachine(options.machine, false, options.drives, err, fail, [&](const fs::path& folder) {
    return InstallOn(folder, options, contents, report);
  }));
}

}  // namespace host
