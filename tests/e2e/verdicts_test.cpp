// twinsift --pairs and the operator's verdicts in TWINSIFT.REV.
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>

#include "e2e_support.h"

namespace twinsift::e2e {
namespace {

// Among 200 strangers, records 201 to 206: a strong pair, a weak one, and
// a pair whose second record changed after it was judged.
const std::vector<UserFields> kUsers = {
    {"Anna Berg", "lilac42", "212-555-0147", 140000},
    {"Anna Berg", "lilac42", "212-555-0147", 140000},
    {"Carl Dunn", "otter5", "303-555-0188", 141000},
    {"Karl Dunne", "heron9", "404-555-0199", 142000},
    {"Eva Fisk", "pine3", "505-555-0111", 143000},
    {"Eva Fisk", "pine3", "505-555-0111", 143000},
};

std::string Line(std::size_t a, std::size_t b, std::string_view verdict,
                 const std::string& fingerprint) {
  return std::to_string(a) + "\t" + std::to_string(b) + "\t" + std::string(verdict) +
         "\t2026-12-31\t" + fingerprint + "\n";
}

std::string VerdictsOn(const std::vector<UserFields>& users) {
  UserFields changed = users[205];
  changed.phone = "505-555-0112";
  return std::string("twinsift verdicts 1\n") +
         Line(201, 202, "different", FingerprintOf(users[200], users[201])) +
         Line(203, 204, "same", FingerprintOf(users[202], users[203])) +
         Line(205, 206, "same", FingerprintOf(users[204], changed)) +
         Line(206, 9999, "same", std::string(64, '0'));
}

// The pair judged different is in no row, the one judged the same is
// listed as confirmed though its weight is low, the stale verdicts are
// ignored; the last lines count all three. A plain run never reads it.
TEST(Verdicts, TheListFollowsTheOperatorsVerdicts) {
  TempDir dir;
  const std::vector<UserFields> users = AmongStrangers(kUsers);
  const std::string verdicts = VerdictsOn(users);
  dir.Write("TWINSIFT.REV", verdicts);
  const RunResult tsv = RunOn(dir, UserFileBytes(users), Arguments({"--pairs=tsv"}));
  EXPECT_EQ(tsv.exit_code, 0);
  EXPECT_EQ(tsv.errors, "");
  bool confirmed = false;
  bool stale_listed = false;
  for (const std::vector<std::string>& row : TsvRows(tsv.screen)) {
    EXPECT_FALSE(row[kRecord1] == "201" && row[kRecord2] == "202");
    if (row[kRecord1] == "203" && row[kRecord2] == "204") confirmed = row[kStatus] == "confirmed";
    if (row[kRecord1] == "205" && row[kRecord2] == "206") stale_listed = row[kStatus] == "above";
  }
  EXPECT_TRUE(confirmed);
  EXPECT_TRUE(stale_listed);
  const RunResult text = RunOn(dir, UserFileBytes(users), Arguments({"--pairs"}));
  EXPECT_NE(text.screen.find("\n1 pair is confirmed: the operator judged it one person.\n"
                             "1 pair the operator judged two people is not listed.\n"
                             "2 verdicts no longer match their records and were left out.\n"),
            std::string::npos)
      << text.screen;
  EXPECT_EQ(dir.Read("TWINSIFT.REV"), verdicts);
  // A plain run reads no verdicts: even a malformed file leaves it alone.
  dir.Write("TWINSIFT.REV", "not verdicts\n");
  const RunResult plain = RunOn(dir, UserFileBytes(users));
  EXPECT_EQ(plain.exit_code, 0);
  EXPECT_EQ(plain.errors, "");
}

// One person's three records, 201 to 203, and a fourth that shares only
// her surname. Judged the same, 203 and 204 is confirmed far below the
// threshold and joins the group, numbered as it is, a group of four that
// shows all its pairs; judged two people, 201 and 203 is not among them.
TEST(Verdicts, InAGroupOfFourADifferentPairIsLeftOutAndAConfirmedOneJoins) {
  TempDir dir;
  const std::vector<UserFields> users = AmongStrangers({
      {"Olga Brandt", "amber11", "312-555-0140", 140500},
      {"Olga Brandt", "amber12", "312-555-0140", 140500},
      {"Olga Brandt", "amber13", "312-555-0140", 140500},
      {"Petra Brandt", "quill8", "918-555-0777", 151000},
  });
  dir.Write("TWINSIFT.REV", std::string("twinsift verdicts 1\n") +
                                Line(201, 203, "different", FingerprintOf(users[200], users[202])) +
                                Line(203, 204, "same", FingerprintOf(users[202], users[203])));
  const RunResult tsv = RunOn(dir, UserFileBytes(users), Arguments({"--pairs=tsv"}));
  EXPECT_EQ(tsv.exit_code, 0);
  using Records = std::pair<std::string, std::string>;
  std::map<Records, std::vector<std::string>> rows;
  for (const std::vector<std::string>& row : TsvRows(tsv.screen))
    rows[{row[kRecord1], row[kRecord2]}] = row;
  EXPECT_EQ(rows.count({"201", "203"}), 0u);
  const std::vector<Records> shown = {
      {"201", "202"}, {"201", "204"}, {"202", "203"}, {"202", "204"}, {"203", "204"}};
  for (const Records& records : shown)
    ASSERT_EQ(rows.count(records), 1u) << records.first << " " << records.second << tsv.screen;
  const std::string group = rows[{"201", "202"}][kGroup];
  EXPECT_NE(group, "");
  for (const Records& records : shown)
    EXPECT_EQ(rows[records][kGroup], group) << records.first << " " << records.second;
  const std::vector<std::string>& confirmed = rows[{"203", "204"}];
  EXPECT_EQ(confirmed[kStatus], "confirmed");
}

// Two users who share no value, so no candidates, judged the same: the list
// shows them confirmed, and so does each one's --user.
TEST(Verdicts, AConfirmedPairIsAmongEachUsersPairs) {
  TempDir dir;
  const std::vector<UserFields> users =
      AmongStrangers({{"Ingrid Sola", "quartz7", "616-555-0101", 139500},
                      {"Magnus Tveit", "fjord22", "717-555-0202", 131200}});
  dir.Write("TWINSIFT.REV", std::string("twinsift verdicts 1\n") +
                                Line(201, 202, "same", FingerprintOf(users[200], users[201])));
  for (const std::string user : {"201", "202"}) {
    const RunResult pairs =
        RunOn(dir, UserFileBytes(users), Arguments({"--pairs=tsv", "--user=" + user}));
    EXPECT_EQ(pairs.exit_code, 0);
    bool confirmed = false;
    for (const std::vector<std::string>& row : TsvRows(pairs.screen))
      confirmed = confirmed ||
                  (row[kRecord1] == "201" && row[kRecord2] == "202" && row[kStatus] == "confirmed");
    EXPECT_TRUE(confirmed) << "--user=" << user << "\n" << pairs.screen;
  }
}

// A verdict the last release wrote, whose 32-bit fingerprint (FNV-1a of
// the same fields, folded) still matches: 32 bits can be matched by
// choosing a password, so it no longer counts. The pair it judged two
// people is listed, the last lines say why, and the review asks it again.
TEST(Verdicts, AVerdictOfTheLastReleaseIsAskedAgain) {
  const auto legacy = [](const UserFields& a, const UserFields& b) {
    const auto fields = [](const UserFields& user) {
      return Trimmed(user.name) + '\x1F' + Trimmed(user.phone.substr(0, 12)) + '\x1F' +
             std::to_string(user.birthdate) + '\x1F' + Trimmed(user.password);
    };
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const char c : fields(a) + '\x1E' + fields(b)) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 0x100000001B3ull;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(hash ^ (hash >> 32)));
    return std::string(text);
  };
  TempDir dir;
  const std::vector<UserFields> users = AmongStrangers(kUsers);
  const std::string old = std::string("twinsift verdicts 1\n") +
                          Line(201, 202, "different", legacy(users[200], users[201]));
  dir.Write("TWINSIFT.REV", old);
  const RunResult tsv = RunOn(dir, UserFileBytes(users), Arguments({"--pairs=tsv"}));
  EXPECT_EQ(tsv.exit_code, 0);
  bool listed = false;
  for (const std::vector<std::string>& row : TsvRows(tsv.screen))
    listed = listed || (row[kRecord1] == "201" && row[kRecord2] == "202");
  EXPECT_TRUE(listed);
  const RunResult text = RunOn(dir, UserFileBytes(users), Arguments({"--pairs"}));
  EXPECT_NE(text.screen.find("\n1 verdict of the last release was left out: --review asks it "
                             "again.\n"),
            std::string::npos)
      << text.screen;
  RunOptions review = Arguments({"--review"});
  review.input = "n\nq\n";
  const RunResult asked = RunOn(dir, UserFileBytes(users), review);
  EXPECT_EQ(asked.exit_code, 0);
  EXPECT_NE(asked.screen.find("\n201\t202\n"), std::string::npos) << asked.screen;
  // The new verdict follows the old one, with the fingerprint of now.
  const std::string journal = dir.Read("TWINSIFT.REV");
  ASSERT_EQ(journal.compare(0, old.size(), old), 0) << journal;
  const std::string added = journal.substr(old.size());
  EXPECT_EQ(added.compare(0, 18, "201\t202\tdifferent\t"), 0) << added;
  EXPECT_EQ(added.substr(added.size() - 66), "\t" + FingerprintOf(users[200], users[201]) + "\n");
}

// A file that is not one stops --pairs with its name, the line and what is
// wrong, status 13 (invalid data), and is left as it is; a torn last line
// is left out and said.
TEST(Verdicts, AMalformedFileIsRefusedAndATornLineSaid) {
  TempDir dir;
  const std::vector<UserFields> users = AmongStrangers(kUsers);
  const std::string malformed = "twinsift verdicts 1\n201\t202\tmaybe\t2026-12-31\t00000000\n";
  dir.Write("TWINSIFT.REV", malformed);
  const RunResult refused = RunOn(dir, UserFileBytes(users), Arguments({"--pairs"}));
  EXPECT_EQ(refused.exit_code, 13);
  EXPECT_EQ(refused.screen, "");
  EXPECT_EQ(refused.errors,
            "twinsift: TWINSIFT.REV, line 2: the verdict is none of \"same\", \"different\" and "
            "\"undone\"\n");
  EXPECT_EQ(dir.Read("TWINSIFT.REV"), malformed);
  dir.Write("TWINSIFT.REV", "twinsift verdicts 2\n");
  const RunResult other = RunOn(dir, UserFileBytes(users), Arguments({"--pairs=tsv"}));
  EXPECT_EQ(other.exit_code, 13);
  EXPECT_EQ(other.errors,
            "twinsift: TWINSIFT.REV, line 1: not a verdicts file: its first line is not "
            "\"twinsift verdicts 1\"\n");

  const std::string torn = std::string("twinsift verdicts 1\n") +
                           Line(201, 202, "different", FingerprintOf(users[200], users[201])) +
                           "203\t204\tsa";
  dir.Write("TWINSIFT.REV", torn);
  const RunResult cut = RunOn(dir, UserFileBytes(users), Arguments({"--pairs=tsv"}));
  EXPECT_EQ(cut.exit_code, 0);
  EXPECT_EQ(cut.errors,
            "twinsift: TWINSIFT.REV, line 3: no line end, a write cut short: left out\n");
  for (const std::vector<std::string>& row : TsvRows(cut.screen))
    EXPECT_FALSE(row[kRecord1] == "201" && row[kRecord2] == "202");
  EXPECT_EQ(dir.Read("TWINSIFT.REV"), torn);
}

// The name the program gives a file's owner: /etc/passwd's, or the number.
std::string OwnerName(uid_t uid) {
  const struct passwd* entry = ::getpwuid(uid);
  return entry != nullptr ? entry->pw_name : "user " + std::to_string(uid);
}

// Another user could point the list at a file of his choosing, or plant
// verdicts that hide a pair, in a directory others may write: a link (to
// a file or to nothing), a file with other names, a socket, a directory
// and another user's file are refused. The list is then made without
// verdicts, as if there were none, its head first saying why and whose
// the file is (standard error says it for a TSV list); a review refuses
// it with status 5, saying the same. A read-only directory is said as
// such. Nothing planted is written.
TEST(Verdicts, ARefusedFileIsPassedOverByTheListAndRefusedByAReview) {
  if (TargetIsWindows()) GTEST_SKIP() << "links and owners made here are Linux ones";
  TempDir dir;
  const std::vector<UserFields> users = AmongStrangers(kUsers);
  const std::string verdicts = VerdictsOn(users);
  const RunResult without = RunOn(dir, UserFileBytes(users), Arguments({"--pairs"}));
  const std::string rev = dir / "TWINSIFT.REV";
  const std::string me = OwnerName(::geteuid());
  dir.Write("real.rev", verdicts);
  struct Case {
    std::function<void()> plant;
    std::string words;
  };
  std::vector<Case> cases = {
      {[&] { ASSERT_EQ(::symlink("real.rev", rev.c_str()), 0); }, " is a link, owned by " + me},
      {[&] { ASSERT_EQ(::symlink("nowhere", rev.c_str()), 0); },
       " is a link to nothing, owned by " + me},
      {[&] { ASSERT_EQ(::link((dir / "real.rev").c_str(), rev.c_str()), 0); },
       " has other names, owned by " + me},
      {[&] {
         const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
         struct sockaddr_un address {};
         address.sun_family = AF_UNIX;
         ASSERT_LT(rev.size(), sizeof address.sun_path);
         rev.copy(address.sun_path, rev.size());
         ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(listening);
       },
       " is a socket, owned by " + me},
      {[&] { ASSERT_EQ(::mkdir(rev.c_str(), 0700), 0); }, " is a directory, owned by " + me},
  };
  if (::geteuid() == 0) {
    cases.push_back({[&] {
                       dir.Write("TWINSIFT.REV", verdicts);
                       ASSERT_EQ(::chown(rev.c_str(), kAnotherUser, kAnotherUser), 0);
                     },
                     " is another user's, owned by " + OwnerName(kAnotherUser)});
  }
  for (const Case& planted : cases) {
    planted.plant();
    const RunResult list = RunOn(dir, UserFileBytes(users), Arguments({"--pairs"}));
    EXPECT_EQ(list.exit_code, 0) << planted.words;
    EXPECT_EQ(list.errors, without.errors);
    EXPECT_EQ(list.screen,
              "TWINSIFT.REV" + planted.words + ": its verdicts were not read.\n" + without.screen);
    const RunResult tsv = RunOn(dir, UserFileBytes(users), Arguments({"--pairs=tsv"}));
    EXPECT_EQ(tsv.errors,
              "twinsift: TWINSIFT.REV" + planted.words + ": its verdicts were not read.\n");
    const RunResult review = RunOn(dir, UserFileBytes(users), Arguments({"--review"}));
    EXPECT_EQ(review.exit_code, 5);
    EXPECT_EQ(review.errors, "twinsift: TWINSIFT.REV" + planted.words + ": not reviewed\n");
    EXPECT_FALSE(dir.Exists("nowhere"));
    EXPECT_EQ(dir.Read("real.rev"), verdicts);
    if (::rmdir(rev.c_str()) != 0) {
      ASSERT_EQ(::unlink(rev.c_str()), 0);
    }
  }
  if (::geteuid() != 0) {  // root writes any directory
    dir.Write("USERFILE.DAT", UserFileBytes(users));
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    const RunResult review = RunTwinsift(dir.path(), Arguments({"--review"}));
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(review.exit_code, 5);
    EXPECT_EQ(review.errors,
              "twinsift: TWINSIFT.REV cannot be made: the directory is read-only: not reviewed\n");
  }
}

// Under Wine, which shows a file without write permission as read-only and
// a file of another Unix user as another owner's: a review refuses a
// read-only TWINSIFT.REV, which the list still reads, and both refuse
// another user's, the list passing it over with its owner named.
TEST(Verdicts, OnWindowsAReadOnlyOrAnotherUsersFileIsRefused) {
  if (!TargetIsWindows()) GTEST_SKIP() << "Wine's read-only and owners";
  TempDir dir;
  const std::vector<UserFields> users = AmongStrangers(kUsers);
  const std::string verdicts = VerdictsOn(users);
  const std::string rev = dir / "TWINSIFT.REV";
  dir.Write("TWINSIFT.REV", verdicts);
  ASSERT_EQ(::chmod(rev.c_str(), 0444), 0);
  const RunResult list = RunOn(dir, UserFileBytes(users), Arguments({"--pairs"}));
  EXPECT_EQ(list.exit_code, 0);
  EXPECT_NE(list.screen.find("1 pair the operator judged two people is not listed."),
            std::string::npos)
      << list.screen;
  const RunResult review = RunOn(dir, UserFileBytes(users), Arguments({"--review"}));
  EXPECT_EQ(review.exit_code, 5);
  EXPECT_TRUE(review.errors.starts_with("twinsift: TWINSIFT.REV is read-only")) << review.errors;
  EXPECT_TRUE(review.errors.ends_with(": not reviewed\n")) << review.errors;
  ASSERT_EQ(::chmod(rev.c_str(), 0600), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(rev.c_str(), kAnotherUser, kAnotherUser), 0);
    const RunResult passed = RunOn(dir, UserFileBytes(users), Arguments({"--pairs"}));
    EXPECT_EQ(passed.exit_code, 0);
    EXPECT_TRUE(passed.screen.starts_with("TWINSIFT.REV is another user's, owned by "))
        << passed.screen.substr(0, 200);
    EXPECT_NE(passed.screen.find(": its verdicts were not read."), std::string::npos);
    EXPECT_EQ(passed.screen.find("judged two people is not listed"), std::string::npos);
    const RunResult refused = RunOn(dir, UserFileBytes(users), Arguments({"--review"}));
    EXPECT_EQ(refused.exit_code, 5);
    EXPECT_TRUE(refused.errors.starts_with("twinsift: TWINSIFT.REV is another user's, owned by "))
        << refused.errors;
  }
  EXPECT_EQ(dir.Read("TWINSIFT.REV"), verdicts);
}

}  // namespace
}  // namespace twinsift::e2e
