#include "runtime/console.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <utility>

#include "runtime/os.h"

namespace twinsift {
namespace {

// Sends what the program writes to the screen to standard error instead,
// where a death test can see it.
void ScreenToStandardError() {
  os::Os().write = [](os::Handle, const unsigned char* bytes, std::size_t size) {
    return os::SystemCalls().write(os::kStdErr, bytes, size);
  };
}

TEST(ConsoleDeathTest, CtrlCEndsTheProgramAtTheNextScreenWrite) {
  EXPECT_EXIT(
      {
        ConsoleStartUp();
        ScreenToStandardError();
        ScreenLines().EndLine("before").Show();
        std::raise(SIGINT);
        ScreenLines().EndLine("never shown").Show();
      },
      ::testing::ExitedWithCode(255), "^before\n\\^C\n$");
}

// The console through the seam's table like the files: a break that the
// terminal has shown already gets only the line end, one it has not gets
// "^C" as well, and either ends the program with 255 at that screen write.
TEST(Console, ABreakIsTakenFromTheSeamAtTheNextScreenWrite) {
  static std::string screen;
  static os::Break pending;
  static int ended_with;
  struct Ended {};
  os::Calls& calls = os::Os();
  calls.write = [](os::Handle, const unsigned char* bytes, std::size_t size) {
    screen.append(reinterpret_cast<const char*>(bytes), size);
    return os::IoResult{size, 0};
  };
  calls.take_break = [] { return std::exchange(pending, os::Break::kNone); };
  calls.terminate = [](int exit_code) {
    ended_with = exit_code;
    throw Ended{};
  };
  for (const auto& [seen, shown] :
       {std::pair{os::Break::kNotShown, "^C\n"}, std::pair{os::Break::kShown, "\n"}}) {
    screen.clear();
    ended_with = 0;
    ScreenLines().EndLine("before").Show();
    pending = seen;
    EXPECT_THROW(ScreenLines().EndLine("never shown").Show(), Ended);
    EXPECT_EQ(screen, std::string("before\n") + shown);
    EXPECT_EQ(ended_with, kBreakExitCode);
  }
  calls = os::SystemCalls();
}

}  // namespace
}  // namespace twinsift
