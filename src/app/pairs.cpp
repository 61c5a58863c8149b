/*
 * Finds the pairs of users with enough shared evidence and sorts them into list order. Every check
 * is ranked first: its keys are sorted, and each user gets the start and the counted size of its
 * run of equal keys. Only then are pairs sought, within those runs instead of among all users, and
 * scored by Compare. The tables stay in storage, so Compare can be called again later for a listed
 * pair.
 */
#include "app/pairs.h"

#include <algorithm>

namespace twinsift {
namespace {

// Sorts one check's keys and notes, for every user, where the holders of
// its key start and whether the key counts; keeps the too common keys.
void RankCheck(CheckKind check, PairStorage& storage) {
  const std::size_t count = storage.user_count;
  auto& sorted = storage.sorted[check];
  for (std::size_t n = 0; n < count; ++n)
    sorted[n] = KeyEntry{storage.keys[n][check], static_cast<std::uint16_t>(n + 1)};
  // Comparing the whole packed value breaks ties by record number, so the holders of a key stand
  // in rising record order and the first is the lowest.
  std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(count),
            [](KeyEntry a, KeyEntry b) { return a.bits() < b.bits(); });
  const std::int32_t empty_key = EmptyFieldKey(check);
  // Goes from run to run of equal keys: sorted keys 5, 5, 7 give the runs 0 to 2 and 2 to 3, with
  // the end exclusive.
  for (std::size_t start = 0, end = 0; start < count; start = end) {
    const std::int32_t key = sorted[start].key();
    while (end < count && sorted[end].key() == key)
      ++end;
    const auto holders = static_cast<std::uint16_t>(end - start);
    const bool empty = key == empty_key;
    const bool too_common = holders > kMostHolders;
    if (holders >= 2 && empty) storage.empty_fields_shared = true;
    if (too_common && !empty) {
      // Cannot overflow: such a key has at least 51 holders, so a check has at most 10000 / 51 =
      // 196 of them, which is the room kMostCommonKeys gives it.
      storage.common[storage.common_count++] = {check, holders, sorted[start].record_number()};
    }
    // A key held by one user alone counts as 1, not 0, so a nonzero count does not by itself mean
    // that the key is shared.
    const std::uint16_t counted = empty || too_common ? 0 : holders;
    for (std::size_t n = start; n < end; ++n) {
      const std::size_t user = sorted[n].record_number() - 1u;
      storage.first_holder[check][user] = static_cast<std::uint16_t>(start);
      storage.counted_holders[check][user] = counted;
    }
  }
}

// The first check whose counted key the two users share, or kCheckCount.
std::size_t FirstSharedCheck(const PairStorage& storage, std::size_t first, std::size_t second) {
  for (std::size_t check = 0; check < kCheckCount; ++check) {
    // Looking at the first user's count is enough, since users with equal keys have the same
    // count.
    if (storage.counted_holders[check][first] != 0 &&
        storage.keys[first][check] == storage.keys[second][check]) {
      return check;
    }
  }
  return kCheckCount;
}

// The pairs of `user` with every later holder of its counted key of
// `check`, each found at the first check the two share.
void PairWithHolders(PairStorage& storage, std::size_t user, CheckKind check) {
  const std::uint16_t holders = storage.counted_holders[check][user];
  const std::size_t start = storage.first_holder[check][user];
  for (std::size_t n = start; n < start + holders; ++n) {
    const std::uint16_t other = storage.sorted[check][n].record_number();
    // `user` counts from 0 and `other` from 1, so this passes over the user itself and earlier
    // ones. A pair sharing phone and name is taken at phone and skipped at name, and so is listed
    // once.
    if (other <= user + 1 || FirstSharedCheck(storage, user, other - 1u) != check) continue;
    const auto first = static_cast<std::uint16_t>(user + 1);
    const SharedKeys shared = Compare(storage, first, other);
    if (shared.evidence < kLeastEvidence) continue;
    // Never full: kMostPairs bounds what any file can give.
    if (storage.pair_count < storage.pairs.size()) {
      storage.pairs[storage.pair_count++] =
          PairRank{shared.evidence, shared.holders_product, first, other};
    }
  }
}

}  // namespace

SharedKeys Compare(const PairStorage& storage, std::uint16_t first, std::uint16_t second) {
  SharedKeys shared;
  const std::size_t a = first - 1u;
  const std::size_t b = second - 1u;
  for (std::size_t check = 0; check < kCheckCount; ++check) {
    if (storage.keys[a][check] == storage.keys[b][check])
      shared.holders[check] = storage.counted_holders[check][a];
  }
  for (const CheckKind check : {ckPhone, ckBirthdate, ckPassword}) {
    if (shared.holders[check] == 0) continue;
    ++shared.evidence;
    shared.holders_product *= shared.holders[check];
  }
  const std::uint16_t name = shared.holders[ckName];
  const std::uint16_t surname = shared.holders[ckSurname];
  if (name != 0 || surname != 0) {
    ++shared.evidence;
    // Takes the smaller count that is not 0. Phone 2, name 3 and surname 5 give evidence 2 and
    // product 2 * 3 = 6. The product stays within 50 to the fourth power, 6250000, which fits the
    // 23 bits PairRank has for it.
    shared.holders_product *= name == 0 || (surname != 0 && surname < name) ? surname : name;
  }
  return shared;
}

void FindPairs(PairStorage& storage) {
  storage.pair_count = 0;
  storage.common_count = 0;
  storage.empty_fields_shared = false;
  // All checks must be ranked before the first pair is sought, because FirstSharedCheck and
  // Compare look at the tables of every check.
  for (std::size_t check = 0; check < kCheckCount; ++check)
    RankCheck(static_cast<CheckKind>(check), storage);
  for (std::size_t user = 0; user < storage.user_count; ++user) {
    for (std::size_t check = 0; check < kCheckCount; ++check)
      PairWithHolders(storage, user, static_cast<CheckKind>(check));
  }
  std::sort(storage.pairs.begin(),
            storage.pairs.begin() + static_cast<std::ptrdiff_t>(storage.pair_count));
}

}  // namespace twinsift
