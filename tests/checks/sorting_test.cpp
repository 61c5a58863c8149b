#include "checks/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "checks/match_keys.h"
#include "reference_sorts.h"
#include "test_support.h"
#include "util/text.h"

namespace twinsift {
namespace {

std::vector<std::int32_t> Gaps(std::int32_t count) {
  std::vector<std::int32_t> gaps;
  std::int32_t gap = count;
  do {
    gap = NextGap(gap);
    gaps.push_back(gap);
  } while (gap != 1);
  return gaps;
}

TEST(SortKeyIndex, GapSequences) {
  using G = std::vector<std::int32_t>;
  const std::vector<std::pair<std::int32_t, G>> cases = {
      {0, {1}},
      {4, {1}},
      {5, {2, 1}},
      {6, {2, 1}},
      {12, {5, 2, 1}},
      {100, {45, 20, 9, 4, 1}},
      {1000, {454, 206, 93, 42, 19, 8, 3, 1}},
      {6552, {2978, 1353, 614, 279, 126, 57, 25, 11, 4, 1}},
      {6553, {2978, 1353, 614, 279, 126, 57, 25, 11, 4, 1}},
      {10000, {4545, 2065, 938, 426, 193, 87, 39, 17, 7, 3, 1}},
  };
  for (const auto& [count, gaps] : cases)
    EXPECT_EQ(Gaps(count), gaps) << "count " << count;
}

std::vector<std::uint16_t> SortedRecords(const std::vector<std::int32_t>& keys) {
  std::vector<KeyEntry> entries;
  for (std::size_t n = 0; n < keys.size(); ++n) {
    entries.push_back(KeyEntry{keys[n], static_cast<std::uint16_t>(n + 1)});
  }
  SortKeyIndex(entries);
  std::vector<std::uint16_t> records;
  for (const KeyEntry& e : entries)
    records.push_back(e.record_number());
  return records;
}

TEST(SortKeyIndex, OrderOfEqualKeys) {
  using R = std::vector<std::uint16_t>;
  EXPECT_EQ(SortedRecords({}), R{});
  EXPECT_EQ(SortedRecords({7}), R{1});
  // Up to 4 entries: one insertion pass, equal keys keep their order.
  EXPECT_EQ(SortedRecords({5, 5, 1, 5}), (R{3, 1, 2, 4}));
  // From 5 on a gap above 1 can reverse equal keys.
  EXPECT_EQ(SortedRecords({1, 2, 4, 3, 3}), (R{1, 2, 5, 4, 3}));
  // Signed comparison: NoDate first, 65535 before 65536.
  EXPECT_EQ(SortedRecords({65536, 0, -1, 65535, INT32_MIN}), (R{5, 3, 2, 4, 1}));
}

TEST(SortKeyIndex, TenThousandKeysComeOutAscendingAndComplete) {
  std::vector<KeyEntry> entries;
  std::uint32_t state = 12345;
  for (std::uint16_t n = 1; n <= 10000; ++n) {
    state = state * 1103515245u + 12345u;
    entries.push_back(KeyEntry{static_cast<std::int32_t>(state >> 8) % 500 - 250, n});
  }
  std::vector<KeyEntry> sorted = entries;
  SortKeyIndex(sorted);
  EXPECT_TRUE(
      std::is_sorted(sorted.begin(), sorted.end(),
                     [](const KeyEntry& a, const KeyEntry& b) { return a.key() < b.key(); }));
  const auto by_record = [](const KeyEntry& a, const KeyEntry& b) {
    return a.record_number() < b.record_number();
  };
  std::sort(sorted.begin(), sorted.end(), by_record);
  for (std::size_t n = 0; n < entries.size(); ++n) {
    EXPECT_EQ(sorted[n].key(), entries[n].key());
    EXPECT_EQ(sorted[n].record_number(), entries[n].record_number());
  }
}

// The diminishing-increment sort exactly as defined, one entry at a time.
void ReferenceShellSort(std::vector<KeyEntry>& entries) {
  const auto count = static_cast<std::int32_t>(entries.size());
  std::int32_t gap = count;
  do {
    gap = NextGap(gap);
    for (std::int32_t i = gap; i < count; ++i) {
      const KeyEntry moving = entries[static_cast<std::size_t>(i)];
      std::int32_t j = i;
      while (j >= gap && entries[static_cast<std::size_t>(j - gap)].key() > moving.key()) {
        entries[static_cast<std::size_t>(j)] = entries[static_cast<std::size_t>(j - gap)];
        j -= gap;
      }
      entries[static_cast<std::size_t>(j)] = moving;
    }
  } while (gap != 1);
}

TEST(SortKeyIndex, LeavesEqualKeysWhereTheDefinitionDoes) {
  testing::Random next(2024);
  for (int round = 0; round < 300; ++round) {
    const std::uint32_t count = round < 40 ? static_cast<std::uint32_t>(round) : next() % 10001;
    // Few distinct keys make long runs of ties; many make nearly none.
    const std::uint32_t spread = round % 3 == 0 ? 3 : round % 3 == 1 ? 200 : 1u << 24;
    std::vector<KeyEntry> entries;
    for (std::uint32_t n = 1; n <= count; ++n) {
      const auto key =
          static_cast<std::int32_t>(next() % spread) - static_cast<std::int32_t>(spread / 2);
      entries.push_back(KeyEntry{key, static_cast<std::uint16_t>(n)});
    }
    std::vector<KeyEntry> expected = entries;
    ReferenceShellSort(expected);
    SortKeyIndex(entries);
    for (std::size_t n = 0; n < entries.size(); ++n) {
      ASSERT_EQ(entries[n].record_number(), expected[n].record_number())
          << "count " << count << " spread " << spread << " at " << n;
    }
  }
}

DupEntry Member(std::string name, std::string password, std::uint16_t record) {
  return {PString<37>{name}, {}, PString<14>{password}, record, kNoDate};
}

// The group as `order_group` lists it.
std::vector<DupEntry> Listed(const std::vector<DupEntry>& group,
                             void (*order_group)(std::span<const DupEntry>,
                                                 std::span<std::uint16_t>)) {
  std::vector<std::uint16_t> order(group.size());
  order_group(group, order);
  std::vector<DupEntry> listed;
  for (const std::uint16_t position : order)
    listed.push_back(group[position]);
  return listed;
}

std::vector<std::uint16_t> Records(const std::vector<DupEntry>& members) {
  std::vector<std::uint16_t> records;
  for (const DupEntry& m : members)
    records.push_back(m.record_number);
  return records;
}

TEST(OrderByPassword, ExchangeOrderOfEqualKeys) {
  using R = std::vector<std::uint16_t>;
  std::vector<DupEntry> bba = {Member("", "b", 1), Member("", "b", 2), Member("", "a", 3)};
  bba = Listed(bba, OrderByPassword);
  EXPECT_EQ(Records(bba), (R{3, 2, 1}));
  std::vector<DupEntry> bab = {Member("", "b", 1), Member("", "a", 2), Member("", "b", 3)};
  bab = Listed(bab, OrderByPassword);
  EXPECT_EQ(Records(bab), (R{2, 1, 3}));
}

TEST(OrderByPassword, CaseInsensitiveThroughTheCodePageTable) {
  using R = std::vector<std::uint16_t>;
  // abc and ABC are equal and never exchanged; AB, a proper beginning, first.
  std::vector<DupEntry> group = {Member("", "abc", 1), Member("", "ABC", 2), Member("", "ab", 3)};
  group = Listed(group, OrderByPassword);
  EXPECT_EQ(Records(group), (R{3, 2, 1}));
  std::vector<DupEntry> accented = {Member("", "\x84rger", 1), Member("", "\x8Erger", 2),
                                    Member("", "Zorn", 3)};
  accented = Listed(accented, OrderByPassword);
  EXPECT_EQ(Records(accented), (R{3, 2, 1}));
  // A stored NUL is a character like any other: "ab" is a proper beginning
  // of "ab\0" and "ab\0\0", which sort after it by their length.
  std::vector<DupEntry> nul = {Member("", std::string("ab\0\0", 4), 1),
                               Member("", std::string("ab\0", 3), 2), Member("", "ab", 3)};
  nul = Listed(nul, OrderByPassword);
  EXPECT_EQ(Records(nul), (R{3, 2, 1}));
}

TEST(OrderBySurname, OnlyTheLastWordCounts) {
  using R = std::vector<std::uint16_t>;
  std::vector<DupEntry> group = {Member("Al Lee", "", 1), Member("Zoe Adams", "", 2),
                                 Member("Bob Cole", "", 3)};
  group = Listed(group, OrderBySurname);
  EXPECT_EQ(Records(group), (R{2, 3, 1}));
}

// A one-word name as long as a listed name is its own surname: its last
// characters decide like any other. C, B, A: the first step brings A to the
// front and leaves C at the back, the second puts B before C.
TEST(OrderBySurname, EveryCharacterOfAListedNameCounts) {
  using R = std::vector<std::uint16_t>;
  const std::string stem(32, 'Q');
  std::vector<DupEntry> group = {Member(stem + "QQQQC", "", 1), Member(stem + "QQQQB", "", 2),
                                 Member(stem + "AQQQQ", "", 3)};
  ASSERT_EQ(group[0].name.size(), 37u);
  group = Listed(group, OrderBySurname);
  EXPECT_EQ(Records(group), (R{3, 2, 1}));
}

Str255 UpperCased(std::string_view text) {
  Str255 upper{text};
  for (std::size_t n = 0; n < upper.size(); ++n)
    upper.Set(n, UpCaseChar(upper[n]));
  return upper;
}

Str255 SurnameOf(const DupEntry& member) {
  return UpperCased(LastWord(member.name.view()));
}

Str255 UpperCasedPassword(const DupEntry& member) {
  return UpperCased(member.password.view());
}

// Groups of the given sizes drawn from the names, sorted as the definition
// says and by the program, must come out in the same order.
void ExpectTheDefinitionsOrder(std::span<const char* const> names,
                               std::initializer_list<std::size_t> sizes, std::uint32_t state) {
  for (std::size_t size : sizes) {
    std::vector<DupEntry> group;
    for (std::uint16_t n = 1; n <= size; ++n) {
      state = state * 1103515245u + 12345u;
      group.push_back(Member(names[(state >> 16) % names.size()], "", n));
    }
    std::vector<DupEntry> expected = group;
    testing::ExchangeSort(expected, SurnameOf);
    group = Listed(group, OrderBySurname);
    EXPECT_EQ(Records(group), Records(expected)) << "size " << size;
  }
}

TEST(OrderBySurname, FullGroupsWithManyTiesMatchTheDefinition) {
  static const char* const kNames[] = {"A Lee",
                                       "b lee",
                                       "C Adams",
                                       "d ADAMS",
                                       "E Cruz",
                                       "f \x81"
                                       "ber",
                                       "G \x9A"
                                       "ber",
                                       "H Zorn",
                                       "Ida",
                                       "j"};
  ExpectTheDefinitionsOrder(kNames, {3u, 17u, 200u, 750u}, 99);
}

// Groups past 16 of different surnames alike two by two in their first 8
// characters (Williamson, Williamsen): each stretch of a shared start holds
// just two members, the later listed first.
TEST(OrderBySurname, SurnamesAlikeInTheirFirstEightTwoByTwoMatchTheDefinition) {
  for (const std::size_t pairs : {9u, 20u, 128u, 375u}) {
    std::vector<DupEntry> group;
    for (std::size_t n = 0; n < pairs; ++n) {
      const std::string start = std::string("Willi") + static_cast<char>('a' + n / 26 % 26) +
                                static_cast<char>('a' + n % 26) + "m";
      const auto record = static_cast<std::uint16_t>(group.size() + 1);
      group.push_back(Member("A " + start + "son", "", record));
      group.push_back(Member("B " + start + "sen", "", static_cast<std::uint16_t>(record + 1)));
    }
    std::vector<DupEntry> expected = group;
    testing::ExchangeSort(expected, SurnameOf);
    EXPECT_EQ(Records(Listed(group, OrderBySurname)), Records(expected)) << pairs << " pairs";
  }
}

TEST(OrderBySurname, LongSurnamesMatchTheDefinition) {
  // Surnames past 15 characters, alike in their first 8 or 16.
  static const char* const kNames[] = {"A Vanderbilt-Ashcombe",        "b VANDERBILT-ASHCOMBE",
                                       "C Vanderbilt-Ashcomb",         "d Vanderbilt",
                                       "E Vanderbilt-Ashcombe-Smythe", "f Fitzgerald-Worthington",
                                       "G Fitzgerald-Worthingto",      "H Lee"};
  ExpectTheDefinitionsOrder(kNames, {3u, 40u, 750u}, 5);
}

// Random groups of up to 750 members, with from one key for all to a key
// for each: passwords of three letters in either case, so that equal keys
// are often different texts.
TEST(OrderByPassword, RandomGroupsOfAnyNumberOfKeysMatchTheDefinition) {
  testing::Random next(7);
  for (int round = 0; round < 400; ++round) {
    const std::uint32_t size = round < 60 ? 3 + round % 20 : 3 + next() % 748;
    const std::uint32_t keys = round % 4 == 0 ? size : 1 + next() % size;
    std::vector<DupEntry> group;
    for (std::uint32_t n = 1; n <= size; ++n) {
      const std::uint32_t key = next() % keys;
      std::string password = {static_cast<char>('a' + key / 100 % 26),
                              static_cast<char>('a' + key / 10 % 10),
                              static_cast<char>('a' + key % 10)};
      for (char& c : password) {
        if (next() % 2 == 0) c = static_cast<char>(c - 'a' + 'A');
      }
      group.push_back(Member("", password, static_cast<std::uint16_t>(n)));
    }
    std::vector<DupEntry> expected = group;
    testing::ExchangeSort(expected, UpperCasedPassword);
    group = Listed(group, OrderByPassword);
    ASSERT_EQ(Records(group), Records(expected)) << "size " << size << " keys " << keys;
  }
}

}  // namespace
}  // namespace twinsift
