// How the pair list reads: for people in 80 columns, or for scripts as
// tab-separated values.
//
// For people:
//
//   Likely twins: pairs of users whose weights add up to 20.0 bits or more.
//   A pair at 20.0 bits is a twin with probability 0.91, if 1 user in 20
//   registered twice. Per field: its level and the bits it added.
//
//   Pair 1, group 1: 54.3 bits
//     first name   same         +6.4    phone        same text   +12.1
//     family name  same        +10.4    birthdate    same        +13.0
//                                       password     same        +12.0
//        12 Elizabeth Garcia         212-555-1234  03-15-90
//      4711 Elizabeth Garcia         2125551234    03-15-90
//
//   and a last line that counts the pairs at or above the threshold and
//   those below it that were left out. A pair below the threshold says so
//   in its first line; "names swapped" under the names says that the first
//   name was compared with the other's family name. The users' columns are
//   the report's. Bits are shown to one decimal, rounded half away from
//   zero; the total is the sum of the unrounded fields' bits, so the shown
//   fields may add up to a tenth or two more or less.
//
// For scripts: a header line, then one line per pair in the same order;
// the texts in UTF-8, the birthdate as yyyy-mm-dd, numbers as plain
// numbers, and a text cell that begins with =, +, - or @ behind a ' so that
// a spreadsheet takes it as text, not as a formula.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "pairs/pair_list.h"
#include "userfile/user_record.h"
#include "util/dates.h"
#include "util/fixed_text.h"
#include "util/pstring.h"

namespace twinsift {

// The texts a listed user shows, as stored. No defaults: a static table of
// them is zero bytes, set up at no cost.
struct ShownUser {
  FixedText<kNameRoom> name;
  FixedText<kPhoneRoom> phone;
  DayNumber birthdate;
};

struct ListStyle {
  // Stored texts are code page 437: shown in UTF-8, or as stored.
  bool utf8 = true;
  std::string_view line_end = "\n";
};

// What the list says about the whole file.
struct ListSummary {
  MilliBits threshold = 0;
  MilliBits floor = 0;
  std::size_t above = 0;  // pairs at or above the threshold
  std::size_t below = 0;  // pairs below it, down to the floor
  bool below_shown = false;
  std::uint64_t let_go = 0;          // pairs at or above the floor that did not fit
  std::uint32_t users = 0;           // users compared
  std::uint64_t users_left_out = 0;  // users past the last that could be compared
};

// `users` holds user n (record n + 1) at n.
struct PairText {
  std::span<const ShownUser> users;
  ListStyle style;
};

// "1000 * log2" as bits to one decimal: "+12.1", "-4.3", "0.0".
std::string SignedBits(MilliBits bits);
std::string Bits(MilliBits bits);

void AppendListHead(std::string& out, MilliBits threshold, const ListStyle& style);
void AppendPair(std::string& out, std::size_t rank, const ListedPair& pair, const PairText& text);
void AppendLastLines(std::string& out, const ListSummary& summary, const ListStyle& style);

void AppendTsvHeader(std::string& out, const ListStyle& style);
void AppendTsvPair(std::string& out, std::size_t rank, const ListedPair& pair,
                   const PairText& text);
// A text for a spreadsheet's cell: a leading =, +, - or @ behind a '.
void AppendTsvText(std::string& out, std::string_view utf8);

}  // namespace twinsift
