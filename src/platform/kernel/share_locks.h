// Share modes between every handle open on the machine, in any process
// (internal).
//
// Each target file has a lock file under the machine's state directory,
// named from its path; a handle holds shared open-file-description locks on
// one byte per right it has (open, read, write) and per right it denies
// (deny read, deny write). Such locks belong to the handle's own open of the
// lock file, so two handles of one process conflict as two processes do;
// they vanish when a process dies, and they stay with the path when the
// replace step renames a new file over the target.
#pragma once

#include <filesystem>

#include "platform/kernel/unique_fd.h"
#include "platform/os2def.h"

namespace kernel {

struct ShareRequest {
  bool read = false;
  bool write = false;
  bool denyRead = false;
  bool denyWrite = false;
};

// Held across a check and the action it allows (open, delete), so that no
// other process acts in between.
class ShareGuard {
 public:
  ShareGuard();  // waits for the machine-wide guard
  ~ShareGuard();
  ShareGuard(const ShareGuard&) = delete;
  ShareGuard& operator=(const ShareGuard&) = delete;
  bool held() const { return fd_.valid(); }

 private:
  UniqueFd fd_;
};

// Under a ShareGuard: takes the rights of request on target, or returns 32
// when a handle open elsewhere conflicts. lock receives the handle's lock.
// canonical, when given, is target with every link resolved (as Resolve
// hands it out); otherwise it is looked up.
USHORT AcquireShare(const std::filesystem::path& target, const ShareRequest& request, UniqueFd* lock,
                    const std::filesystem::path& canonical = {});

// Under a ShareGuard: takes the rights of request on target without looking
// for conflicts (taking again what a handle of this process had).
UniqueFd TakeShare(const std::filesystem::path& target, const ShareRequest& request,
                   const std::filesystem::path& canonical = {});

// Under a ShareGuard: whether any handle has target open.
bool FileInUse(const std::filesystem::path& target, const std::filesystem::path& canonical = {});

}  // namespace kernel
