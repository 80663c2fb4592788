/*
 * Lets a command treat a disk image like a machine folder: the image is opened, the command's body
 * runs on the folder that results, and the image is closed before the body's status is passed on.
 */
#include "host/image/image_run.h"

#include "host/commands/exit_status.h"
#include "host/image/image_machine.h"

namespace host {

int OnMachine(const std::filesystem::path& machine, bool readOnly, const std::map<char, int>& overrides,
              std::ostream& err, const MachineFailure& fail, const MachineBody& body) {
  if (std::string problem = DriveOptionProblem(machine, overrides); !problem.empty()) return fail(kExitUsage, problem);
  if (!IsDiskImage(machine)) return body(machine);
  ImageOpening opening = OpenImageMachine({machine, readOnly, overrides, false}, err);
  if (!opening.image) return fail(opening.status, opening.error);
  // Held back until Close succeeds: a body that returned 0 still ends with fail's result when the
  // image cannot be flushed.
  const int status = body(opening.image->machineFolder());
  // The saves are in the image only once the guest's file systems are
  // synced and the image file flushed.
  if (std::string problem = opening.image->Close(); !problem.empty())
    return fail(readOnly ? kExitBadImage : kExitSaveFailed, problem);
  return status;
}

std::string DriveOptionProblem(const std::filesystem::path& machine, const std::map<char, int>& overrides) {
  if (overrides.empty() || IsDiskImage(machine)) return {};
  return machine.string() + " is a machine folder, whose drives are its folders: --drive is for a disk image";
}

// Only builds the path; for an image never opened before, the folder may not exist.
std::filesystem::path StateMachineFolder(const std::filesystem::path& machine) {
  return IsDiskImage(machine) ? ImageStateFolder(machine) / "machine" : machine;
}

}  // namespace host
