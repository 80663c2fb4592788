// The FAT drives of a disk image take 8.3 names only: the legacy system's
// FAT keeps long names elsewhere and takes long-name directory entries for
// damage, and the guest's file system driver would shorten a longer name
// silently. So a name that a run creates there must be NAME.EXT already, and
// the kernel's own new files there are named ~KPPPPP~.RRR: five base-36
// digits of the process id and three random characters (internal).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace kernel {

// One to eight characters, then optionally a dot and one to three more, of
// those FAT allows in a name (letters of either case, digits, bytes above
// 127 and !#$%&'()-@^_`{}~).
bool IsShortName(std::string_view name);

// The name of a new file of process pid on a FAT drive; random holds at
// least three characters of [0-9A-Z].
std::string ShortNewFileName(pid_t pid, std::string_view random);

// The process id in such a name (either letter case), or 0.
pid_t ShortNewFileOwner(std::string_view name);

// Whether the host file lies on a drive of the mounted machine whose names
// are 8.3.
bool OnShortNameDrive(const std::filesystem::path& hostFile);

// Whether the host file lies on a drive that is a disk image's partition.
bool OnImageDrive(const std::filesystem::path& hostFile);

}  // namespace kernel
