// DosExecPgm: a program of the machine is its host file, run with the
// machine's directory as working directory, and waited for.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/doscalls.h"
#include "platform/kernel/fail_name.h"
#include "platform/kernel/file_status.h"
#include "platform/kernel/machine.h"
#include "platform/kernel/machine_files.h"
#include "platform/kernel/path_resolution.h"
#include "platform/kernel/pending_files.h"
#include "platform/kernel/unique_fd.h"

extern char** environ;

namespace {

constexpr USHORT kTerminatedBySignal = 3;

// The environment of this process without the fault switches, which count
// this process's calls and mean nothing to another one.
std::vector<char*> ProgramEnvironment() {
  std::vector<char*> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    if (text.starts_with("KADE_FAULT_AT=") || text.starts_with("KADE_CRASH_AT=") ||
        text.starts_with("KADE_FAULT_TRACE="))
      continue;
    environment.push_back(*entry);
  }
  environment.push_back(nullptr);
  return environment;
}

// Runs the program the descriptor holds (opened below its drive's folder,
// so that what was checked is what runs).
USHORT Start(const std::filesystem::path& program, int programFd, pid_t* child) {
  kernel::UniqueFd inherited(::fcntl(programFd, F_DUPFD, 3));
  if (!inherited.valid()) return ERROR_NOT_ENOUGH_MEMORY;
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return ERROR_NOT_ENOUGH_MEMORY;
  posix_spawn_file_actions_addchdir_np(&actions, kernel::MachineDirectory().c_str());
  // No arguments: the program sees only its own name.
  std::string name = program.string();
  char* argv[] = {name.data(), nullptr};
  std::vector<char*> environment = ProgramEnvironment();
  const std::string file = "/proc/self/fd/" + std::to_string(inherited.get());
  int rc = posix_spawn(child, file.c_str(), &actions, nullptr, argv, environment.data());
  posix_spawn_file_actions_destroy(&actions);
  switch (rc) {
    case 0: return NO_ERROR;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    default: return ERROR_BAD_EXE_FORMAT;
  }
}

}  // namespace

USHORT DosExecPgm(char* failName, SHORT failNameLength, USHORT execFlags, PCSZ /*arguments*/, PCSZ /*environment*/,
                  RESULTCODES* result, PCSZ programName) {
  if (programName == nullptr || result == nullptr) return ERROR_INVALID_PARAMETER;
  if (execFlags != EXEC_SYNC) return ERROR_INVALID_PARAMETER;
  auto fail = [&](USHORT error) {
    kernel::ReportFailName(failName, failNameLength, programName);
    return error;
  };
  kernel::Resolution resolution = kernel::Resolve(programName);
  if (resolution.error != NO_ERROR) return fail(resolution.error);
  struct stat facts {};
  if (kernel::StatAsSeen(resolution.host, &facts) != 0)
    return fail(errno == ENOENT ? kernel::MissingFileError(resolution.host) : ERROR_PATH_NOT_FOUND);
  if (S_ISDIR(facts.st_mode)) return fail(ERROR_ACCESS_DENIED);
  // A file without execute permission is data, not a program of this machine.
  kernel::UniqueFd program(kernel::OpenMachineFile(kernel::ContentAsSeen(resolution.host), O_PATH));
  if (!S_ISREG(facts.st_mode) || !program.valid() ||
      ::faccessat(program.get(), "", X_OK, AT_EMPTY_PATH | AT_EACCESS) != 0)
    return fail(ERROR_BAD_EXE_FORMAT);

  // A commit point: the program sees what the call wrote so far. A dry run
  // starts nothing and goes on with the exit code it assumes.
  if (kernel::Transaction* transaction = kernel::OpenTransaction()) {
    if (transaction->options.dryRun) {
      USHORT assumed = transaction->options.assumedProgramResult;
      transaction->done.programs.push_back({kernel::DosPathOf(resolution.host), assumed});
      result->codeTerminate = 0;
      result->codeResult = assumed;
      return NO_ERROR;
    }
    if (!kernel::CommitPending().empty()) return fail(ERROR_WRITE_FAULT);
  }

  pid_t child = 0;
  if (USHORT rc = Start(resolution.host, program.get(), &child)) return fail(rc);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return fail(ERROR_BAD_EXE_FORMAT);
  }
  if (WIFEXITED(status)) {
    result->codeTerminate = 0;
    result->codeResult = static_cast<USHORT>(WEXITSTATUS(status));
  } else {
    result->codeTerminate = kTerminatedBySignal;
    result->codeResult = 0;
  }
  return NO_ERROR;
}
