/*
 * Reads and writes the lines of the verdicts file and computes the digest that ties a verdict to
 * the two records it was given on. ParseVerdicts walks the bytes line by line and hands each whole
 * line after the header to ParseLine, which stops at the first cell that does not fit. VerdictLine
 * writes the form ParseLine reads back. Nothing here opens a file or ends the run: what is wrong
 * goes back in the VerdictFile, for the caller to look at before it uses the verdicts.
 */
#include "pairs/review/verdicts.h"

#include <charconv>

#include "util/text.h"

namespace twinsift {
namespace {

constexpr std::size_t kFingerprintPhoneRoom = 12;

// The 0x1F between the fields keeps their borders in the digest: without it, name "AB" with phone
// "1" and name "A" with phone "B1" would feed the same bytes. The phone is cut before it is
// trimmed, so leading blanks use up some of its 12 characters.
void AddUser(Sha256& sha, const UserRec& user) {
  sha.Add(TrimBlanksView(user.name));
  sha.Add("\x1F");
  sha.Add(TrimBlanksView(user.phone.substr(0, kFingerprintPhoneRoom)));
  sha.Add("\x1F");
  sha.Add(std::to_string(user.birthdate));
  sha.Add("\x1F");
  sha.Add(TrimBlanksView(user.password));
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A record number: 1 to 65535, in decimal digits.
bool ParseRecord(std::string_view text, std::uint16_t& record) {
  // At most five digits keep the value under 100000, so from_chars cannot overflow and its result
  // needs no check. Leading zeros pass: "00012" is 12.
  if (!AllDigits(text) || text.size() > 5) return false;
  unsigned value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value < 1 || value > 65535) return false;
  record = static_cast<std::uint16_t>(value);
  return true;
}

bool IsDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  if (!AllDigits(text.substr(0, 4)) || !AllDigits(text.substr(5, 2)) ||
      !AllDigits(text.substr(8, 2)))
    return false;
  const int month = (text[5] - '0') * 10 + (text[6] - '0');
  const int day = (text[8] - '0') * 10 + (text[9] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

constexpr std::size_t kDigestDigits = 2 * std::tuple_size_v<Sha256Digest>;
constexpr std::size_t kLegacyDigits = 8;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// 64 lowercase hex digits, or the last release's 8.
bool ParseFingerprint(std::string_view text, Verdict& verdict) {
  if (text.size() != kDigestDigits && text.size() != kLegacyDigits) return false;
  verdict.fingerprint = {};
  for (std::size_t n = 0; n < text.size(); ++n) {
    const int value = HexValue(text[n]);
    if (value < 0) return false;
    // An even position is a byte's high half, an odd one its low half: "3c" gives 0x30, then 0x3c.
    // Eight digits fill the first four bytes and leave the rest zero.
    verdict.fingerprint[n / 2] |= static_cast<std::uint8_t>(n % 2 == 0 ? value << 4 : value);
  }
  verdict.legacy = text.size() == kLegacyDigits;
  return true;
}

VerdictFile& NotVerdicts(VerdictFile& file) {
  file.error =
      "not a verdicts file: its first line is not \"" + std::string(kVerdictsHeader) + "\"";
  file.error_line = 1;
  return file;
}

// One verdict line, or what is wrong with it.
std::string ParseLine(std::string_view line, Verdict& verdict) {
  std::string_view cells[5];
  std::size_t count = 0;
  for (std::size_t start = 0;;) {
    const std::size_t tab = line.find('\t', start);
    // Tested before the store, so that a sixth cell is not written past the end of `cells`. Four
    // tabs make five cells; an empty line makes one empty cell and fails the count after the loop.
    if (count == 5) return "more than five cells separated by tabs";
    cells[count++] = line.substr(start, tab == std::string_view::npos ? tab : tab - start);
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  if (count != 5) return "not five cells separated by tabs";
  if (!ParseRecord(cells[0], verdict.record_1) || !ParseRecord(cells[1], verdict.record_2) ||
      verdict.record_1 >= verdict.record_2) {
    return "the records are not two numbers from 1 to 65535, the lower first";
  }
  if (cells[2] == "same") {
    verdict.judged = Judged::kSame;
  } else if (cells[2] == "different") {
    verdict.judged = Judged::kDifferent;
  } else if (cells[2] == "undone") {
    verdict.judged = Judged::kNot;
  } else {
    return "the verdict is none of \"same\", \"different\" and \"undone\"";
  }
  if (!IsDate(cells[3])) return "the date is not yyyy-mm-dd";
  if (!ParseFingerprint(cells[4], verdict))
    return "the fingerprint is not 64 lowercase hex digits (nor 8, as the last release wrote)";
  return "";
}

std::string_view VerdictWord(Judged judged) {
  switch (judged) {
    case Judged::kSame:
      return "same";
    case Judged::kDifferent:
      return "different";
    case Judged::kNot:
      break;
  }
  return "undone";
}

}  // namespace

VerdictFile ParseVerdicts(std::string_view bytes) {
  VerdictFile file;
  std::size_t number = 0;
  const std::size_t size = bytes.size();
  while (!bytes.empty()) {
    ++number;
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) {
      if (number == 1 && !kVerdictsHeader.starts_with(bytes)) return NotVerdicts(file);
      file.torn_line = number;
      // What is left of `bytes` starts at the torn line, so the difference is its offset: after
      // the 19-byte header and its LF, a torn second line begins at 20.
      file.torn_at = size - bytes.size();
      break;
    }
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (number == 1) {
      if (line != kVerdictsHeader) return NotVerdicts(file);
      continue;
    }
    Verdict verdict;
    if (std::string why = ParseLine(line, verdict); !why.empty()) {
      file.error = std::move(why);
      file.error_line = number;
      return file;
    }
    file.verdicts.push_back(verdict);
  }
  return file;
}

std::string VerdictLine(const Verdict& verdict, CalendarDate date) {
  const std::array<char, 10> day = IsoDate(date);
  // A legacy verdict is written from its first 4 bytes as 8 digits, so that its line parses as
  // legacy again.
  const std::size_t digits = verdict.legacy ? kLegacyDigits : kDigestDigits;
  return std::to_string(verdict.record_1) + '\t' + std::to_string(verdict.record_2) + '\t' +
         std::string(VerdictWord(verdict.judged)) + '\t' + std::string(day.data(), day.size()) +
         '\t' + LowerHex(std::span(verdict.fingerprint).first(digits / 2)) + '\n';
}

// The order counts: the digest made when a verdict is given and the one made to check it must both
// take the lower record first, or they would not match.
Sha256Digest Fingerprint(const UserRec& record_1, const UserRec& record_2) {
  Sha256 sha;
  AddUser(sha, record_1);
  sha.Add("\x1E");
  AddUser(sha, record_2);
  return sha.Finish();
}

}  // namespace twinsift
