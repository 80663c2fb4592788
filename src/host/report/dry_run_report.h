// The kernel's view of changed files (a dry run's transaction, a history
// entry) in the shape of kade's JSON reports: each file with its bytes
// before and after and, when asked, its diff as kade prints it.
#pragma once

#include <vector>

#include "host/report/file_changes.h"
#include "platform/kernel/transaction.h"

namespace host {

std::vector<FileChange> ReportedFileChanges(const std::vector<kernel::FileChange>& changes, bool withDiff);

inline std::vector<FileChange> DryRunFileChanges(const kernel::TransactionChanges& changes) {
  return ReportedFileChanges(changes.files, true);
}

}  // namespace host
