#include "platform/kernel/replace_step.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "platform/kernel/host_errors.h"
#include "platform/kernel/pending_files.h"

namespace kernel {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMarker = ".kade-";

std::string RandomSuffix() {
  static std::mt19937_64 generator{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (int i = 0; i < 6; ++i) suffix += kLetters[generator() % (sizeof kLetters - 1)];
  return suffix;
}

bool CopyContent(int from, int to) {
  char buffer[65536];
  off_t offset = 0;
  for (;;) {
    ssize_t got = ::pread(from, buffer, sizeof buffer, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    for (ssize_t done = 0; done < got;) {
      ssize_t put = ::write(to, buffer + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      done += put;
    }
    offset += got;
  }
}

void FlushDirectory(const fs::path& directory) {
  UniqueFd fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) ::fsync(fd.get());
}

// The process id in a new file's name, or 0 when the name is not one.
pid_t OwnerOf(const std::string& name) {
  if (name.size() < 2 || name[0] != '.') return 0;
  std::size_t marker = name.rfind(kMarker);
  if (marker == std::string::npos || marker < 2) return 0;
  std::size_t digits = marker + kMarker.size();
  std::size_t dash = name.find('-', digits);
  if (dash == std::string::npos || dash == digits || name.size() - dash - 1 != 6) return 0;
  pid_t pid = 0;
  for (std::size_t i = digits; i < dash; ++i) {
    if (name[i] < '0' || name[i] > '9' || pid > 100000000) return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  return pid;
}

}  // namespace

USHORT BeginReplacement(const fs::path& target, int oldContent, Replacement* replacement) {
  struct stat old {};
  bool hadTarget = StatAsSeen(target, &old) == 0;
  std::string stem = "." + target.filename().string() + std::string(kMarker) +
                     std::to_string(::getpid()) + "-";
  int lastError = EEXIST;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path file = NewFileDirectory(target) / (stem + RandomSuffix());
    UniqueFd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.valid()) {
      lastError = errno;
      if (lastError == EEXIST) continue;
      break;
    }
    bool ready = (!hadTarget || ::fchmod(fd.get(), old.st_mode & 07777) == 0) &&
                 (oldContent < 0 || CopyContent(oldContent, fd.get()));
    if (!ready) {
      int error = errno;
      ::unlink(file.c_str());
      return WriteErrorFromErrno(error);
    }
    replacement->file = file;
    replacement->fd = std::move(fd);
    return NO_ERROR;
  }
  return WriteErrorFromErrno(lastError);
}

USHORT CommitReplacement(Replacement* replacement, const fs::path& target, bool mayReplace) {
  if (!replacement->active()) return NO_ERROR;
  int result = ::fsync(replacement->fd.get());
  int error = errno;
  if (result == 0) {
    result = ::close(replacement->fd.release());
    error = errno;
  }
  if (result == 0) {
    result = ::renameat2(AT_FDCWD, replacement->file.c_str(), AT_FDCWD, target.c_str(),
                         mayReplace ? 0 : RENAME_NOREPLACE);
    error = errno;
  }
  if (result != 0) {
    AbandonReplacement(replacement);
    return error == EEXIST ? ERROR_FILE_EXISTS : WriteErrorFromErrno(error);
  }
  replacement->file.clear();
  FlushDirectory(target.parent_path());
  return NO_ERROR;
}

void AbandonReplacement(Replacement* replacement) {
  replacement->fd.Reset();
  if (!replacement->file.empty()) ::unlink(replacement->file.c_str());
  replacement->file.clear();
}

void RemoveStrayReplacements(const fs::path& directory) {
  std::error_code error;
  for (fs::recursive_directory_iterator it(directory, error), end; !error && it != end;
       it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    pid_t owner = OwnerOf(it->path().filename().string());
    if (owner <= 0 || owner == ::getpid()) continue;
    if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
    fs::remove(it->path(), error);
    error.clear();
  }
}

void RemoveStrayReplacementsIn(const fs::path& directory) {
  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) return;
  std::vector<std::string> strays;
  while (const dirent* item = ::readdir(listing)) {
    if (item->d_name[0] != '.' || (item->d_type != DT_REG && item->d_type != DT_UNKNOWN)) continue;
    const pid_t owner = OwnerOf(item->d_name);
    if (owner <= 0 || owner == ::getpid()) continue;
    if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
    strays.emplace_back(item->d_name);
  }
  ::closedir(listing);
  for (const std::string& name : strays) {
    struct stat facts {};
    const fs::path file = directory / name;
    if (::lstat(file.c_str(), &facts) == 0 && S_ISREG(facts.st_mode)) ::unlink(file.c_str());
  }
}

}  // namespace kernel
