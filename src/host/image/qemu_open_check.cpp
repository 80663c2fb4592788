/*
 * Runs qemu-img as a child process and turns what it writes on standard error into a reason of one
 * line. The order matters: the pipe and its redirections come first, then the start, then reading
 * to the end, and only then the wait for the exit status. A failed pipe, a failed start and exit
 * status 0 all give an empty string.
 */
#include "host/image/qemu_open_check.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

extern char** environ;

namespace host {

std::string QemuOpenProblem(const std::filesystem::path& image, const std::string& format) {
  int pipe[2];
  // Close-on-exec keeps both pipe ends out of the child, except for the copy that dup2 makes as
  // its standard error.
  if (::pipe2(pipe, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
  // An absolute path, so that no file name is taken for an option.
  const std::string file = std::filesystem::absolute(image).string();
  std::vector<std::string> words = {"qemu-img", "info", "-f", format, file};
  // The pointers lead into the strings of words, so words must stay unchanged until the spawn.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, "qemu-img", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  std::string said;
  char buffer[4096];
  // Reads until the child's end closes, before waiting for it, since a child blocked on a full
  // pipe would never exit.
  for (ssize_t n; spawned == 0 && ((n = ::read(pipe[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR));)
    if (n > 0) said.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe[0]);
  if (spawned != 0) return {};
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  // Its last line says why; the file's name is in kade's own words already.
  while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
  std::string line = said.substr(said.rfind('\n') == std::string::npos ? 0 : said.rfind('\n') + 1);
  if (line.rfind("qemu-img: ", 0) == 0) line.erase(0, 10);
  const std::string opening = "Could not open '" + file + "': ";
  if (line.rfind(opening, 0) == 0) line.erase(0, opening.size());
  return line;
}

}  // namespace host
