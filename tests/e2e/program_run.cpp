#include "program_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace twinsift::e2e {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

TempDir::TempDir() {
  char pattern[] = "/tmp/twinsift-e2e-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  const std::string command = "chmod -R u+rwx '" + path_ + "' 2>/dev/null; rm -rf '" + path_ + "'";
  if (std::system(command.c_str()) != 0) return;
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  WriteFile(*this / name, bytes);
}

std::string TempDir::Read(const std::string& name) const {
  return ReadFile(*this / name);
}

bool TempDir::Exists(const std::string& name) const {
  struct stat info;
  return ::lstat((*this / name).c_str(), &info) == 0;
}

namespace {

[[noreturn]] void ExecInChild(const std::string& dir, const RunOptions& options,
                              const std::string& out_path, const std::string& err_path,
                              int broken_pipe_fd) {
  const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(err, 2);
  if (options.close_stdout) {
    ::close(1);
  } else if (broken_pipe_fd >= 0) {
    ::dup2(broken_pipe_fd, 1);
  } else {
    const std::string& path = options.stdout_path.empty() ? out_path : options.stdout_path;
    const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
  }
  const int null_in = ::open("/dev/null", O_RDONLY);
  ::dup2(null_in, 0);
  if (::chdir(dir.c_str()) != 0) _exit(126);
  ::signal(SIGPIPE, SIG_DFL);
  ::execl(TWINSIFT_BINARY, "twinsift", static_cast<char*>(nullptr));
  _exit(127);
}

}  // namespace

RunResult RunTwinsift(const std::string& dir, const RunOptions& options) {
  TempDir capture;
  const std::string out_path = capture / "screen";
  const std::string err_path = capture / "errors";
  int pipe_fds[2] = {-1, -1};
  if (options.stdout_broken_pipe) {
    if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    ::close(pipe_fds[0]);
  }
  const pid_t child = ::fork();
  if (child == 0) ExecInChild(dir, options, out_path, err_path, pipe_fds[1]);
  if (pipe_fds[1] >= 0) ::close(pipe_fds[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  RunResult result;
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.screen = ReadFile(out_path);
  result.errors = ReadFile(err_path);
  return result;
}

}  // namespace twinsift::e2e
