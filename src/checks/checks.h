// The table of checks: what each of the five checks compares, what it
// shows, and how it orders a group. The checks run in the table's order.
//
// Adding a check is one value of CheckKind, one row and one key function.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "report/report_format.h"
#include "userfile/user_record.h"

namespace twinsift {

enum CheckKind : std::uint8_t {
  ckPhone = 0,
  ckBirthdate = 1,
  ckPassword = 2,
  ckName = 3,
  ckSurname = 4,
  kCheckCount
};

// Every part of a row must be given: a row with one missing, or a table
// with a row missing, does not compile.
struct Check {
  using KeyFunction = std::int32_t (*)(const UserRec& record);
  using GroupOrder = void (*)(std::span<const DupEntry> members, std::span<std::uint16_t> order);

  constexpr Check(CheckKind kind_of, std::string_view key_name, std::string_view progress_line,
                  std::string_view heading_line, KeyFunction key_function, GroupOrder group_order)
      : kind(kind_of),
        name(key_name),
        progress(progress_line),
        heading(heading_line),
        key(key_function),
        order_group(group_order) {}

  CheckKind kind;
  // What the key is of, as the pair list names it: "the report's phone
  // key". Never empty.
  std::string_view name;
  // The screen line; when empty only the empty line before it is shown.
  std::string_view progress;
  // The report heading; when empty the section has none.
  std::string_view heading;
  // The user's signed 32-bit match key, from the whole field as stored.
  KeyFunction key;
  // The order in which a group of three or more members is listed:
  // order[k] is the position of the member listed k-th.
  GroupOrder order_group;
};

extern const std::array<Check, kCheckCount> kChecks;

std::int32_t MatchKey(const UserRec& record, CheckKind kind);

// The key of a user with nothing stored in the check's field: no phone, no
// birthdate, no password or no name. Every such user shares it, so sharing
// it says nothing.
std::int32_t EmptyFieldKey(CheckKind kind);

}  // namespace twinsift
