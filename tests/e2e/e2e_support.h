// What the end-to-end tests share: the program's fixed texts and user files.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "test_support.h"
#include "user_record_writer.h"
#include "util/sha256.h"

namespace twinsift::e2e {

using tools::AppendRecord;
using tools::EncodeUser;
using tools::UserFields;

inline const std::string kBanner = "Twinsift, version 1.1\n\n";
inline const std::string kProgress =
    "\nChecking for duplicate phone numbers.\n"
    "\nChecking for duplicate birthdates.\n"
    "\nChecking for same or similar passwords.\n"
    "\nChecking for same or similar names.\n"
    "\n";
inline const std::string kFoundSummary =
    "\nTwinsift finished - suspected duplicate user list written to TWINSIFT.DUP\n\n";
inline const std::string kNoneSummary = "\nTwinsift finished - no duplicates found.\n\n";
inline const std::string kMissing = "\n\aUser data file missing! USERFILE.DAT\n\n";

// Standard error after a finished run of a file with more than 10000 users.
inline std::string UsersLeftOutNotice(std::uint64_t users) {
  return "twinsift: USERFILE.DAT holds " + std::to_string(users) +
         " users; only the first 10000 were checked.\n";
}

inline const std::string kTitle = "Possible duplicate users found by Twinsift.\r\n";
inline const std::string kPhoneHead = "\r\n\r\n\r\nDuplicate phone numbers:\r\n\r\n";
inline const std::string kBirthdateHead = "\r\n\r\n\r\nDuplicate birthdates:\r\n\r\n";
inline const std::string kPasswordHead = "\r\n\r\n\r\nSame or similar passwords:\r\n\r\n";
inline const std::string kNameHead = "\r\n\r\n\r\nSame or similar names:\r\n\r\n";
inline const std::string kSurnameHead = "\r\n\r\n\r\n\r\n";
inline const std::string kEmptyReport =
    kTitle + kPhoneHead + kBirthdateHead + kPasswordHead + kNameHead + kSurnameHead;

inline std::string UserFileBytes(const std::vector<UserFields>& users) {
  std::string file(kUserRecordSize, '\xA5');  // record 0: never a user
  for (const UserFields& user : users)
    AppendRecord(file, EncodeUser(user));
  return file;
}

// A word of capital letters for a number: distinct numbers, distinct
// words (for names that do not all sound alike).
inline std::string Letters(std::size_t number) {
  std::string word;
  do {
    word.insert(word.begin(), static_cast<char>('A' + number % 26));
    number /= 26;
  } while (number > 0);
  return word;
}

// Strangers to one another: their names, phones, birthdates and passwords
// all differ, so that a few users among them weigh as in a real file.
inline std::vector<UserFields> Strangers(std::size_t count) {
  std::vector<UserFields> users;
  for (std::size_t n = 0; n < count; ++n) {
    const std::string tag = Letters(n);
    char phone[48];
    std::snprintf(phone, sizeof phone, "606-%03zu-%04zu", n % 1000, n);
    users.push_back(
        {"Xen" + tag + " Ull" + tag, "qz" + tag, phone, static_cast<DayNumber>(120000 + 7 * n)});
  }
  return users;
}

// `users` among `strangers` strangers, who come first.
inline std::vector<UserFields> AmongStrangers(const std::vector<UserFields>& users,
                                              std::size_t strangers = 200) {
  std::vector<UserFields> all = Strangers(strangers);
  all.insert(all.end(), users.begin(), users.end());
  return all;
}

// For large reports: where the first difference is, with a little of both
// texts around it, rather than a line diff that takes minutes to make.
inline ::testing::AssertionResult SameBytes(const std::string& actual,
                                            const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  const std::size_t common = std::min(actual.size(), expected.size());
  const std::size_t at = static_cast<std::size_t>(
      std::mismatch(actual.begin(), actual.begin() + static_cast<std::ptrdiff_t>(common),
                    expected.begin())
          .first -
      actual.begin());
  const std::size_t from = at < 40 ? 0 : at - 40;
  return ::testing::AssertionFailure()
         << actual.size() << " bytes where " << expected.size() << " were expected, first "
         << "different at byte " << at << ":\n  got      \"" << actual.substr(from, 120)
         << "\"\n  expected \"" << expected.substr(from, 120) << "\"";
}

struct Timestamps {
  struct timespec modified;
};

inline Timestamps Stat(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return {info.st_mtim};
}

// The --pairs=tsv columns that the tests read, by the header's order.
constexpr std::size_t kStatus = 1;
constexpr std::size_t kGroup = 2;
constexpr std::size_t kWeight = 3;
constexpr std::size_t kProbability = 4;
constexpr std::size_t kRecord1 = 5;
constexpr std::size_t kRecord2 = 6;
constexpr std::size_t kBirthdate1 = 20;
constexpr std::size_t kBirthdate2 = 23;

// The TSV's rows, without its header: each cell of each row.
inline std::vector<std::vector<std::string>> TsvRows(const std::string& tsv) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(tsv);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::istringstream in(line);
    for (std::string cell; std::getline(in, cell, '\t');)
      cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// The fingerprint of a verdict as the manual's FILES section defines it,
// written here from that text: the SHA-256 digest of each record's trimmed
// name, phone (its first 12 characters), birthdate and password.
inline std::string Trimmed(std::string text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20)
    text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && static_cast<unsigned char>(text[start]) <= 0x20)
    ++start;
  return text.substr(start);
}

inline std::string FingerprintOf(const UserFields& a, const UserFields& b) {
  const auto fields = [](const UserFields& user) {
    return Trimmed(user.name) + '\x1F' + Trimmed(user.phone.substr(0, 12)) + '\x1F' +
           std::to_string(user.birthdate) + '\x1F' + Trimmed(user.password);
  };
  // SHA-256, as the standard's vectors test it.
  Sha256 sha;
  sha.Add(fields(a) + '\x1E' + fields(b));
  return LowerHex(sha.Finish());
}

// A user id that is not the tester's, for files another user owns.
constexpr unsigned kAnotherUser = 54321;

// A run with these arguments and nothing else asked.
inline RunOptions Arguments(std::vector<std::string> arguments) {
  RunOptions options;
  options.arguments = std::move(arguments);
  return options;
}

// Runs twinsift on `user_file` and checks that the file came through untouched.
inline RunResult RunOn(const TempDir& dir, const std::string& user_file,
                       const RunOptions& options = {}) {
  dir.Write("USERFILE.DAT", user_file);
  const Timestamps before = Stat(dir / "USERFILE.DAT");
  RunResult result = RunTwinsift(dir.path(), options);
  const Timestamps after = Stat(dir / "USERFILE.DAT");
  EXPECT_EQ(dir.Read("USERFILE.DAT"), user_file);
  EXPECT_EQ(after.modified.tv_sec, before.modified.tv_sec);
  EXPECT_EQ(after.modified.tv_nsec, before.modified.tv_nsec);
  return result;
}

// The tests' common user, registered as often as a test needs.
inline const UserFields kSam{"Sam Same", "samesame", "555-555-0100", 142518};

// The report line of the user "Sam Same" at `record`, and the lines of
// records first..last as one group.
inline std::string SameUserLine(std::uint16_t record) {
  std::string number = std::to_string(record);
  number.insert(0, 5 - number.size(), ' ');
  return number + " Sam Same" + std::string(16, ' ') + " 555-555-0100  03-15-90  ********    \r\n";
}

inline std::string SameUserGroups(std::uint16_t first, std::uint16_t last) {
  std::string lines;
  for (std::uint32_t n = first; n <= last; ++n)
    lines += SameUserLine(static_cast<std::uint16_t>(n));
  return lines + "\r\n";
}

// The report whose every section lists the same groups.
inline std::string ReportOfTheSameGroups(const std::string& groups) {
  return kTitle + kPhoneHead + groups + kBirthdateHead + groups + kPasswordHead + groups +
         kNameHead + groups + kSurnameHead + groups;
}

}  // namespace twinsift::e2e
