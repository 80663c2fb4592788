// A dry run's changes in the shape of kade's run report (--json): each file
// with its bytes before and after and its diff as kade prints it.
#pragma once

#include <vector>

#include "host/file_changes.h"
#include "platform/kernel/transaction.h"

namespace host {

std::vector<FileChange> DryRunFileChanges(const kernel::TransactionChanges& changes);

}  // namespace host
