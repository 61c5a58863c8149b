#include "program_run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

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

// The program's argument vector: runner (when set), program, arguments.
std::vector<std::string> CommandLine(const RunOptions& options) {
  std::vector<std::string> words;
  const std::string runner = Environment("TWINSIFT_E2E_RUNNER");
  const std::string binary = Environment("TWINSIFT_E2E_BINARY");
  if (!runner.empty()) words.push_back(runner);
  if (!options.binary.empty()) {
    words.push_back(options.binary);
  } else {
    words.push_back(binary.empty() ? std::string(TWINSIFT_BINARY) : binary);
  }
  words.insert(words.end(), options.arguments.begin(), options.arguments.end());
  return words;
}

// Runs the command line in place of this process, or ends it with 127.
[[noreturn]] void Exec(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  _exit(127);
}

void SetLimit(int resource, long value) {
  if (value <= 0) return;
  const struct rlimit limit = {static_cast<rlim_t>(value), static_cast<rlim_t>(value)};
  ::setrlimit(resource, &limit);
}

// The child's exit code when it could not hide /dev or change its user.
constexpr int kCannotHideDevices = 125;

// A mount namespace of the child's own, its mounts kept from the host's,
// with an empty file system over /dev: no /dev/null, as in a bare chroot.
bool HideDevices() {
  return ::unshare(CLONE_NEWNS) == 0 &&
         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount("none", "/dev", "tmpfs", 0, nullptr) == 0;
}

[[noreturn]] void ExecInChild(const std::string& dir, const RunOptions& options,
                              const std::string& capture, int stdout_fd) {
  const std::string out_path = capture + "/screen";
  const std::string err_path = capture + "/errors";
  const std::string in_path = capture + "/input";
  if (options.ctrl_c_typed_on_terminal || !options.keys.empty()) {
    // A session of its own, with the terminal as its controlling terminal.
    ::setsid();
    ::ioctl(stdout_fd, TIOCSCTTY, 0);
    ::dup2(stdout_fd, 0);
  } else {
    MoveFd(::open(options.input.empty() ? "/dev/null" : in_path.c_str(), O_RDONLY), 0);
  }
  const int keep = options.append ? O_APPEND : O_TRUNC;
  const std::string& errors = options.stderr_path.empty() ? err_path : options.stderr_path;
  MoveFd(::open(errors.c_str(), O_WRONLY | O_CREAT | keep, 0644), 2);
  if (options.close_stderr) ::close(2);
  if (options.close_stdout) {
    ::close(1);
  } else if (stdout_fd >= 0) {
    MoveFd(stdout_fd, 1);
  } else {
    const std::string& path = options.stdout_path.empty() ? out_path : options.stdout_path;
    MoveFd(::open(path.c_str(), O_WRONLY | O_CREAT | keep, 0644), 1);
  }
  // The program starts with the three standard channels alone, as from a
  // shell: the limits below then count its own files.
  for (int fd = 3; fd < 1024; ++fd)
    ::close(fd);
  if (::chdir(dir.c_str()) != 0) _exit(126);
  if (options.without_dev && !HideDevices()) _exit(kCannotHideDevices);
  ::signal(SIGPIPE, SIG_DFL);
  ::signal(SIGINT, options.ignore_sigint ? SIG_IGN : SIG_DFL);
  if (options.block_sigpipe) {
    sigset_t pipe_only;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    sigprocmask(SIG_BLOCK, &pipe_only, nullptr);
  }
  if (options.run_as_uid != 0 &&
      (::setgid(options.run_as_uid) != 0 || ::setuid(options.run_as_uid) != 0)) {
    _exit(kCannotHideDevices);
  }
  if (options.file_size_limit > 0) {
    const struct rlimit limit = {static_cast<rlim_t>(options.file_size_limit),
                                 static_cast<rlim_t>(options.file_size_limit)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  SetLimit(RLIMIT_STACK, options.stack_limit);
  SetLimit(RLIMIT_NOFILE, options.open_files_limit);
  SetLimit(RLIMIT_AS, options.address_space_limit);
  Exec(CommandLine(options));
}

// Until `child` waits in a write (its terminal's buffer full, nobody
// reading), for at most ten seconds.
void WaitUntilBlockedInWrite(pid_t child) {
  const std::string path = "/proc/" + std::to_string(child) + "/syscall";
  for (int tries = 0; tries < 5000; ++tries) {
    std::ifstream calls(path);
    long number = -1;
    if (calls >> number && number == SYS_write) {
      // Asleep in it, not passing through it.
      ::usleep(20000);
      std::ifstream again(path);
      if (again >> number && number == SYS_write) return;
    }
    ::usleep(2000);
  }
  ADD_FAILURE() << "the program never waited in a write";
}

// Until `child` waits for input, for at most ten seconds.
void WaitUntilWaitingForInput(pid_t child) {
  const std::string path = "/proc/" + std::to_string(child) + "/syscall";
  for (int tries = 0; tries < 5000; ++tries) {
    std::ifstream calls(path);
    long number = -1;
    if (calls >> number && (number == SYS_poll || number == SYS_ppoll || number == SYS_read))
      return;
    ::usleep(2000);
  }
  ADD_FAILURE() << "the program never waited for input";
}

// A pseudo-terminal: the master end stays here, the slave end is returned.
int OpenTerminal(int* master) {
  *master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (*master < 0 || ::grantpt(*master) != 0 || ::unlockpt(*master) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  return ::open(::ptsname(*master), O_RDWR | O_NOCTTY);
}

using Deadline = std::chrono::steady_clock::time_point;

// Reads what `fd` brings into `bytes` until it ends (EIO once the last
// slave end of a terminal is closed) or the deadline passes, false then,
// or until `enough(bytes)` after a piece, true then.
template <typename Enough>
bool ReadInto(int fd, Deadline deadline, std::string& bytes, Enough enough) {
  char chunk[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    struct pollfd ready = {fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) == 0) return false;
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes.append(chunk, static_cast<std::size_t>(got));
    if (enough(bytes)) return true;
  }
}

// Reads everything the child writes until it closes its end or the
// deadline passes. Once a whole line holding `cue` has arrived, `on_cue`
// runs once.
template <typename OnCue>
std::string ReadUntilClosed(int fd, Deadline deadline, const std::string& cue, OnCue on_cue) {
  std::string bytes;
  bool cue_seen = false;
  ReadInto(fd, deadline, bytes, [&](const std::string& read) {
    if (!cue_seen && read.find(cue) != std::string::npos &&
        read.find('\n', read.find(cue)) != std::string::npos) {
      cue_seen = true;
      on_cue();
    }
    return false;
  });
  return bytes;
}

// Reads everything the child writes, as ReadUntilClosed, and types each of
// `keys` once `cue` has come once more than the keys typed so far and the
// child waits for input.
std::string ReadAndType(int fd, Deadline deadline, pid_t child, const std::string& keys,
                        const std::string& cue) {
  std::string bytes;
  std::size_t typed = 0;
  std::size_t cues = 0;
  std::size_t looked_from = 0;
  ReadInto(fd, deadline, bytes, [&](const std::string& read) {
    for (std::size_t at = read.find(cue, looked_from); at != std::string::npos;
         at = read.find(cue, looked_from)) {
      ++cues;
      looked_from = at + cue.size();
    }
    while (typed < cues && typed < keys.size()) {
      // Wine's console waits in a process of its own.
      if (TargetIsWindows()) {
        ::usleep(1500000);
      } else {
        WaitUntilWaitingForInput(child);
      }
      if (::write(fd, &keys[typed], 1) != 1) ADD_FAILURE() << "cannot type on the terminal";
      ++typed;
    }
    return false;
  });
  return bytes;
}

// Waits for the child until the deadline, then kills it.
int WaitUntil(pid_t child, Deadline deadline, bool* timed_out) {
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      *timed_out = true;
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      break;
    }
    ::usleep(2000);
  }
  return status;
}

}  // namespace

RunningTwinsift::RunningTwinsift(const std::string& dir,
                                 const std::vector<std::string>& arguments) {
  int to_child[2];
  int from_child[2];
  if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) throw std::runtime_error("pipe failed");
  RunOptions options;
  options.arguments = arguments;
  std::vector<std::string> words = CommandLine(options);
  pid_ = ::fork();
  if (pid_ == 0) {
    MoveFd(to_child[0], 0);
    MoveFd(from_child[1], 1);
    for (int fd = 3; fd < 1024; ++fd)
      ::close(fd);
    if (::chdir(dir.c_str()) != 0) _exit(126);
    Exec(std::move(words));
  }
  ::close(to_child[0]);
  ::close(from_child[1]);
  input_ = to_child[1];
  output_ = from_child[0];
}

RunningTwinsift::~RunningTwinsift() {
  if (pid_ > 0) Finish();
}

bool RunningTwinsift::WaitFor(const std::string& text) {
  if (screen_.find(text) != std::string::npos) return true;
  return ReadInto(output_, std::chrono::steady_clock::now() + std::chrono::seconds(10), screen_,
                  [&](const std::string& read) { return read.find(text) != std::string::npos; });
}

void RunningTwinsift::Type(const std::string& text) {
  if (::write(input_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    ADD_FAILURE() << "cannot write to the program's standard input";
}

void RunningTwinsift::Interrupt() {
  ::kill(pid_, SIGINT);
}

int RunningTwinsift::Finish() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
  // The rest of its output, so that it never waits in a write.
  char chunk[4096];
  while (output_ >= 0) {
    const ssize_t got = ::read(output_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    screen_.append(chunk, static_cast<std::size_t>(got));
  }
  if (output_ >= 0) ::close(output_);
  output_ = -1;
  bool timed_out = false;
  const int status =
      WaitUntil(pid_, std::chrono::steady_clock::now() + std::chrono::seconds(30), &timed_out);
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool TargetIsWindows() {
  static const bool windows = Environment("TWINSIFT_E2E_PLATFORM") == "windows";
  return windows;
}

RunResult RunTwinsift(const std::string& dir, const RunOptions& options) {
  TempDir capture;
  const std::string out_path = capture / "screen";
  const std::string err_path = capture / "errors";
  if (!options.input.empty()) WriteFile(capture / "input", options.input);
  int stdout_fd = -1;
  int master = -1;
  if (options.stdout_broken_pipe) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    ::close(pipe_fds[0]);
    stdout_fd = pipe_fds[1];
  } else if (options.stdout_terminal || options.ctrl_c_typed_on_terminal || !options.keys.empty()) {
    stdout_fd = OpenTerminal(&master);
  } else if (options.interrupt_in_first_check) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    master = pipe_fds[0];
    stdout_fd = pipe_fds[1];
  }
  const pid_t child = ::fork();
  if (child == 0) ExecInChild(dir, options, capture.path(), stdout_fd);
  if (stdout_fd >= 0) ::close(stdout_fd);
  RunResult result;
  const Deadline deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
  if (master >= 0 && !options.keys.empty()) {
    result.screen = ReadAndType(master, deadline, child, options.keys, options.key_cue);
  } else if (master >= 0) {
    // The break comes while the first check runs, long before the next
    // screen write: one that comes as a line goes out is rightly taken at
    // the write after it, and a key typed then is echoed before that line.
    result.screen = ReadUntilClosed(master, deadline, options.break_cue, [&] {
      if (options.interrupt_in_first_check) ::kill(child, SIGINT);
      if (options.interrupt_twice) ::kill(child, SIGINT);
      if (options.ctrl_c_once_blocked) WaitUntilBlockedInWrite(child);
      if (options.ctrl_c_typed_on_terminal && ::write(master, "\x03", 1) != 1) {
        ADD_FAILURE() << "cannot type on the terminal";
      }
    });
  }
  const int status = WaitUntil(child, deadline, &result.timed_out);
  if (master >= 0) ::close(master);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  result.skipped =
      (options.without_dev || options.run_as_uid != 0) && result.exit_code == kCannotHideDevices;
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  if (master < 0) result.screen = ReadFile(out_path);
  result.screen = FromPlatformLineEnds(result.screen);
  result.errors = FromPlatformLineEnds(ReadFile(err_path));
  return result;
}

}  // namespace twinsift::e2e
