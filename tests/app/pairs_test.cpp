#include "app/pairs.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace twinsift {
namespace {

using RecordPair = std::pair<std::uint16_t, std::uint16_t>;

// Users whose keys all differ until a test makes some of them shared.
class PairsTest : public ::testing::Test {
 protected:
  void SetUsers(std::uint16_t count) {
    storage_.user_count = count;
    for (std::uint16_t n = 0; n < count; ++n) {
      for (std::size_t check = 0; check < kCheckCount; ++check)
        storage_.keys[n][check] = static_cast<std::int32_t>(1'000'000 * (check + 1) + n);
    }
  }
  // Users `records` (record numbers) share the key of `check`.
  void Share(CheckKind check, std::vector<std::uint16_t> records, std::int32_t key = 7) {
    for (const std::uint16_t record : records)
      storage_.keys[record - 1u][check] = key;
  }
  std::vector<RecordPair> Listed() {
    FindPairs(storage_);
    std::vector<RecordPair> pairs;
    for (std::size_t n = 0; n < storage_.pair_count; ++n)
      pairs.emplace_back(storage_.pairs[n].first(), storage_.pairs[n].second());
    return pairs;
  }

  static PairStorage storage_;
};

PairStorage PairsTest::storage_;

TEST_F(PairsTest, MoreEvidenceFirstThenRarerKeysThenRecordNumbers) {
  SetUsers(12);
  // 1-2 and 3-4 share two keys held by two users each; 5-6 two keys, one of
  // them held by three (5, 6, 7); 11-12 three keys.
  Share(ckBirthdate, {1, 2}, 10);
  Share(ckPassword, {1, 2}, 10);
  Share(ckBirthdate, {3, 4}, 11);
  Share(ckPassword, {3, 4}, 11);
  Share(ckBirthdate, {5, 6, 7}, 12);
  Share(ckPassword, {5, 6}, 12);
  Share(ckPhone, {11, 12}, 13);
  Share(ckBirthdate, {11, 12}, 13);
  Share(ckPassword, {11, 12}, 13);
  EXPECT_EQ(Listed(), (std::vector<RecordPair>{{11, 12}, {1, 2}, {3, 4}, {5, 6}}));
  const SharedKeys shared = Compare(storage_, 5, 6);
  EXPECT_EQ(shared.evidence, 2);
  EXPECT_EQ(shared.holders_product, 6u);
  EXPECT_EQ(shared.holders, (std::array<std::uint16_t, kCheckCount>{0, 3, 2, 0, 0}));
}

TEST_F(PairsTest, NameAndSurnameAreOnePieceOfEvidenceWeighedByTheRarer) {
  SetUsers(6);
  Share(ckName, {1, 2}, 20);
  Share(ckSurname, {1, 2}, 20);
  // 3-4 share surname and password; their name key is held by 3, 4 and 5.
  Share(ckPassword, {3, 4}, 21);
  Share(ckName, {3, 4, 5}, 21);
  Share(ckSurname, {3, 4}, 21);
  EXPECT_EQ(Listed(), (std::vector<RecordPair>{{3, 4}}));
  const SharedKeys shared = Compare(storage_, 3, 4);
  EXPECT_EQ(shared.evidence, 2);
  EXPECT_EQ(shared.holders_product, 4u);
}

TEST_F(PairsTest, EmptyFieldsCountForNothing) {
  SetUsers(3);
  for (std::size_t check = 0; check < kCheckCount; ++check)
    Share(static_cast<CheckKind>(check), {1, 2, 3}, EmptyFieldKey(static_cast<CheckKind>(check)));
  EXPECT_TRUE(Listed().empty());
  EXPECT_TRUE(storage_.empty_fields_shared);
  EXPECT_EQ(storage_.common_count, 0u);
}

TEST_F(PairsTest, AKeyOfMoreThanFiftyUsersIsTooCommonToCount) {
  for (const std::uint16_t holders : {std::uint16_t{50}, std::uint16_t{51}}) {
    SCOPED_TRACE(holders);
    SetUsers(60);
    std::vector<std::uint16_t> records;
    for (std::uint16_t n = 1; n <= holders; ++n)
      records.push_back(n);
    Share(ckBirthdate, records, 30);
    Share(ckPassword, {4, 9}, 31);
    const bool counted = holders <= kMostHolders;
    const std::vector<RecordPair> expected =
        counted ? std::vector<RecordPair>{{4, 9}} : std::vector<RecordPair>{};
    EXPECT_EQ(Listed(), expected);
    ASSERT_EQ(storage_.common_count, counted ? 0u : 1u);
    if (!counted) {
      EXPECT_EQ(storage_.common[0].check, ckBirthdate);
      EXPECT_EQ(storage_.common[0].holders, 51);
      EXPECT_EQ(storage_.common[0].first_record, 1);
    }
  }
}

// Every user in groups of 50 in every check, each pair of a group sharing
// every key: the bound on pairs is far above what this gives, and each pair
// is listed once.
TEST_F(PairsTest, EachPairIsListedOnceWhateverItShares) {
  SetUsers(100);
  for (std::uint16_t n = 1; n <= 100; ++n) {
    for (std::size_t check = 0; check < kCheckCount; ++check)
      Share(static_cast<CheckKind>(check), {n}, n <= 50 ? 40 : 41);
  }
  EXPECT_EQ(Listed().size(), 2u * 50 * 49 / 2);
  EXPECT_EQ(Listed().front(), (RecordPair{1, 2}));
  EXPECT_LE(storage_.pair_count, kMostPairs);
}

}  // namespace
}  // namespace twinsift
