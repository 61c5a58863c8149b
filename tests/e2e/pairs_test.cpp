// twinsift --pairs: the weighed list of likely twins on the screen.
#include <sys/stat.h>

#include <dirent.h>

#include <map>
#include <set>
#include <sstream>

#include "e2e_support.h"
#include "util/cp437.h"

namespace twinsift::e2e {
namespace {

std::set<std::string> FilesIn(const std::string& path) {
  std::set<std::string> names;
  DIR* dir = ::opendir(path.c_str());
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  ::closedir(dir);
  return names;
}

std::string Expected(const std::string& name) {
  return ReadFile(std::string(TWINSIFT_SOURCE_DIR) + "/tests/e2e/expected/" + name);
}

// A Windows console takes the stored code page 437 bytes: the UTF-8 of the
// kept lists turned back into them.
std::string AsTheScreenShowsIt(const std::string& utf8) {
  if (!TargetIsWindows()) return utf8;
  std::map<std::string, char> code_of;
  for (int code = 0x80; code <= 0xFF; ++code) {
    std::string character;
    AppendUtf8FromCp437(character, std::string(1, static_cast<char>(code)));
    code_of[character] = static_cast<char>(code);
  }
  std::string stored;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    const std::string character = utf8.substr(at, length);
    stored += length == 1 ? character[0] : code_of.at(character);
    at += length;
  }
  return stored;
}

// The shipped sample's lists, in all four forms, as the model kept with
// the test (tests/e2e/pair_model.py, from the documented rules alone)
// worked them out: every level, every weight to the tenth of a bit, the
// threshold for 48 users, the groups and the order.
TEST(Pairs, TheSamplesListsAreTheModelsToTheTenthOfABit) {
  struct Case {
    std::vector<std::string> arguments;
    std::string expected;
    bool stored_bytes;  // the text form: on Windows as the console takes it
  };
  const std::vector<Case> cases = {
      {{"--pairs"}, "sample-pairs.txt", true},
      {{"--pairs", "--all"}, "sample-pairs-all.txt", true},
      {{"--pairs=tsv"}, "sample-pairs.tsv", false},
      {{"--pairs=tsv", "--all"}, "sample-pairs-all.tsv", false},
  };
  const std::string sample = ReadFile(std::string(TWINSIFT_SOURCE_DIR) + "/examples/USERFILE.DAT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    TempDir dir;
    const RunResult result = RunOn(dir, sample, Arguments(c.arguments));
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.errors, "");
    const std::string expected = Expected(c.expected);
    EXPECT_EQ(result.screen, c.stored_bytes ? AsTheScreenShowsIt(expected) : expected);
  }
}

TEST(Pairs, LeavesAnExistingReportAsItWasAndWritesNoFile) {
  TempDir dir;
  const std::string old_report = "Possible duplicate users found by Twinsift.\r\nold\r\n";
  dir.Write("TWINSIFT.DUP", old_report);
  const Timestamps before = Stat(dir / "TWINSIFT.DUP");
  const std::string sample = ReadFile(std::string(TWINSIFT_SOURCE_DIR) + "/examples/USERFILE.DAT");
  for (const std::string form : {"--pairs", "--pairs=tsv"}) {
    SCOPED_TRACE(form);
    EXPECT_EQ(RunOn(dir, sample, Arguments({form, "--all"})).exit_code, 0);
    EXPECT_EQ(dir.Read("TWINSIFT.DUP"), old_report);
    EXPECT_EQ(Stat(dir / "TWINSIFT.DUP").modified.tv_nsec, before.modified.tv_nsec);
    EXPECT_EQ(FilesIn(dir.path()), (std::set<std::string>{"TWINSIFT.DUP", "USERFILE.DAT"}));
  }
}

// A spreadsheet runs a cell that begins with =, +, - or @ as a formula,
// and a TSV or CSV reader takes one that begins with " for a quoted cell,
// which swallows the tabs and the rows after it: such a name or phone
// comes behind a '.
TEST(Pairs, TextCellsThatLookLikeFormulasAreKeptAsText) {
  TempDir dir;
  const std::vector<UserFields> users = {
      {"=cmd|' /C calc'!A0 Kay", "hunter22", "+1 303 555 0", 142518},
      {"=cmd|' /C calc'!A0 Kay", "hunter22", "+1 303 555 0", 142518},
      {"\"Nell Quist", "otter44", "\"555-0199", 141000},
      {"\"Nell Quist", "otter44", "\"555-0199", 141000},
  };
  const RunResult result =
      RunOn(dir, UserFileBytes(AmongStrangers(users)), Arguments({"--pairs=tsv"}));
  EXPECT_EQ(result.exit_code, 0);
  std::istringstream lines(result.screen);
  std::string header;
  std::string pair;
  std::getline(lines, header);
  std::getline(lines, pair);
  std::string quoted;
  std::getline(lines, quoted);
  if (pair.find("Nell") != std::string::npos) std::swap(pair, quoted);
  EXPECT_TRUE(
      pair.ends_with("\t'=cmd|' /C calc'!A0 Kay\t'+1 303 555 0\t1990-03-15\t"
                     "'=cmd|' /C calc'!A0 Kay\t'+1 303 555 0\t1990-03-15"))
      << pair;
  EXPECT_NE(quoted.find("\t'\"Nell Quist\t'\"555-0199\t"), std::string::npos) << quoted;
  for (const std::vector<std::string>& row : TsvRows(result.screen))
    for (const std::string& cell : row)
      EXPECT_NE(cell.substr(0, 1), "\"") << cell;
}

// Every user takes part: a second registration is the newer record, so a
// pair may lie wholly past the 10000th user, which the report leaves out.
TEST(Pairs, APairPastTheTenThousandthUserIsFound) {
  TempDir dir;
  const UserFields otto{"Otto Kranz", "tulip7", "303-555-0101", 142518};
  const std::vector<UserFields> users = AmongStrangers({otto, otto}, 10000);
  const RunResult result = RunOn(dir, UserFileBytes(users), Arguments({"--pairs=tsv"}));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.errors, "");
  EXPECT_NE(result.screen.find("\t10001\t10002\tsame\t"), std::string::npos) << result.screen;
}

// Far more than the 32 KiB the list is written out in: every pair comes
// out once, in rank order, and the last line counts them all.
TEST(Pairs, AListLongerThanTheOutputBufferComesOutOnceAndWhole) {
  TempDir dir;
  std::vector<UserFields> users;
  for (int person = 0; person < 400; ++person) {
    const std::string tag = Letters(person);
    const UserFields user{"Ann" + tag + " Kay" + tag, "pw" + tag,
                          "555-555-" + std::to_string(1000 + person), 140000 + person};
    users.insert(users.end(), {user, user});
  }
  const RunResult result = RunOn(dir, UserFileBytes(users), Arguments({"--pairs"}));
  EXPECT_EQ(result.exit_code, 0);
  ASSERT_GT(result.screen.size(), 4u * 32 * 1024);
  std::size_t pairs = 0;
  for (std::size_t at = result.screen.find("\nPair "); at != std::string::npos;
       at = result.screen.find("\nPair ", at + 1)) {
    ++pairs;
    EXPECT_EQ(result.screen.compare(at + 6, std::to_string(pairs).size() + 1,
                                    std::to_string(pairs) + ","),
              0);
  }
  // The 400 twins, and the strangers alike in sound that so many twins
  // make likely too; the last lines count every pair shown.
  EXPECT_GE(pairs, 400u);
  const std::size_t above = result.screen.find(" pairs at or above the threshold of ");
  const std::size_t implied = result.screen.find(" pairs below it are shown in their groups.");
  ASSERT_NE(above, std::string::npos);
  ASSERT_NE(implied, std::string::npos);
  const auto count_before = [&result](std::size_t at) {
    return std::stoul(result.screen.substr(result.screen.rfind('\n', at) + 1));
  };
  EXPECT_EQ(count_before(above) + count_before(implied), pairs);
}

// No stored byte reaches the terminal as a control code: each shows as its
// PC screen symbol (on Windows as '?').
TEST(Pairs, ControlCodesInTheFieldsNeverReachTheTerminal) {
  TempDir dir;
  const std::vector<UserFields> users = {
      {"Eve\x1b[2J Ost", "tulip7",
       "303\x07"
       "555-0101",
       142518},
      {"Eve\x1b[2J Ost", "tulip7",
       "303\x07"
       "555-0101",
       142518},
  };
  for (const std::string form : {"--pairs", "--pairs=tsv"}) {
    SCOPED_TRACE(form);
    const RunResult result = RunOn(dir, UserFileBytes(AmongStrangers(users)), Arguments({form}));
    EXPECT_EQ(result.exit_code, 0);
    for (const char c : result.screen)
      EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\t');
    EXPECT_NE(result.screen.find("Eve"), std::string::npos);
  }
}

// The same reading as a run: the same refusals and error stops, before any
// line of the list.
TEST(Pairs, StopsOnTheErrorsOfARun) {
  TempDir dir;
  const std::vector<UserFields> twins(2,
                                      UserFields{"Otto Kranz", "tulip7", "303-555-0101", 142518});
  std::string cut = UserFileBytes(twins);
  cut.append(100, 'x');
  RunResult result = RunOn(dir, cut, Arguments({"--pairs"}));
  EXPECT_EQ(result.exit_code, 100);
  EXPECT_EQ(result.screen, "");
  EXPECT_EQ(result.errors, "Runtime error 100 at 0003:0003.\n");

  TempDir empty;
  result = RunTwinsift(empty.path(), Arguments({"--pairs"}));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.screen, "");
  EXPECT_EQ(result.errors, "User data file missing! USERFILE.DAT\n");
  EXPECT_EQ(FilesIn(empty.path()), std::set<std::string>{});
}

TEST(Pairs, AFifoIsRefusedAsARunRefusesIt) {
  if (TargetIsWindows()) GTEST_SKIP() << "a FIFO is no Windows file";
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "USERFILE.DAT").c_str(), 0644), 0);
  RunOptions options = Arguments({"--pairs"});
  options.timeout_seconds = 10;
  const RunResult result = RunTwinsift(dir.path(), options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_EQ(result.screen, "");
  EXPECT_EQ(result.errors, "Runtime error 005 at 0003:0001.\n");
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

const UserFields kOtto{"Otto Kranz", "tulip7", "303-555-0101", 142518};

// 65 identical users are compared pair by pair: the first has 64 later
// twins, as many as a user is compared with. 66 are too many for that and
// one group all the same, whatever their weight: its first user with each
// of the others, every record number shown, the other pairs counted. With
// 201 of them, each of their values is named with its holders.
TEST(Pairs, IdenticalUsersFormOneGroupWhateverTheirNumber) {
  struct Case {
    std::size_t count;
    std::size_t rows;
  };
  for (const Case c : {Case{65, 65 * 64 / 2}, Case{66, 65}, Case{201, 200}}) {
    SCOPED_TRACE(c.count);
    TempDir dir;
    // Among enough strangers that a value of theirs is still rare.
    const std::string users =
        UserFileBytes(AmongStrangers(std::vector<UserFields>(c.count, kOtto), 10000));
    const RunResult tsv = RunOn(dir, users, Arguments({"--pairs=tsv"}));
    EXPECT_EQ(tsv.exit_code, 0);
    std::set<std::string> records;
    std::set<std::string> groups;
    std::size_t rows = 0;
    for (const std::vector<std::string>& row : TsvRows(tsv.screen)) {
      if (std::stoi(row[kRecord1]) <= 10000) continue;
      ++rows;
      groups.insert(row[kGroup]);
      records.insert(row[kRecord1]);
      records.insert(row[kRecord2]);
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(records.size(), c.count);
    EXPECT_EQ(groups.size(), 1u);
    const std::string list = RunOn(dir, users, Arguments({"--pairs"})).screen;
    if (c.count == 65) {
      EXPECT_EQ(list.find("identical to them"), std::string::npos);
      continue;
    }
    const std::string others = std::to_string(c.count - 2);
    EXPECT_NE(list.find("  and the " + others +
                        " other users identical to them in every compared field:\n"
                        "    10003, 10004, 10005,"),
              std::string::npos);
    EXPECT_NE(list.find(" " + std::to_string(10000 + c.count) + "\n"), std::string::npos);
    const std::size_t unlisted = c.count * (c.count - 1) / 2 - (c.count - 1);
    EXPECT_NE(list.find("\n" + std::to_string(unlisted) +
                        " more pairs of identical users are not listed one by one.\n"),
              std::string::npos);
    EXPECT_EQ(list.find("\n  201 users share the password of record 10001\n") != std::string::npos,
              c.count == 201);
    // One of them asked for: compared through the first, and so listed.
    const std::vector<std::vector<std::string>> own =
        TsvRows(RunOn(dir, users, Arguments({"--pairs=tsv", "--user=10050"})).screen);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0][kRecord1] + " " + own[0][kRecord2], "10001 10050");
  }
}

// The options in any order; --user=N lists every pair compared that holds
// record N, the weak ones too.
TEST(Pairs, OptionsInAnyOrderAndOneUsersPairs) {
  TempDir dir;
  const std::string sample = ReadFile(std::string(TWINSIFT_SOURCE_DIR) + "/examples/USERFILE.DAT");
  const RunResult usual = RunOn(dir, sample, Arguments({"--pairs", "--all"}));
  const RunResult swapped = RunOn(dir, sample, Arguments({"--all", "--pairs"}));
  EXPECT_EQ(swapped.exit_code, 0);
  EXPECT_EQ(swapped.screen, usual.screen);

  const RunResult one = RunOn(dir, sample, Arguments({"--user=19", "--pairs=tsv"}));
  EXPECT_EQ(one.exit_code, 0);
  const std::vector<std::vector<std::string>> rows = TsvRows(one.screen);
  ASSERT_GT(rows.size(), 1u);
  EXPECT_EQ(rows.front()[kRecord1] + " " + rows.front()[kRecord2], "19 20");
  bool weak = false;
  for (const std::vector<std::string>& row : rows) {
    EXPECT_TRUE(row[kRecord1] == "19" || row[kRecord2] == "19");
    weak = weak || std::stod(row[kWeight]) < 0.0;
    // A probability: four decimals, short of certain.
    EXPECT_EQ(row[kProbability].size(), 6u);
    EXPECT_LT(std::stod(row[kProbability]), 1.0);
  }
  EXPECT_TRUE(weak) << one.screen;

  const RunResult none = RunOn(dir, sample, Arguments({"--pairs", "--user=49"}));
  EXPECT_EQ(none.exit_code, 1);
  EXPECT_EQ(none.screen, "");
  EXPECT_EQ(none.errors, "twinsift: --user=49: USERFILE.DAT holds 48 users\n");
  // The last record is one; 65535 is a record number the file may lack,
  // 65536 none at all.
  const RunResult last = RunOn(dir, sample, Arguments({"--pairs=tsv", "--user=48"}));
  EXPECT_EQ(last.exit_code, 0);
  EXPECT_EQ(last.errors, "");
  for (const std::vector<std::string>& row : TsvRows(last.screen))
    EXPECT_TRUE(row[kRecord1] == "48" || row[kRecord2] == "48");
  const RunResult highest = RunOn(dir, sample, Arguments({"--pairs", "--user=65535"}));
  EXPECT_EQ(highest.exit_code, 1);
  EXPECT_EQ(highest.errors, "twinsift: --user=65535: USERFILE.DAT holds 48 users\n");
  const RunResult past = RunOn(dir, sample, Arguments({"--pairs", "--user=65536"}));
  EXPECT_EQ(past.exit_code, 1);
  EXPECT_TRUE(past.errors.starts_with("twinsift: unknown argument '--user=65536'\n"))
      << past.errors;
}

// The list's only output is standard output: closed at start, it is an
// error, not a list written to nothing.
TEST(Pairs, AClosedStandardOutputIsAnError) {
  TempDir dir;
  RunOptions options = Arguments({"--pairs"});
  options.close_stdout = true;
  const RunResult result = RunOn(dir, UserFileBytes(AmongStrangers({kOtto, kOtto})), options);
  EXPECT_EQ(result.exit_code, 6);
  EXPECT_EQ(result.errors, "Runtime error 006 at 0001:0001.\n");
}

// Days outside 1600-01-01 to 9999-12-31 are no dates; years are shown whole,
// so a century apart is not the same on the screen.
TEST(Pairs, BirthdatesOutsideTheCalendarAreNoDates) {
  TempDir dir;
  const std::vector<UserFields> users = {
      {"Otto Kranz", "tulip7", "303-555-0101", -2},
      {"Otto Kranz", "tulip7", "303-555-0101", 2147483647},
      {"Otto Kranz", "tulip7", "303-555-0101", 3068037},
      {"Otto Kranz", "tulip7", "303-555-0101", 3068036},
      {"Anna Berg", "alpha", "212-555-0147", 124226},  // 1940-02-14
      {"Anna Berg", "alpha", "212-555-0147", 160751},  // 2040-02-14
  };
  const std::string bytes = UserFileBytes(AmongStrangers(users));
  const RunResult tsv = RunOn(dir, bytes, Arguments({"--pairs=tsv", "--all"}));
  std::set<std::string> dates;
  for (const std::vector<std::string>& row : TsvRows(tsv.screen)) {
    if (std::stoi(row[kRecord1]) <= 200) continue;
    dates.insert(row.size() > kBirthdate1 ? row[kBirthdate1] : "");
    dates.insert(row.size() > kBirthdate2 ? row[kBirthdate2] : "");
  }
  EXPECT_EQ(dates, (std::set<std::string>{"", "9999-12-31", "1940-02-14", "2040-02-14"}));
  const RunResult text = RunOn(dir, bytes, Arguments({"--pairs", "--all"}));
  EXPECT_NE(text.screen.find("303-555-0101  --\n"), std::string::npos) << text.screen;
  EXPECT_NE(text.screen.find("303-555-0101  12-31-9999\n"), std::string::npos) << text.screen;
  EXPECT_NE(text.screen.find("212-555-0147  02-14-2040\n"), std::string::npos) << text.screen;
}

// Every count is of the rows the list shows: the TSV's rows by status are
// the text's last lines, whichever the file.
TEST(Pairs, TheLastLinesCountTheRowsByStatus) {
  TempDir dir;
  const std::string sample = ReadFile(std::string(TWINSIFT_SOURCE_DIR) + "/examples/USERFILE.DAT");
  const std::vector<std::string> files = {
      sample, UserFileBytes(AmongStrangers({})),
      UserFileBytes(AmongStrangers(std::vector<UserFields>(201, kOtto)))};
  for (const std::string& file : files) {
    std::map<std::string, std::size_t> rows;
    for (const std::vector<std::string>& row :
         TsvRows(RunOn(dir, file, Arguments({"--pairs=tsv", "--all"})).screen))
      ++rows[row[kStatus]];
    const std::string text = RunOn(dir, file, Arguments({"--pairs", "--all"})).screen;
    const auto count = [&text](const std::string& rest) {
      for (const std::string& line : Lines(text)) {
        const std::size_t space = line.find(' ');
        if (space != std::string::npos && line.substr(space).starts_with(rest))
          return line.substr(0, space);
      }
      return std::string("none");
    };
    EXPECT_EQ(count(" pair" + std::string(rows["above"] == 1 ? "" : "s") + " at or above"),
              std::to_string(rows["above"]));
    EXPECT_EQ(count(std::string(rows["implied"] == 1 ? " pair" : " pairs") + " below it are shown"),
              std::to_string(rows["implied"]));
    EXPECT_EQ(count(std::string(rows["below"] == 1 ? " pair" : " pairs") + " below it, down to"),
              std::to_string(rows["below"]));
  }
}

// Users who hold nothing at all share nothing: they are no pair.
TEST(Pairs, UsersWhoShareOnlyEmptyFieldsAreNoPair) {
  TempDir dir;
  const std::vector<UserFields> empty(3, UserFields{"", "", "", kNoDate});
  const RunResult result =
      RunOn(dir, UserFileBytes(AmongStrangers(empty)), Arguments({"--pairs=tsv", "--all"}));
  EXPECT_EQ(result.exit_code, 0);
  for (const std::vector<std::string>& row : TsvRows(result.screen))
    EXPECT_LE(std::stoi(row[kRecord1]), 200) << row[kRecord1] << " " << row[kRecord2];
}

// Two pairs of equal weight: the lower record numbers first.
TEST(Pairs, EqualWeightsComeInTheOrderOfTheRecords) {
  TempDir dir;
  const UserFields eve{"Eve Ost", "tulip7", "303-555-0101", 142518};
  const UserFields ida{"Ida Ost", "tulip8", "303-555-0202", 142519};
  const RunResult result =
      RunOn(dir, UserFileBytes(AmongStrangers({ida, eve, ida, eve})), Arguments({"--pairs=tsv"}));
  const std::vector<std::vector<std::string>> rows = TsvRows(result.screen);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][kWeight], rows[1][kWeight]);
  EXPECT_EQ(rows[0][kRecord1] + " " + rows[0][kRecord2], "201 203");
  EXPECT_EQ(rows[1][kRecord1] + " " + rows[1][kRecord2], "202 204");
}

// No pair at all: the counts still read as counts.
TEST(Pairs, NoPairIsZeroPairs) {
  TempDir dir;
  const RunResult result = RunOn(dir, UserFileBytes(AmongStrangers({})), Arguments({"--pairs"}));
  EXPECT_NE(result.screen.find("\n0 pairs at or above the threshold of "), std::string::npos)
      << result.screen;
  EXPECT_NE(result.screen.find("; listed: 0 pairs in 0 groups.\n"), std::string::npos)
      << result.screen;
}

}  // namespace
}  // namespace twinsift::e2e
