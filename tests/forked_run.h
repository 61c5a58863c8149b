// A piece of the program run in a child process, for the tests that fault
// the seam in-process: a stop ends only the child.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "temp_dir.h"

namespace twinsift::testing {

// Runs `work()` in a child in `dir`, its standard output on the null device
// and its standard error in dir/errors; the child's exit code, 0 when
// `work` returns, or -1 when it died of a signal.
template <typename Work>
int RunForked(const TempDir& dir, Work work) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(dir.path().c_str()) != 0) std::_Exit(90);
    ::dup2(::open("/dev/null", O_WRONLY), 1);
    ::dup2(::open((dir / "errors").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    work();
    std::_Exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace twinsift::testing
