// The text of a transaction's changes for people: a unified diff per file
// with DOS paths as headers, and, in the extended header lines before it,
// what a plain diff hides (a file created or deleted, its permissions, its
// line ends, a Ctrl-Z at its end, binary content), then one line per program
// that a dry run did not start. The changes themselves come from the
// kernel's view of a transaction (platform/kernel/transaction.h), which the
// JSON output uses as well.
#pragma once

#include <iosfwd>

#include "platform/kernel/transaction.h"

namespace host {

void PrintFileChange(const kernel::FileChange& change, std::ostream& out);
void PrintChanges(const kernel::TransactionChanges& changes, std::ostream& out);

}  // namespace host
