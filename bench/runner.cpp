// Times twinsift and the floor program side by side in one directory.
//
//   runner RUNS DIR TWINSIFT FLOOR
//   runner RUNS DIR TWINSIFT --pairs
//
// Runs twinsift once to learn the report's size, then each program RUNS
// times, alternately, so that both see the same machine. Prints one line:
//   twinsift_s floor_s twinsift_cpu_s floor_cpu_s twinsift_peak_kib report_bytes
//   twinsift_median_peak_kib
// the times being medians of wall-clock and of CPU (user + system) time,
// the first peak the highest of all runs, the second their median: a
// run's peak can vary by a 64 KiB fault-around window of program code, and
// the median shows what the file's size does.
//
// With --pairs in place of the floor it times `twinsift --pairs` alone and
// prints: wall_s cpu_s peak_kib.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Outcome {
  double seconds;      // wall clock
  double cpu_seconds;  // user and system time
  long peak_kib;
};

double Seconds(const struct timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

Outcome Run(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& word : command)
    argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "runner: %s failed\n", command[0].c_str());
    std::exit(1);
  }
  return {took.count(), Seconds(usage.ru_utime) + Seconds(usage.ru_stime), usage.ru_maxrss};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The pair list has no floor to compare with: its own times and peak.
int TimePairs(int runs, const std::string& twinsift) {
  const std::vector<std::string> command = {twinsift, "--pairs"};
  long peak = Run(command).peak_kib;
  std::vector<double> wall, cpu;
  for (int n = 0; n < runs; ++n) {
    const Outcome outcome = Run(command);
    peak = std::max(peak, outcome.peak_kib);
    wall.push_back(outcome.seconds);
    cpu.push_back(outcome.cpu_seconds);
  }
  std::printf("%.5f %.5f %ld\n", Median(wall), Median(cpu), peak);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: runner RUNS DIR TWINSIFT FLOOR | runner RUNS DIR TWINSIFT --pairs\n",
               stderr);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  if (runs < 1 || ::chdir(argv[2]) != 0) return 2;
  if (std::string(argv[4]) == "--pairs") return TimePairs(runs, argv[3]);
  const std::vector<std::string> twinsift = {argv[3]};
  long peak = Run(twinsift).peak_kib;
  struct stat report {};
  if (::stat("TWINSIFT.DUP", &report) != 0) return 1;
  const std::vector<std::string> floor = {argv[4], "USERFILE.DAT", "TWINSIFT.DUP",
                                          std::to_string(report.st_size)};
  Run(floor);
  std::vector<double> twinsift_wall, floor_wall, twinsift_cpu, floor_cpu, twinsift_peaks;
  for (int n = 0; n < runs; ++n) {
    const Outcome ours = Run(twinsift);
    const Outcome theirs = Run(floor);
    peak = std::max(peak, ours.peak_kib);
    twinsift_peaks.push_back(static_cast<double>(ours.peak_kib));
    twinsift_wall.push_back(ours.seconds);
    twinsift_cpu.push_back(ours.cpu_seconds);
    floor_wall.push_back(theirs.seconds);
    floor_cpu.push_back(theirs.cpu_seconds);
  }
  std::printf("%.5f %.5f %.5f %.5f %ld %lld %.0f\n", Median(twinsift_wall), Median(floor_wall),
              Median(twinsift_cpu), Median(floor_cpu), peak, static_cast<long long>(report.st_size),
              Median(twinsift_peaks));
  return 0;
}
