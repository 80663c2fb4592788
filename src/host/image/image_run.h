// The machine named on a command line, folder or disk image, for a command
// that works on its folder.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>

namespace host {

using MachineBody = std::function<int(const std::filesystem::path& folder)>;
using MachineFailure = std::function<int(int status, const std::string& message)>;

// Runs body on machine's folder: the folder itself, or a disk image's
// machine folder while the image is open (read-only: never opened for
// writing). A refused image, or an image that cannot be closed after a body
// that saved, goes to fail with its exit status.
int OnMachine(const std::filesystem::path& machine, bool readOnly, const std::map<char, int>& overrides,
              std::ostream& err, const MachineFailure& fail, const MachineBody& body);

// What is wrong with --drive given for machine: a machine folder's drives
// are its folders (empty when nothing is).
std::string DriveOptionProblem(const std::filesystem::path& machine, const std::map<char, int>& overrides);

// The folder where a command that only reads kade's own state (the
// history) finds it: an image's is beside the image, read without opening it.
std::filesystem::path StateMachineFolder(const std::filesystem::path& machine);

}  // namespace host
