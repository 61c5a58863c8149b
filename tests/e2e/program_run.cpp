#include "program_run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace twinsift::e2e {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// Windows' CR LF line ends become LF; a bare LF is a failure.
std::string FromPlatformLineEnds(const std::string& text) {
  if (!TargetIsWindows()) return text;
  std::string unix_text;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
      ADD_FAILURE() << "a line ends without CR: " << text;
    }
    unix_text += text[i];
  }
  return unix_text;
}

// Moves `fd` to `target` and closes the original.
void MoveFd(int fd, int target) {
  if (fd == target) return;
  ::dup2(fd, target);
  ::close(fd);
}

[[noreturn]] void ExecInChild(const std::string& dir, const RunOptions& options,
                              const std::string& out_path, const std::string& err_path,
                              int stdout_fd) {
  MoveFd(::open("/dev/null", O_RDONLY), 0);
  MoveFd(::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
  if (options.close_stdout) {
    ::close(1);
  } else if (stdout_fd >= 0) {
    MoveFd(stdout_fd, 1);
  } else {
    const std::string& path = options.stdout_path.empty() ? out_path : options.stdout_path;
    MoveFd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
  }
  if (::chdir(dir.c_str()) != 0) _exit(126);
  ::signal(SIGPIPE, SIG_DFL);
  const std::string runner = Environment("TWINSIFT_E2E_RUNNER");
  const std::string binary = Environment("TWINSIFT_E2E_BINARY");
  if (!runner.empty()) {
    ::execl(runner.c_str(), runner.c_str(), binary.c_str(), static_cast<char*>(nullptr));
  } else if (!binary.empty()) {
    ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
  } else {
    ::execl(TWINSIFT_BINARY, "twinsift", static_cast<char*>(nullptr));
  }
  _exit(127);
}

// A pseudo-terminal: the master end stays here, the slave end is returned.
int OpenTerminal(int* master) {
  *master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (*master < 0 || ::grantpt(*master) != 0 || ::unlockpt(*master) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  return ::open(::ptsname(*master), O_RDWR | O_NOCTTY);
}

// Reads everything the child writes; with `interrupt` set, sends it SIGINT
// once its banner has arrived.
std::string ReadUntilClosed(int fd, pid_t interrupt) {
  static const std::string kBanner = "Twinsift, version 1.1\n\n";
  std::string bytes;
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // EIO once the last slave end is closed
    bytes.append(chunk, static_cast<std::size_t>(got));
    if (interrupt > 0 && bytes.size() >= kBanner.size()) {
      ::kill(interrupt, SIGINT);
      interrupt = 0;
    }
  }
  return bytes;
}

}  // namespace

bool TargetIsWindows() {
  static const bool windows = Environment("TWINSIFT_E2E_PLATFORM") == "windows";
  return windows;
}

RunResult RunTwinsift(const std::string& dir, const RunOptions& options) {
  TempDir capture;
  const std::string out_path = capture / "screen";
  const std::string err_path = capture / "errors";
  int stdout_fd = -1;
  int master = -1;
  if (options.stdout_broken_pipe) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    ::close(pipe_fds[0]);
    stdout_fd = pipe_fds[1];
  } else if (options.stdout_terminal) {
    stdout_fd = OpenTerminal(&master);
  } else if (options.interrupt_after_banner) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    master = pipe_fds[0];
    stdout_fd = pipe_fds[1];
  }
  const pid_t child = ::fork();
  if (child == 0) ExecInChild(dir, options, out_path, err_path, stdout_fd);
  if (stdout_fd >= 0) ::close(stdout_fd);
  RunResult result;
  if (master >= 0) {
    result.screen = ReadUntilClosed(master, options.interrupt_after_banner ? child : 0);
    ::close(master);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  if (master < 0) result.screen = ReadFile(out_path);
  result.screen = FromPlatformLineEnds(result.screen);
  result.errors = FromPlatformLineEnds(ReadFile(err_path));
  return result;
}

}  // namespace twinsift::e2e
