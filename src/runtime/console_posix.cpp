#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <string_view>

#include "runtime/console.h"
#include "runtime/os.h"
#include "runtime/os_shared.h"

namespace twinsift::os::system {
namespace {

// The break waiting for the next screen write: a Break, as an integer. The
// handler sets it between any two steps of the program, so it is taken and
// cleared in one step; lock-free, so the handler may touch it.
std::atomic<int> break_pending = 0;
static_assert(std::atomic<int>::is_always_lock_free);

// A Ctrl-C typed on a terminal that echoes control characters is on the
// screen already as "^C". The terminal's driver sent it: a signal sent by a
// program (kill, sigqueue) has a code of 0 or below.
Break BreakFrom(const siginfo_t* info) {
  struct termios settings;
  const bool echoes = ::tcgetattr(STDOUT_FILENO, &settings) == 0 &&
                      (settings.c_lflag & ECHO) != 0 && (settings.c_lflag & ECHOCTL) != 0;
  return info->si_code > 0 && echoes ? Break::kShown : Break::kNotShown;
}

// Only async-signal-safe calls: a second break does not wait for the next
// screen write, it ends the program here. The terminal query sets errno
// when standard output is no terminal; the program may have been about to
// read errno of a call that just failed, so it gets back what it had.
extern "C" void NoteBreak(int /*signal*/, siginfo_t* info, void* /*context*/) {
  const int saved_errno = errno;
  const Break seen = BreakFrom(info);
  int none = 0;
  if (break_pending.compare_exchange_strong(none, static_cast<int>(seen))) {
    errno = saved_errno;
    return;
  }
  constexpr std::string_view kShownText = "^C\n";
  const std::string_view text = seen == Break::kShown ? kShownText.substr(2) : kShownText;
  static_cast<void>(::write(STDOUT_FILENO, text.data(), text.size()));
  ::_exit(kBreakExitCode);
}

// A read that waits for input looks for a break this often: a signal
// that came just before the wait began does not end the wait, so it is
// seen at the next look.
constexpr int kBreakLookMilliseconds = 250;

// Cursor home, then erase the whole screen.
constexpr std::string_view kClearSequence = "\x1b[H\x1b[2J";

// While a key is awaited: the terminal's settings before, and the one-key
// settings, for the handlers below.
struct termios settings_before;
struct termios one_key_settings;

// The signals that end or stop the program while a key is awaited. Each
// puts the terminal back as it was, then takes its course; a stop that is
// continued finds the question waiting, and puts the one-key settings back
// (SIGCONT does that after any stop, a SIGSTOP's too). Only
// async-signal-safe calls.
constexpr int kLeavingSignals[] = {SIGTERM, SIGHUP, SIGTSTP};

extern "C" void LeaveKeyMode(int signal) {
  const int saved_errno = errno;
  static_cast<void>(::tcsetattr(STDIN_FILENO, TCSANOW, &settings_before));
  struct sigaction plain = {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  struct sigaction ours = {};
  ::sigaction(signal, &plain, &ours);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  // Continued after a stop: the key is still awaited.
  ::sigaction(signal, &ours, nullptr);
  static_cast<void>(::tcsetattr(STDIN_FILENO, TCSANOW, &one_key_settings));
  errno = saved_errno;
}

extern "C" void BackToKeyMode(int /*signal*/) {
  const int saved_errno = errno;
  static_cast<void>(::tcsetattr(STDIN_FILENO, TCSANOW, &one_key_settings));
  errno = saved_errno;
}

// The handlers in place while a key is awaited, and those they replaced,
// put back when it has come. A signal the program was started to ignore
// stays ignored.
class KeyModeSignals {
 public:
  KeyModeSignals() {
    for (std::size_t n = 0; n < std::size(kLeavingSignals); ++n)
      Catch(kLeavingSignals[n], LeaveKeyMode, before_[n]);
    Catch(SIGCONT, BackToKeyMode, before_[std::size(kLeavingSignals)]);
  }
  ~KeyModeSignals() {
    for (std::size_t n = 0; n < std::size(kLeavingSignals); ++n)
      ::sigaction(kLeavingSignals[n], &before_[n], nullptr);
    ::sigaction(SIGCONT, &before_[std::size(kLeavingSignals)], nullptr);
  }
  KeyModeSignals(const KeyModeSignals&) = delete;
  KeyModeSignals& operator=(const KeyModeSignals&) = delete;

 private:
  static void Catch(int signal, void (*handler)(int), struct sigaction& before) {
    ::sigaction(signal, nullptr, &before);
    if (before.sa_handler == SIG_IGN) return;
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
  }

  struct sigaction before_[std::size(kLeavingSignals) + 1] = {};
};

}  // namespace

// Where there is no null device (a chroot, a namespace without /dev), the
// root directory, opened for reading, holds the place: writes to it fail,
// and no file of the program's ever becomes a standard channel.
bool GuardStandardChannels() {
  bool output_closed = false;
  for (int channel = STDIN_FILENO; channel <= STDERR_FILENO; ++channel) {
    if (::fcntl(channel, F_GETFD) != -1 || errno != EBADF) continue;
    output_closed = output_closed || channel == STDOUT_FILENO;
    // The lowest free descriptor: this channel, as the ones below are open.
    int stand_in = ::open("/dev/null", channel == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (stand_in < 0) stand_in = ::open("/", O_RDONLY | O_DIRECTORY);
    if (stand_in >= 0 && stand_in != channel) {
      ::dup2(stand_in, channel);
      ::close(stand_in);
    }
  }
  return output_closed;
}

// A shell starts background jobs with SIGINT ignored, so that a Ctrl-C
// meant for the job in the foreground spares them: an ignored SIGINT stays
// ignored.
void InstallBreakHandler() {
  struct sigaction inherited = {};
  sigaction(SIGINT, nullptr, &inherited);
  if (inherited.sa_handler != SIG_IGN) {
    struct sigaction action = {};
    action.sa_sigaction = NoteBreak;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    sigaction(SIGINT, &action, nullptr);
  }
  // A closed pipe must come back as a failed write, and so must a write
  // past the file-size limit, instead of ending the program.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

bool IsClosedReader(int error) {
  return error == EPIPE;
}

// Ended as a filter is when its reader has gone: by SIGPIPE, which the
// program otherwise ignores.
void EndForClosedReader() {
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipe_only;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipe_only, nullptr);
  std::raise(SIGPIPE);
}

// The wait is a poll, which a signal always cuts short: a read would be
// restarted after the handler.
IoResult ReadInput(unsigned char* into, std::size_t size) {
  for (;;) {
    if (break_pending.load() != 0) return {0, kBroken};
    struct pollfd input = {STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&input, 1, kBreakLookMilliseconds);
    if (ready < 0 && errno != EINTR) return {0, errno};
    if (ready <= 0) continue;
    const ssize_t got = ::read(STDIN_FILENO, into, size);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) return {0, errno};
    return {static_cast<std::size_t>(got), 0};
  }
}

// The terminal's settings are changed only while the key is awaited, and
// Ctrl-C comes as a key then, not as a signal, so no break can end the
// program with the terminal left so; SIGTERM, SIGHUP and SIGTSTP put it
// back before they end or stop the program. Keys typed before the question
// was shown are dropped: they were not its answer.
IoResult ReadKey(unsigned char* key) {
  if (::tcgetattr(STDIN_FILENO, &settings_before) != 0) return ReadInput(key, 1);
  one_key_settings = settings_before;
  one_key_settings.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
  one_key_settings.c_cc[VMIN] = 1;
  one_key_settings.c_cc[VTIME] = 0;
  const KeyModeSignals signals;
  if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &one_key_settings) != 0) return {0, errno};
  const IoResult result = ReadInput(key, 1);
  static_cast<void>(::tcsetattr(STDIN_FILENO, TCSANOW, &settings_before));
  return result;
}

Break TakeBreak() {
  return static_cast<Break>(break_pending.exchange(0));
}

int ClearTerminal() {
  if (!Os().is_terminal(kStdOut)) return 0;
  return Os()
      .write(kStdOut, reinterpret_cast<const unsigned char*>(kClearSequence.data()),
             kClearSequence.size())
      .error;
}

// A POSIX terminal takes UTF-8.
bool ScreenTakesUtf8() {
  return true;
}

}  // namespace twinsift::os::system
