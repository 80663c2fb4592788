/*
 * Copies each kernel change into a report entry, in the order given, and captures what
 * PrintFileChange writes as its diff text when asked for.
 */
#include "host/report/dry_run_report.h"

#include <sstream>

#include "host/report/change_diff.h"

namespace host {

std::vector<FileChange> ReportedFileChanges(const std::vector<kernel::FileChange>& changes, bool withDiff) {
  std::vector<FileChange> files;
  for (const kernel::FileChange& change : changes) {
    FileChange file;
    file.dosPath = change.dosPath;
    file.action = change.action == kernel::ChangeAction::Created   ? FileChange::Action::Created
                  : change.action == kernel::ChangeAction::Deleted ? FileChange::Action::Deleted
                                                                   : FileChange::Action::Changed;
    // An absent side stays absent, so a file that did not exist remains distinct from an empty
    // one.
    if (change.oldBytes) file.before = FileVersion{*change.oldBytes};
    if (change.newBytes) file.after = FileVersion{*change.newBytes};
    // Without withDiff the diff stays unset, not an empty string.
    if (withDiff) {
      std::ostringstream diff;
      PrintFileChange(change, diff);
      file.diff = diff.str();
    }
    files.push_back(std::move(file));
  }
  return files;
}

}  // namespace host
