// How the pair list reads: for people in 80 columns, or for scripts as
// tab-separated values.
//
// For people:
//
//   a head that gives the threshold, what it means, how many twin pairs the
//   file's own estimate expects, how many users were compared and how many
//   pairs and groups are listed, and what a group is; then the pairs:
//
//   Pair 1, group 1: probability 0.9999, 54.3 bits
//     first name   same         +6.4    phone        same text   +12.1
//     family name  same        +10.4    birthdate    same        +13.0
//                                       password     same        +12.0
//        12 Elizabeth Garcia         212-555-1234  03-15-1990
//      4711 Elizabeth Garcia         2125551234    03-15-1990
//
//   and last lines: what was left out and why, the values too common to
//   open comparisons, the rules that capped a weight marked '*', and the
//   counts of the pairs by status, each count first on its line. A pair
//   below the threshold says so in its first line ("implied" in its group,
//   "below" outside any); the probability is in ten-thousandths, rounded
//   down, so that no pair reads as certain; "names swapped" under
//   the names says that the first name was compared with the other's family
//   name. The users' columns are the report's but for the birthdate, which
//   has four digits of year ("--" for a day outside the years 1600 to
//   9999). A crowd of identical users is one entry: its first pair, then
//   the others' record numbers. Bits are shown to one decimal, rounded half
//   away from zero; the total is the sum of the unrounded fields' bits, so
//   the shown fields may add up to a tenth or two more or less.
//
// For scripts: a header line, then one line per pair in the same order (a
// crowd its first user with each of the others); the texts in UTF-8, the
// birthdate as yyyy-mm-dd (empty outside the years 1600 to 9999), numbers
// as plain numbers, and a text cell that begins with =, +, -, @ or " behind
// a ' so that a spreadsheet takes it as text, not as a formula, and no
// reader takes it for a quoted cell.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pairs/list/pair_list.h"
#include "report/report_format.h"
#include "userfile/user_record.h"
#include "util/dates.h"
#include "util/pstring.h"

namespace twinsift {

struct ListStyle {
  // Stored texts are code page 437: shown in UTF-8, or as stored.
  bool utf8 = true;
  std::string_view line_end = "\n";
};

// What the operator's verdicts (TWINSIFT.REV) came to.
struct VerdictCounts {
  std::uint64_t different = 0;  // judged two people, so not listed
  std::uint64_t stale = 0;      // no longer matching their records
  std::uint64_t legacy = 0;     // with the last release's fingerprint, asked again
};

// What the list says about the whole file.
struct ListSummary {
  MilliBits threshold = 0;
  MilliBits floor = 0;
  ListCounts counts;
  bool below_shown = false;
  LeftOut left_out;
  std::uint32_t users = 0;           // users compared
  std::uint64_t users_left_out = 0;  // users past the last that could be compared
  std::span<const CommonValue> common_values;
  // The record whose compared pairs are listed, if that was asked for.
  std::optional<std::uint16_t> focus;
  // The rules that cut a listed weight, one bit per WeightRule.
  std::uint8_t rules_shown = 0;
  // The twin pairs the file's own model expects, rounded.
  std::uint64_t twin_pairs = 0;
  VerdictCounts verdicts;
  // The pairs a review would ask about.
  std::uint64_t awaiting = 0;
  // Why TWINSIFT.REV was not read, when it was refused; empty when it was
  // read or there was none.
  std::string verdicts_unread;
};

// `users` holds user n (record n + 1) at n.
// What a long list keeps of the pairs it wrote, as written: the lines of
// the users it showed last, a slot for each user number modulo 128, which
// a group's pairs show again and again; and the last pair's cells, which
// the pairs of identical users share.
struct LineCache {
  static constexpr std::size_t kUserSlots = 128;
  struct UserSlot {
    std::uint32_t user = UINT32_MAX;
    std::string line;
  };
  std::array<UserSlot, kUserSlots> users;
  Comparison comparison;
  FieldWeights weights;
  bool cells_valid = false;
  std::string cells;
};

struct PairText {
  std::span<const ShownUser<kNameRoom>> users;
  ListStyle style;
  // Where a long list keeps its last user lines; none for a pair alone.
  LineCache* cache = nullptr;
};

// "1000 * log2" as bits to one decimal: "+12.1", "-4.3", "0.0".
std::string SignedBits(MilliBits bits);
std::string Bits(MilliBits bits);
// A probability in ten-thousandths as a decimal: "0.9731".
std::string Probability(std::uint32_t ten_thousandths);

void AppendListHead(std::string& out, const ListSummary& summary, const ListStyle& style);
// Returns the rank of the next pair: a crowd takes one for each of its
// users but the first.
std::size_t AppendPair(std::string& out, std::size_t rank, const ListedPair& pair,
                       const PairText& text);
// The rules that cut a weight (one bit per WeightRule), each in words
// after its '*'.
void AppendRuleKey(std::string& out, std::uint8_t rules, const ListStyle& style);
void AppendLastLines(std::string& out, const ListSummary& summary, const PairText& text);

void AppendTsvHeader(std::string& out, const ListStyle& style);
// Likewise: one row a pair, a crowd's first user with each other one.
std::size_t AppendTsvPair(std::string& out, std::size_t rank, const ListedPair& pair,
                          const PairText& text);

// The list's birthdate: mm-dd-yyyy, "--" for a day outside the years 1600
// to 9999, nothing for no date.
std::string ListDate(DayNumber birthdate);
// A stored text (code page 437) for a spreadsheet's cell, in UTF-8: a
// leading =, +, -, @ or " behind a '.
void AppendTsvText(std::string& out, std::string_view stored);

}  // namespace twinsift
