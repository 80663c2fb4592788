// Every host file of the mounted machine, its drives' and the kernel's own
// below MACHINE/.kade, is reached from a descriptor the mount holds: a drive
// folder or the state folder. Each call resolves its path again below that
// descriptor (openat2 with RESOLVE_BENEATH), so the object the system checks
// is the object it uses: a component swapped for a link in between can lead
// nowhere outside (internal).
//
// Paths are host paths as Resolve and StateDirectory make them (the machine
// folder, then a drive letter or ".kade", then the rest). Below a drive a
// link that stays in the machine's drive folders is followed (Links::OnDrive);
// the kernel's own files, and whatever recovery and the stray sweeps touch,
// are reached through no link at all (Links::None). A path that would leave
// fails with EXDEV (ELOOP for a link where none is followed).
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/unique_fd.h"

namespace kernel {

enum class Links { OnDrive, None };

// Opens host below its anchor; -1 with errno set when it cannot.
int OpenMachineFile(const std::filesystem::path& host, int flags, mode_t mode = 0, Links links = Links::OnDrive);

// Opens relative (components joined by '/') below the mount's state folder
// (StateDirectory), through no link; -1 with errno set when it cannot.
int OpenStateFile(const char* relative, int flags, mode_t mode = 0);

// The folder that holds host, opened (O_PATH) below its anchor, and host's
// last component.
struct ParentFolder {
  UniqueFd folder;
  std::string name;
};
bool OpenParentFolder(const std::filesystem::path& host, ParentFolder* parent, Links links);

// The system's calls on a host file of the machine, each resolved as above;
// 0 or -1 with errno, as the calls they stand for. The last component of a
// delete or rename is never followed; StatMachineFile follows it when
// followLast.
int UnlinkMachineFile(const std::filesystem::path& host, Links links = Links::OnDrive);
int RenameMachineFile(const std::filesystem::path& from, const std::filesystem::path& to, unsigned flags = 0,
                      Links links = Links::OnDrive);
int StatMachineFile(const std::filesystem::path& host, struct stat* facts, bool followLast,
                    Links links = Links::OnDrive);
// stat of what relative (components joined by '/', "" for the folder
// itself) names below the drive's folder, reached through no link at all;
// a link as the last component is reported as the link.
int StatOnDriveThroughNoLink(char drive, const char* relative, struct stat* facts);
// Creates the folder and the folders above it that are missing, below the
// anchor; 0 when it exists (as a folder) afterwards.
int MakeMachineFolders(const std::filesystem::path& host, Links links = Links::None);
// fsync of a folder, so that renames and deletes in it are durable.
int FlushMachineFolder(const std::filesystem::path& host, Links links = Links::OnDrive);

struct FolderEntry {
  std::string name;
  unsigned char type = 0;  // DT_REG, DT_DIR, DT_LNK, ... as the folder reports it (lstat when unknown)
};
// The entries of a folder, without "." and ".."; false when it cannot be
// opened.
bool ListMachineFolder(const std::filesystem::path& host, std::vector<FolderEntry>* entries,
                       Links links = Links::OnDrive);
// The same entries, each given to visit as the folder reports it, copied
// nowhere: for a walk that keeps few of many (a history's pack folder).
bool VisitMachineFolder(const std::filesystem::path& host,
                        const std::function<void(std::string_view name, unsigned char type)>& visit,
                        Links links = Links::OnDrive);

// The words for an errno of these calls: EXDEV and ELOOP say that the path
// leads through a link where kade follows none.
std::string MachineFileError(int error);

// Whether host lies lexically below a drive folder of the mounted machine
// (MACHINE/X/...).
bool OnADrive(const std::filesystem::path& host);

}  // namespace kernel
