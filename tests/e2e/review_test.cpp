// twinsift --review: the operator's answers kept in TWINSIFT.REV, and the
// pair list that follows them.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <map>
#include <set>
#include <utility>

#include "e2e_support.h"

namespace twinsift::e2e {
namespace {

using Records = std::pair<int, int>;

constexpr std::string_view kHeader = "twinsift verdicts 1\n";

// 130 people registered twice among 200 strangers (records 201 to 460, a
// person's two records side by side), each pair told apart in its own way:
// some far above the threshold, some near it and some below, so that a
// review has well over 100 questions.
std::vector<UserFields> RegisteredTwice() {
  std::vector<UserFields> users;
  for (std::size_t n = 0; n < 130; ++n) {
    const std::string tag = Letters(n + 300);
    char phone[48];
    std::snprintf(phone, sizeof phone, "707-%03zu-%04zu", n % 1000, 2000 + n);
    const UserFields first{"Ola" + tag + " Berg" + tag, "pw" + tag, phone,
                           static_cast<DayNumber>(130000 + 11 * n)};
    UserFields second = first;
    switch (n % 4) {
      case 0:
        break;
      case 1:
        second.password = "other" + tag;
        break;
      case 2:
        second.password = "other" + tag;
        second.phone = "808-555-" + std::to_string(1000 + n);
        break;
      default:
        second.password = "";
        second.phone = "";
        second.birthdate = first.birthdate + 1;
        break;
    }
    users.push_back(first);
    users.push_back(second);
  }
  return AmongStrangers(users);
}

// The questions a review asked, from the lines that begin them.
std::vector<Records> QuestionsAsked(const std::string& screen) {
  std::vector<Records> asked;
  std::istringstream lines(screen);
  for (std::string line; std::getline(lines, line);) {
    int a = 0;
    int b = 0;
    char tab = 0;
    std::istringstream cells(line);
    if (!line.empty() && line.back() == '\r') line.pop_back();  // a terminal's line end
    if (line.find_first_not_of("0123456789\t") == std::string::npos &&
        cells >> a >> std::noskipws >> tab >> b && tab == '\t') {
      asked.emplace_back(a, b);
    }
  }
  return asked;
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

std::string Today() {
  const std::time_t now = std::time(nullptr);
  struct tm utc {};
  ::gmtime_r(&now, &utc);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
  return text;
}

std::string VerdictLine(const std::vector<UserFields>& users, Records records,
                        std::string_view verdict) {
  return std::to_string(records.first) + "\t" + std::to_string(records.second) + "\t" +
         std::string(verdict) + "\t" + Today() + "\t" +
         FingerprintOf(users[records.first - 1], users[records.second - 1]) + "\n";
}

RunOptions Answering(const std::string& answers) {
  RunOptions options = Arguments({"--review"});
  options.input = answers;
  return options;
}

std::string Repeated(std::string_view line, std::size_t times) {
  std::string text;
  for (std::size_t n = 0; n < times; ++n)
    text += line;
  return text;
}

// A script answers 100 questions, y and n in turn; each is asked once,
// begun by the line of its records, and kept as the manual's format says.
// The list then shows no pair judged two people, and every pair judged one
// person as confirmed. A judged user's phone changed makes that verdict
// stale. A second review asks none of them again, and neither the user
// file nor the report was written.
TEST(Review, AHundredAnswersFromAScriptAndTheListFollowsThem) {
  TempDir dir;
  const std::vector<UserFields> users = RegisteredTwice();
  std::string answers;
  for (int n = 0; n < 100; ++n)
    answers += n % 2 == 0 ? "y\n" : "n\n";
  const RunResult review = RunOn(dir, UserFileBytes(users), Answering(answers));
  EXPECT_EQ(review.exit_code, 0);
  EXPECT_EQ(review.errors, "");
  const std::vector<Records> asked = QuestionsAsked(review.screen);
  ASSERT_EQ(asked.size(), 101u) << review.screen;  // the last one ended by the input's end
  EXPECT_EQ(std::set<Records>(asked.begin(), asked.end()).size(), asked.size());
  std::string expected(kHeader);
  std::map<Records, std::string> judged;
  for (std::size_t n = 0; n < 100; ++n) {
    EXPECT_LT(asked[n].first, asked[n].second);
    judged[asked[n]] = n % 2 == 0 ? "same" : "different";
    expected += VerdictLine(users, asked[n], judged[asked[n]]);
  }
  EXPECT_EQ(dir.Read("TWINSIFT.REV"), expected);
  // "Question 1 of N": N questions in all, N - 100 left.
  const std::size_t first = review.screen.find("\nQuestion 1 of ");
  ASSERT_NE(first, std::string::npos) << review.screen.substr(0, 600);
  const std::string total =
      review.screen.substr(first + 15, review.screen.find(',', first) - first - 15);
  const std::size_t left = std::stoul(total) - 100;
  EXPECT_NE(review.screen.find("\nQuestion 100 of " + total + ", threshold "), std::string::npos);
  EXPECT_NE(review.screen.find("\nSo far: 50 same, 49 different, 0 skipped.\n"), std::string::npos);
  EXPECT_NE(review.screen.find("This review: 50 pairs judged one person, 50 judged two people, 0 "
                               "skipped;\n0 answers taken back; " +
                               std::to_string(left) +
                               " left to judge.\nTWINSIFT.REV holds 100 verdicts that match "
                               "their records:\n50 one person, 50 two people.\n"),
            std::string::npos)
      << review.screen.substr(review.screen.size() - 300);
  EXPECT_FALSE(dir.Exists("TWINSIFT.DUP"));
  if (!TargetIsWindows()) {  // Windows keeps no modes
    EXPECT_EQ(ModeOf(dir / "TWINSIFT.REV"), 0600u);
  }

  const RunResult list = RunOn(dir, UserFileBytes(users), Arguments({"--pairs=tsv"}));
  EXPECT_EQ(list.exit_code, 0);
  std::size_t confirmed = 0;
  for (const std::vector<std::string>& row : TsvRows(list.screen)) {
    const auto at = judged.find({std::stoi(row[kRecord1]), std::stoi(row[kRecord2])});
    if (at == judged.end()) continue;
    EXPECT_EQ(at->second, "same") << row[kRecord1] << " " << row[kRecord2];
    EXPECT_EQ(row[kStatus], "confirmed");
    ++confirmed;
  }
  EXPECT_EQ(confirmed, 50u);

  const RunResult again = RunOn(dir, UserFileBytes(users), Answering("q\n"));
  const std::vector<Records> asked_again = QuestionsAsked(again.screen);
  ASSERT_EQ(asked_again.size(), 1u);
  // Numbering goes on from the verdicts the file holds.
  EXPECT_NE(again.screen.find("\nQuestion 101 of "), std::string::npos)
      << again.screen.substr(0, 600);
  EXPECT_EQ(judged.count(asked_again[0]), 0u);
  EXPECT_EQ(dir.Read("TWINSIFT.REV"), expected);

  std::vector<UserFields> changed = users;
  changed[asked[0].second - 1].phone = "909-555-0000";
  const RunResult stale = RunOn(dir, UserFileBytes(changed), Arguments({"--pairs"}));
  EXPECT_NE(stale.screen.find("\n1 verdict no longer matches its records and was left out.\n"),
            std::string::npos)
      << stale.screen;
}

// s skips, q quits, an answer that is none of them is asked again, its
// control codes shown as text (ESC, BEL and 0x9B would act on a terminal),
// and the review says how it ended.
TEST(Review, SkipQuitAndAnAnswerThatIsNone) {
  TempDir dir;
  const std::vector<UserFields> users = RegisteredTwice();
  const RunResult review =
      RunOn(dir, UserFileBytes(users), Answering("s\nmaybe\n\x1B]0;x\a\x9B\ny\nq\ny\n"));
  EXPECT_EQ(review.exit_code, 0);
  EXPECT_EQ(
      review.errors,
      "twinsift: the answer 'maybe' is none of y, n, s, u and q: asked again\n"
      "twinsift: the answer '\\x1B]0;x\\x07\\x9B' is none of y, n, s, u and q: asked again\n");
  const std::vector<Records> asked = QuestionsAsked(review.screen);
  ASSERT_EQ(asked.size(), 5u);
  EXPECT_EQ(asked[1], asked[2]);  // asked again after "maybe"
  EXPECT_EQ(asked[2], asked[3]);
  EXPECT_EQ(dir.Read("TWINSIFT.REV"), std::string(kHeader) + VerdictLine(users, asked[3], "same"));
  EXPECT_NE(review.screen.find("This review: 1 pair judged one person, 0 judged two people, 1 "
                               "skipped;\n0 answers taken back; "),
            std::string::npos)
      << review.screen;
}

// From a script, y then u takes the verdict back: the journal says so in a
// line of its own, the pair is asked again at once, and the list does not
// confirm it. A skip is taken back as well. A u with nothing of this
// review to take back is said, and the question stands.
TEST(Review, UndoTakesTheLastAnswerBack) {
  TempDir dir;
  const std::vector<UserFields> users = RegisteredTwice();
  const RunResult review = RunOn(dir, UserFileBytes(users), Answering("u\ny\nu\ns\nu\nq\n"));
  EXPECT_EQ(review.exit_code, 0);
  EXPECT_EQ(review.errors, "");
  // u: nothing to take back, asked again; y, and the next; u: the first
  // again; s, and the next; u: the first again; q.
  const std::vector<Records> asked = QuestionsAsked(review.screen);
  ASSERT_EQ(asked.size(), 6u);
  EXPECT_NE(asked[0], asked[2]);
  EXPECT_EQ(asked,
            (std::vector<Records>{asked[0], asked[0], asked[2], asked[0], asked[2], asked[0]}));
  EXPECT_NE(review.screen.find("No answer of this review to take back."), std::string::npos);
  EXPECT_EQ(dir.Read("TWINSIFT.REV"), std::string(kHeader) + VerdictLine(users, asked[0], "same") +
                                          VerdictLine(users, asked[0], "undone"));
  EXPECT_NE(review.screen.find("This review: 0 pairs judged one person, 0 judged two people, 0 "
                               "skipped;\n2 answers taken back; "),
            std::string::npos)
      << review.screen;
  const RunResult list = RunOn(dir, UserFileBytes(users), Arguments({"--pairs=tsv", "--all"}));
  for (const std::vector<std::string>& row : TsvRows(list.screen)) {
    if (std::stoi(row[kRecord1]) == asked[0].first && std::stoi(row[kRecord2]) == asked[0].second) {
      EXPECT_NE(row[kStatus], "confirmed");
    }
  }
  const RunResult again = RunOn(dir, UserFileBytes(users), Answering("q\n"));
  ASSERT_EQ(QuestionsAsked(again.screen).size(), 1u);
  EXPECT_EQ(QuestionsAsked(again.screen)[0], asked[0]);
  EXPECT_NE(again.screen.find("\nQuestion 1 of "), std::string::npos);
}

// A new TWINSIFT.REV is its owner's to read and write, whatever the umask
// would leave of that.
TEST(Review, ANewJournalIsForItsOwnerWhateverTheUmask) {
  if (TargetIsWindows()) GTEST_SKIP() << "Windows keeps no modes";
  TempDir dir;
  const std::vector<UserFields> users = RegisteredTwice();
  const mode_t before = ::umask(0277);
  const RunResult review = RunOn(dir, UserFileBytes(users), Answering("y\n"));
  ::umask(before);
  EXPECT_EQ(review.exit_code, 0) << review.errors;
  EXPECT_EQ(ModeOf(dir / "TWINSIFT.REV"), 0600u);
}

// An answer line past 4096 bytes is no answer: the review ends with 13 and
// says why, the verdicts given before it kept.
TEST(Review, AnAnswerPast4KiBEndsIt) {
  TempDir dir;
  const std::vector<UserFields> users = RegisteredTwice();
  const RunResult review =
      RunOn(dir, UserFileBytes(users), Answering("y\n" + std::string(5000, 'z') + "\ny\n"));
  EXPECT_EQ(review.exit_code, 13);
  EXPECT_EQ(review.errors,
            "twinsift: an answer runs past 4096 bytes without a line end: not reviewed further, "
            "the verdicts before it kept\n");
  const std::vector<Records> asked = QuestionsAsked(review.screen);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(dir.Read("TWINSIFT.REV"), std::string(kHeader) + VerdictLine(users, asked[0], "same"));
}

// On a terminal one key answers, without Enter; Ctrl-C ends the review as
// a break, every answer given before it kept.
// Under Wine the terminal is the console of Wine's own, which moves the
// cursor about with escape sequences of its own between the texts.
TEST(Review, OnATerminalOneKeyAnswers) {
  TempDir dir;
  const std::vector<UserFields> users = RegisteredTwice();
  RunOptions options = Arguments({"--review"});
  options.keys = "yN\x03";
  const RunResult review = RunOn(dir, UserFileBytes(users), options);
  EXPECT_EQ(review.exit_code, 255);
  if (!TargetIsWindows()) {
    EXPECT_NE(review.screen.find("Same person? y yes, n no, s skip, u undo, q quit: y\r\n"),
              std::string::npos)
        << review.screen;
    // The break shows what the review had done.
    const std::size_t cut = review.screen.rfind(
        "^C\r\nThis review: 1 pair judged one person, 1 "
        "judged two people, 0 skipped;\r\n0 answers "
        "taken back; ");
    ASSERT_NE(cut, std::string::npos) << review.screen;
    EXPECT_NE(review.screen.find(" left to judge.\r\nTWINSIFT.REV holds 2 verdicts that match "
                                 "their records:\r\n1 one person, 1 two people.\r\n",
                                 cut),
              std::string::npos);
  } else {
    EXPECT_NE(review.screen.find("^C", review.screen.rfind("q quit:")), std::string::npos)
        << review.screen;
  }
  const std::vector<std::string> lines = [&] {
    std::vector<std::string> read;
    std::istringstream text(dir.Read("TWINSIFT.REV"));
    for (std::string line; std::getline(text, line);)
      read.push_back(line);
    return read;
  }();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[1].find("\tsame\t"), std::string::npos);
  EXPECT_NE(lines[2].find("\tdifferent\t"), std::string::npos);
}

// Ctrl-C while a script's review waits for its next answer ends it as a
// break, status 255 and "^C" on the screen, every answer given kept; a
// standard output onto TWINSIFT.REV itself is refused before anything is
// written.
TEST(Review, ABreakWhileItWaitsKeepsTheAnswersGiven) {
  if (TargetIsWindows()) GTEST_SKIP() << "SIGINT is no Windows break";
  TempDir dir;
  const std::vector<UserFields> users = RegisteredTwice();
  dir.Write("USERFILE.DAT", UserFileBytes(users));
  RunningTwinsift review(dir.path(), {"--review"});
  ASSERT_TRUE(review.WaitFor("to judge")) << review.screen();
  review.Type("y\n");
  ASSERT_TRUE(review.WaitFor("\nPair 2")) << review.screen();
  review.Interrupt();
  EXPECT_EQ(review.Finish(), 255);
  EXPECT_NE(review.screen().find("^C\nThis review: 1 pair judged one person, 0 judged two people, "
                                 "0 skipped;\n0 answers taken back; "),
            std::string::npos)
      << review.screen();
  const std::vector<Records> asked = QuestionsAsked(review.screen());
  ASSERT_EQ(asked.size(), 2u);
  const std::string kept = std::string(kHeader) + VerdictLine(users, asked[0], "same");
  EXPECT_EQ(dir.Read("TWINSIFT.REV"), kept);

  RunOptions onto = Answering("y\n");
  onto.stdout_path = dir / "TWINSIFT.REV";
  onto.append = true;
  const RunResult refused = RunOn(dir, UserFileBytes(users), onto);
  EXPECT_EQ(refused.exit_code, 5);
  EXPECT_EQ(refused.errors, "Runtime error 005 at 0003:0001.\n");
  EXPECT_EQ(dir.Read("TWINSIFT.REV"), kept);
}

// A torn last line (a power cut in a write) is said, cut off, and the next
// verdict follows the last whole one.
TEST(Review, ATornLineIsCutOffBeforeTheNextVerdict) {
  TempDir dir;
  const std::vector<UserFields> users = RegisteredTwice();
  const std::string kept = std::string(kHeader) + VerdictLine(users, {201, 202}, "same");
  dir.Write("TWINSIFT.REV", kept + "203\t204\tsa");
  const RunResult review = RunOn(dir, UserFileBytes(users), Answering("n\n"));
  EXPECT_EQ(review.exit_code, 0);
  EXPECT_EQ(review.errors,
            "twinsift: TWINSIFT.REV, line 3: no line end, a write cut short: cut off\n");
  const std::vector<Records> asked = QuestionsAsked(review.screen);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(dir.Read("TWINSIFT.REV"), kept + VerdictLine(users, asked[0], "different"));
  // A header cut short is begun again.
  dir.Write("TWINSIFT.REV", "twinsift ver");
  const RunResult begun = RunOn(dir, UserFileBytes(users), Answering("q\n"));
  EXPECT_EQ(begun.exit_code, 0);
  EXPECT_EQ(dir.Read("TWINSIFT.REV"), kHeader);
}

// A file that is not one stops the review before it asks, with its name,
// line and what is wrong, status 13, and is left as it is.
TEST(Review, AMalformedFileIsRefusedAndLeftAsItIs) {
  TempDir dir;
  const std::vector<UserFields> users = RegisteredTwice();
  const struct {
    std::string file;
    std::string error;
  } cases[] = {
      {"twinsift verdicts 1\n201\t202\tmaybe\t2026-12-31\t00000000\n",
       "twinsift: TWINSIFT.REV, line 2: the verdict is none of \"same\", \"different\" and "
       "\"undone\"\n"},
      {"my notes, no line end",
       "twinsift: TWINSIFT.REV, line 1: not a verdicts file: its first line is not "
       "\"twinsift verdicts 1\"\n"},
  };
  for (const auto& c : cases) {
    dir.Write("TWINSIFT.REV", c.file);
    const RunResult review = RunOn(dir, UserFileBytes(users), Answering("y\n"));
    EXPECT_EQ(review.exit_code, 13);
    EXPECT_EQ(review.screen, "");
    EXPECT_EQ(review.errors, c.error);
    EXPECT_EQ(dir.Read("TWINSIFT.REV"), c.file);
  }
}

// While one review waits for an answer, a second in the same directory is
// refused with status 5 and writes nothing; the first goes on.
TEST(Review, ASecondReviewIsRefused) {
  TempDir dir;
  const std::vector<UserFields> users = RegisteredTwice();
  dir.Write("USERFILE.DAT", UserFileBytes(users));
  RunningTwinsift first(dir.path(), {"--review"});
  ASSERT_TRUE(first.WaitFor("to judge")) << first.screen();
  const RunResult second = RunOn(dir, UserFileBytes(users), Answering("y\n"));
  EXPECT_EQ(second.exit_code, 5);
  EXPECT_EQ(second.screen, "");
  EXPECT_EQ(second.errors, "twinsift: TWINSIFT.REV is held by another review: not reviewed\n");
  EXPECT_EQ(dir.Read("TWINSIFT.REV"), kHeader);
  EXPECT_EQ(first.Finish(), 0);
  EXPECT_EQ(dir.Read("TWINSIFT.REV"), kHeader);
}

// A disk that fills (here a file-size limit) in the third verdict's write:
// the review stops with the disk's error, the verdicts before it, of this
// review and of earlier ones, are kept whole and nothing of the third
// remains; the list reads them.
TEST(Review, AFullDiskLosesNoVerdictWritten) {
  if (TargetIsWindows()) GTEST_SKIP() << "the file-size limit is a Linux one";
  TempDir dir;
  const std::vector<UserFields> users = RegisteredTwice();
  std::string earlier(kHeader);
  for (int a = 201; a < 209; a += 2)
    earlier += VerdictLine(users, {a, a + 1}, "same");
  dir.Write("TWINSIFT.REV", earlier);
  // Two more verdicts "same" of three-digit records, 89 bytes each (their
  // fingerprints 64 digits), and 10 bytes of room. The screen goes to a
  // terminal: the limit holds for files.
  RunOptions options = Answering(Repeated("y\n", 5));
  options.file_size_limit = static_cast<long>(earlier.size()) + 2 * 89 + 10;
  options.stdout_terminal = true;
  const RunResult review = RunOn(dir, UserFileBytes(users), options);
  EXPECT_EQ(review.exit_code, 101);
  const std::vector<Records> asked = QuestionsAsked(review.screen);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(review.errors, "twinsift: TWINSIFT.REV: the verdict on records " +
                               std::to_string(asked[2].first) + " and " +
                               std::to_string(asked[2].second) +
                               " cannot be written (error 101): the verdicts before it are kept\n");
  EXPECT_EQ(dir.Read("TWINSIFT.REV"),
            earlier + VerdictLine(users, asked[0], "same") + VerdictLine(users, asked[1], "same"));
  const RunResult list = RunOn(dir, UserFileBytes(users), Arguments({"--pairs"}));
  EXPECT_EQ(list.exit_code, 0);
  EXPECT_EQ(list.errors, "");
  EXPECT_NE(list.screen.find("\n6 pairs are confirmed: the operator judged them one person.\n"),
            std::string::npos)
      << list.screen;
}

// Without a user file there is nothing to review, and nothing is made.
TEST(Review, WithoutAUserFileNothingIsMade) {
  TempDir dir;
  RunOptions options = Answering("y\n");
  const RunResult review = RunTwinsift(dir.path(), options);
  EXPECT_EQ(review.exit_code, 0);
  EXPECT_EQ(review.errors, "User data file missing! USERFILE.DAT\n");
  EXPECT_FALSE(dir.Exists("TWINSIFT.REV"));
}

}  // namespace
}  // namespace twinsift::e2e
