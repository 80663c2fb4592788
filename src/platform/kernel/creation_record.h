// A file that DosOpen creates exists, empty, from the open on, so that
// others see it; its content arrives at the close. Until then a record of
// the creation lets a close that fails, or the next mount after the
// creating process died, take the empty file away again, so the target is
// either absent, as before, or holds its whole content (internal).
//
// Records are files of MACHINE/.kade/created named PID-N, holding the
// target's host path.
#pragma once

#include <filesystem>

namespace kernel {

struct CreationRecord {
  std::filesystem::path record;  // empty when there is none
  std::filesystem::path target;
  bool active() const { return !record.empty(); }
};

// Records that target is about to be created; false when the record cannot
// be written (the creation then goes on unrecorded).
bool RecordCreation(const std::filesystem::path& target, CreationRecord* creation);

// The content is in place: the record goes.
void ForgetCreation(CreationRecord* creation);

// The handle was closed with the file still empty: the record stays until
// the process ends normally, so that a crash before then (say between the
// close and a delete that was to follow) is undone by the next mount too.
void KeepCreationUntilExit(CreationRecord* creation);

// The content never arrived: the target goes while it is still empty, then
// the record.
void UndoCreation(CreationRecord* creation);

// Undoes the creations of processes that are gone (at mount).
void UndoStrayCreations(const std::filesystem::path& stateDirectory);

}  // namespace kernel
