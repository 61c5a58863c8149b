// TWINSIFT.REV, the operator's verdicts on pairs: which two records are
// one person and which are not, so that the pair list no longer asks.
//
//   twinsift verdicts 1
//   12<TAB>4711<TAB>same<TAB>2026-12-31<TAB>3c8e...<64 hex digits in all>
//
// The first line names the format and its version. Each further line is
// one verdict, five cells separated by tabs: the two record numbers (1 to
// 65535, the lower first), "same", "different" or "undone" (an answer
// taken back: the pair has no verdict, whatever came before), the date it was given
// (yyyy-mm-dd, in UTC), and the fingerprint of both records as they were judged
// (64 lowercase hex digits; 8 in a line the last release wrote, which still
// reads, but whose verdict no longer counts: 32 bits can be matched by
// choosing a password, so such a pair is asked again). A line ends with LF (a CR before it is
// passed over). A later verdict on the same two records takes the place of an earlier one. A last
// line without its line end is torn (a write the power cut short): it is left out, and a review
// cuts it off before it appends. Any other line that does not read so makes the whole file
// malformed, and so does a first line without its end that is not the
// start of the header.
//
// The fingerprint: the SHA-256 digest of record_1's name, the byte 0x1F,
// its phone's first 12 characters, 0x1F, its birthdate as a decimal day
// number (days since 1 January 1600, -1 for none), 0x1F, its password,
// then 0x1E and the same of record_2; each text as stored (the name's
// first 68 characters, the password's first 14: what its length byte says,
// no further than its field), blanks and control codes then trimmed from
// both ends (the phone after it is cut). A verdict whose fingerprint no
// longer matches (a record changed, or was reused for a new user) is stale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pairs/model/weighed_pair.h"
#include "userfile/user_record.h"
#include "util/dates.h"
#include "util/sha256.h"

namespace twinsift {

inline constexpr std::string_view kVerdictsHeader = "twinsift verdicts 1";

struct Verdict {
  std::uint16_t record_1 = 0;  // record_1 < record_2
  std::uint16_t record_2 = 0;
  Judged judged = Judged::kNot;  // kNot: "undone"
  // The digest of both records as they were judged; in a line of the last
  // release, its 32-bit fingerprint in the first four bytes, big-endian.
  Sha256Digest fingerprint{};
  bool legacy = false;
};

struct VerdictFile {
  std::vector<Verdict> verdicts;  // in the file's order
  std::size_t torn_line = 0;      // the torn last line's number, 0 for none
  std::size_t torn_at = 0;        // and where it begins: the whole lines' bytes
  // What makes the file malformed, and on which line; empty when it reads.
  std::string error;
  std::size_t error_line = 0;
};

VerdictFile ParseVerdicts(std::string_view bytes);

// A verdict's line, given on `date`, with its line end.
std::string VerdictLine(const Verdict& verdict, CalendarDate date);

// The fingerprint of two users, record_1's first.
Sha256Digest Fingerprint(const UserRec& record_1, const UserRec& record_2);

}  // namespace twinsift
