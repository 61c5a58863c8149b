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

struct Check {
  CheckKind kind;
  // The screen line; when empty only the empty line before it is shown.
  std::string_view progress;
  // The report heading; when empty the section has none.
  std::string_view heading;
  // The user's signed 32-bit match key, from the whole field as stored.
  std::int32_t (*key)(const UserRec& record);
  // Orders a group of three or more members.
  void (*order_group)(std::span<DupEntry> members);
};

extern const std::array<Check, kCheckCount> kChecks;

std::int32_t MatchKey(const UserRec& record, CheckKind kind);

}  // namespace twinsift
