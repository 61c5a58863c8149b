#include "runtime/console.h"

#include <gtest/gtest.h>

#include <csignal>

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
        ScreenWriteLine("before");
        std::raise(SIGINT);
        ScreenWriteLine("never shown");
      },
      ::testing::ExitedWithCode(255), "^before\n\\^C\n$");
}

}  // namespace
}  // namespace twinsift
