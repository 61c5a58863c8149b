// The pair list of `twinsift --pairs`: for people, or for scripts as
// tab-separated values.
//
// For people, in 80 columns:
//
//   the head: two lines saying what the list is, and an empty line
//   per pair: "Pair 1: phone 2, birthdate 2, name 3", naming each shared
//     check with how many users hold the key, then each user's record
//     number, name, phone and birthdate as the report shows them, and an
//     empty line
//   the too common keys, if any: a heading and one line each
//   the last line: how many pairs, and how many keys were too common
//
// For scripts: a header line, then one line per pair in the same order.
// A check's column holds the number of users holding the shared key, or
// nothing where the key is not shared or does not count; the name is the
// whole trimmed name, the birthdate mm-dd-yy or nothing.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "app/pairs.h"
#include "report/report_format.h"
#include "userfile/user_record.h"
#include "util/dates.h"
#include "util/pstring.h"

namespace twinsift {

// The texts a listed user shows, as stored.
struct PairUser {
  PString<kNameRoom> name{PString<kNameRoom>::Zeroed{}};
  PString<kListedPhoneLength> phone{PString<kListedPhoneLength>::Zeroed{}};
  DayNumber birthdate = 0;
};

struct ListStyle {
  // Stored texts are code page 437: shown in UTF-8, or as stored.
  bool utf8 = true;
  std::string_view line_end = "\n";
};

// `users` holds record n at n - 1.
struct PairListInput {
  std::span<const PairUser> users;
  ListStyle style;
};

void AppendListHead(std::string& out, const ListStyle& style);
void AppendPair(std::string& out, std::size_t rank, const PairRank& pair, const SharedKeys& shared,
                const PairListInput& input);
void AppendCommonKeys(std::string& out, std::span<const CommonKey> common,
                      const PairListInput& input);
void AppendLastLine(std::string& out, std::size_t pairs, std::size_t common_keys,
                    bool empty_fields_shared, const ListStyle& style);

void AppendTsvHeader(std::string& out, const ListStyle& style);
void AppendTsvPair(std::string& out, std::size_t rank, const PairRank& pair,
                   const SharedKeys& shared, const PairListInput& input);

}  // namespace twinsift
