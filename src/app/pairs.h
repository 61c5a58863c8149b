// Pairs of users who share the keys of several checks: the likeliest twins.
//
// A shared key is evidence unless it says nothing: the key of an empty field
// (every user without a phone shares one), or a key held by more than
// kMostHolders users. The name and surname checks are one piece of
// evidence, since the surname is part of the name, so a pair has 0 to 4;
// pairs with kLeastEvidence or more are listed.
//
// Order: more evidence first; then rarer shared keys first, by the product
// of the numbers of users who hold each shared key (the smaller product
// first: the same order as the larger sum of log(users / holders)), where a
// pair sharing both the name and the surname key counts the rarer of the
// two; then by the lower record number, then the higher.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "app/checks.h"
#include "app/key_index.h"

namespace twinsift {

// A key held by more users than this is too common to count.
inline constexpr std::uint16_t kMostHolders = 50;
inline constexpr int kLeastEvidence = 2;
inline constexpr int kMostEvidence = 4;

// Each listed pair shares counted keys of at least two checks, and each
// check's counted keys are shared by at most users * (kMostHolders - 1) / 2
// pairs, so the five checks list at most this many.
inline constexpr std::size_t kMostPairs =
    kCheckCount * kKeyIndexCapacity * (kMostHolders - 1) / 2 / kLeastEvidence;
// A too common key has more than kMostHolders holders.
inline constexpr std::size_t kMostCommonKeys =
    kCheckCount * (kKeyIndexCapacity / (kMostHolders + 1));

// A pair's place in the list, packed into one integer whose order is the
// list's order: the missing evidence, the product of holders, the first
// and the second record number.
class PairRank {
 public:
  constexpr PairRank() = default;
  constexpr PairRank(int evidence, std::uint32_t holders_product, std::uint16_t first,
                     std::uint16_t second)
      : bits_(std::uint64_t(kMostEvidence - evidence) << kEvidenceShift |
              std::uint64_t{holders_product} << kProductShift |
              std::uint64_t{first} << kFirstShift | second) {}

  constexpr std::uint16_t first() const {
    return static_cast<std::uint16_t>(bits_ >> kFirstShift & kRecordMask);
  }
  constexpr std::uint16_t second() const { return static_cast<std::uint16_t>(bits_ & kRecordMask); }
  constexpr bool operator<(const PairRank& other) const { return bits_ < other.bits_; }

 private:
  static constexpr int kRecordBits = 14;
  static constexpr int kProductBits = 23;
  static constexpr std::uint64_t kRecordMask = (1u << kRecordBits) - 1;
  static constexpr int kFirstShift = kRecordBits;
  static constexpr int kProductShift = 2 * kRecordBits;
  static constexpr int kEvidenceShift = kProductShift + kProductBits;
  static_assert(kKeyIndexCapacity < (1u << kRecordBits));
  static_assert(std::uint64_t{kMostHolders} * kMostHolders * kMostHolders * kMostHolders <
                (std::uint64_t{1} << kProductBits));
  std::uint64_t bits_ = 0;
};

// What two users share, per check: how many users hold the shared key, or
// 0 where the key differs or does not count.
struct SharedKeys {
  std::array<std::uint16_t, kCheckCount> holders{};
  int evidence = 0;
  std::uint32_t holders_product = 1;
};

// A key left out for having more than kMostHolders holders; the first
// holder stands for it.
struct CommonKey {
  CheckKind check = ckPhone;
  std::uint16_t holders = 0;
  std::uint16_t first_record = 0;
};

using UserKeys = std::array<std::int32_t, kCheckCount>;

// All zero bytes until used, like the scan's storage.
struct PairStorage {
  // The input: the users' keys, record n at n - 1.
  std::array<UserKeys, kKeyIndexCapacity> keys{};
  std::uint16_t user_count = 0;

  // Per check: the keys in order; per user, where the holders of its key
  // start there, and how many they are when the key counts, else 0.
  std::array<std::array<KeyEntry, kKeyIndexCapacity>, kCheckCount> sorted{};
  std::array<std::array<std::uint16_t, kKeyIndexCapacity>, kCheckCount> first_holder{};
  std::array<std::array<std::uint16_t, kKeyIndexCapacity>, kCheckCount> counted_holders{};

  // The output, in the list's order.
  std::array<PairRank, kMostPairs> pairs{};
  std::size_t pair_count = 0;
  std::array<CommonKey, kMostCommonKeys> common{};
  std::size_t common_count = 0;
  // Two users or more share the key of an empty field.
  bool empty_fields_shared = false;
};

// Finds and orders the pairs of the users in storage.keys.
void FindPairs(PairStorage& storage);

// What users `first` and `second` (record numbers) share; FindPairs first.
SharedKeys Compare(const PairStorage& storage, std::uint16_t first, std::uint16_t second);

}  // namespace twinsift
