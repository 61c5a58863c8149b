// Twinsift's duplicate detection: the shared types of the five checks.
//
// Each check reduces every user to one signed 32-bit match key, sorts the
// (key, record number) pairs, and lists every run of equal keys as a group
// of suspected duplicates in the report.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "runtime/report_file.h"
#include "userfile/user_file.h"
#include "util/dates.h"
#include "util/pstring.h"

namespace twinsift {

enum CheckKind : std::uint8_t {
  ckPhone = 0,
  ckBirthdate = 1,
  ckPassword = 2,
  ckName = 3,
  ckSurname = 4,
};

inline constexpr std::array<CheckKind, 5> kCheckOrder = {ckPhone, ckBirthdate, ckPassword, ckName,
                                                         ckSurname};

// Users after the 10000th take part in no check.
inline constexpr std::size_t kKeyIndexCapacity = 10000;
// The most members listed as one group; a longer run of equal keys is
// listed as consecutive groups of at most this many, in index order.
inline constexpr std::size_t kDupGroupCapacity = 750;

struct KeyEntry {
  std::int32_t key;
  std::uint16_t record_number;
};

struct KeyIndex {
  std::array<KeyEntry, kKeyIndexCapacity> entries;
  std::uint16_t count;
};

// One listed member; the texts are cut to the report's widths.
struct DupEntry {
  PString<37> name;
  PString<12> phone;
  PString<14> password;
  std::uint16_t record_number;
  DayNumber birthdate;
};

struct DupGroup {
  std::array<DupEntry, kDupGroupCapacity> members;
  std::uint16_t count;
};

inline constexpr std::size_t kFileNameMax = 32;
using FileName = PString<kFileNameMax>;

// Everything that lives for the whole run.
struct ProgramState {
  FileName user_file_name;
  FileName report_file_name;
  ReportFile report;
  UserFile user_file;
  bool dups_found;
  KeyIndex index;
  DupGroup group;
};

// One check: its progress line, its report section, and dups_found set when
// it lists a group. Expects the report open.
void FindDuplicates(CheckKind kind, ProgramState& state);

}  // namespace twinsift
