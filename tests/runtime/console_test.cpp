#include "runtime/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// Standard input in pieces that cut lines and line ends apart: the lines
// come whole, without LF or CR LF, the last one without its end too.
TEST(InputLines, LinesWhateverThePiecesTheInputComesIn) {
  static std::vector<std::string> pieces;
  pieces = {"y\r", "\nn", "\n\n s", "\nq"};
  os::Calls& calls = os::Os();
  calls.read_input = [](unsigned char* into, std::size_t size) {
    if (pieces.empty()) return os::IoResult{0, 0};
    const std::string piece = pieces.front();
    pieces.erase(pieces.begin());
    piece.copy(reinterpret_cast<char*>(into), size);
    return os::IoResult{piece.size(), 0};
  };
  InputLines lines;
  std::vector<std::string> read;
  while (const std::optional<std::string> line = lines.Next())
    read.push_back(*line);
  EXPECT_EQ(read, (std::vector<std::string>{"y", "n", "", " s", "q"}));
  EXPECT_EQ(lines.Next(), std::nullopt);
  calls = os::SystemCalls();
}

// A line of 4096 bytes is taken; a longer one ends the lines, said by
// too_long(), once that much has been read: an endless input without a
// line end (`< /dev/zero`) is read some 4 KiB and no more.
TEST(InputLines, ALineLongerThan4KiBEndsThem) {
  static std::string input;
  static bool endless;
  static int reads;
  os::Calls& calls = os::Os();
  calls.read_input = [](unsigned char* into, std::size_t size) {
    ++reads;
    if (endless) {
      std::fill(into, into + size, 0);
      return os::IoResult{size, 0};
    }
    const std::size_t count = input.copy(reinterpret_cast<char*>(into), size);
    input.erase(0, count);
    return os::IoResult{count, 0};
  };
  input = std::string(InputLines::kMostLine, 'a') + "\nok\n";
  endless = false;
  InputLines taken;
  EXPECT_EQ(taken.Next(), std::string(InputLines::kMostLine, 'a'));
  EXPECT_EQ(taken.Next(), "ok");
  EXPECT_EQ(taken.Next(), std::nullopt);
  EXPECT_FALSE(taken.too_long());

  input = "y\n" + std::string(InputLines::kMostLine + 1, 'b') + "\nn\n";
  InputLines past;
  EXPECT_EQ(past.Next(), "y");
  EXPECT_EQ(past.Next(), std::nullopt);
  EXPECT_TRUE(past.too_long());

  endless = true;
  reads = 0;
  InputLines zeros;
  EXPECT_EQ(zeros.Next(), std::nullopt);
  EXPECT_TRUE(zeros.too_long());
  EXPECT_LE(reads, 10);
  calls = os::SystemCalls();
}

// A key is a key; the end of the input is -1; Ctrl-C, which a terminal
// waiting for one key sends as the key 3, and a break while the read
// waits both end the program as a break does.
TEST(ReadKey, KeysTheEndAndBreaks) {
  static std::vector<os::IoResult> reads;
  static std::string keys;
  static std::string screen;
  static int ended_with;
  struct Ended {};
  os::Calls& calls = os::Os();
  calls.read_key = [](unsigned char* key) {
    const os::IoResult read = reads.front();
    reads.erase(reads.begin());
    *key = static_cast<unsigned char>(keys.front());
    keys.erase(0, 1);
    return read;
  };
  calls.write = [](os::Handle, const unsigned char* bytes, std::size_t size) {
    screen.append(reinterpret_cast<const char*>(bytes), size);
    return os::IoResult{size, 0};
  };
  calls.take_break = [] { return os::Break::kNone; };
  calls.terminate = [](int exit_code) {
    ended_with = exit_code;
    throw Ended{};
  };
  reads = {{1, 0}, {0, 0}, {1, 0}, {0, os::kBroken}};
  keys = "y?\x03?";
  EXPECT_EQ(ReadKey(), 'y');
  EXPECT_EQ(ReadKey(), -1);
  EXPECT_THROW(ReadKey(), Ended);
  EXPECT_EQ(ended_with, kBreakExitCode);
  EXPECT_THROW(ReadKey(), Ended);
  EXPECT_EQ(screen, "^C\n^C\n");
  calls = os::SystemCalls();
}

}  // namespace
}  // namespace twinsift
