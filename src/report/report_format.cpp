#include "report/report_format.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "util/text.h"

namespace twinsift {
namespace {

constexpr std::string_view kTitle = "Possible duplicate users found by Twinsift.";
constexpr int kEmptyLinesBeforeHeading = 3;

constexpr std::size_t kLongestLine = kLongestDupLine;

// Lines are built over blanks, so that only the characters of each column
// need putting: in the functions below, `out` holds blanks from there to
// the line's end.

// A record number has at most five digits: each place takes its digit,
// or a blank while the number is shorter, decided without a branch.
char* PutRecordNumber(char* out, std::uint16_t number) {
  static_assert(kRecordNumberWidth == 5, "a 16-bit number in five places");
  constexpr std::array<std::uint32_t, 5> kPlaces = {10000, 1000, 100, 10, 1};
  for (std::size_t k = 0; k < kPlaces.size(); ++k) {
    const auto digit = static_cast<char>('0' + number / kPlaces[k] % 10);
    out[k] = number >= kPlaces[k] || kPlaces[k] == 1 ? digit : ' ';
  }
  return out + kRecordNumberWidth;
}

char* PutText(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// The trimmed name in the 24 columns of its field: padded with blanks, or,
// when longer, with its first word cut to an initial and a dot and the
// result cut to the field.
char* PutShortName(char* out, std::string_view name) {
  constexpr std::size_t kWidth = kNameColumnWidth;
  const std::string_view text = TrimBlanksView(name);
  const std::size_t first_blank = text.size() > kWidth ? text.find(' ') : std::string_view::npos;
  if (first_blank == std::string_view::npos) {
    PutText(out, text.substr(0, kWidth));
    return out + kWidth;
  }
  const char initial[2] = {text[0], '.'};
  PutText(out, {initial, 2});
  PutText(out + 2, text.substr(first_blank, kWidth - 2));
  return out + kWidth;
}

char* PutUserColumns(char* out, const DupEntry& entry, const std::array<char, 8>& date) {
  out = PutRecordNumber(out, entry.record_number);
  out = PutShortName(out + 1, entry.name.view());
  out = PutText(out + 1, entry.phone.view());
  return PutText(out + 2, {date.data(), date.size()});
}

char* PutDupLine(char* out, const DupEntry& entry, const std::array<char, 8>& date) {
  out = PutUserColumns(out, entry, date) + 2;
  const std::size_t stars = entry.password.size();
  std::memset(out, '*', stars);
  return out + std::max<std::size_t>(stars, kPasswordColumnWidth);
}

// A line over blanks, with room for the line end.
struct LineBuffer {
  LineBuffer() { chars.fill(' '); }
  std::array<char, kLongestLine + kReportLineEnd.size()> chars;
};

}  // namespace

void WriteTitle(ReportFile& report) {
  report.WriteLine(kTitle);
}

void WriteSectionHead(std::string_view heading, ReportFile& report) {
  for (int n = 0; n < kEmptyLinesBeforeHeading; ++n)
    report.WriteLine();
  if (!heading.empty()) report.WriteLine(heading);
  report.WriteLine();
}

// The date column of the last birthdate is kept: the members of a
// birthdate group share it, and so do the copies of a user registered many
// times.
std::size_t PutGroupLines(std::span<const DupEntry> members, char* out) {
  char* const start = out;
  DayNumber last_birthdate = kNoDate;
  std::array<char, 8> last_date = ShortDate(kNoDate);
  for (const DupEntry& member : members) {
    if (member.birthdate != last_birthdate) {
      last_birthdate = member.birthdate;
      last_date = ShortDate(member.birthdate);
    }
    std::memset(out, ' ', kLongestLine);
    out = PutText(PutDupLine(out, member, last_date), kReportLineEnd);
  }
  return static_cast<std::size_t>(PutText(out, kReportLineEnd) - start);
}

ReportLine FormatUserColumns(const DupEntry& entry) {
  LineBuffer line;
  const char* end = PutUserColumns(line.chars.data(), entry, ShortDate(entry.birthdate));
  return ReportLine{
      std::string_view(line.chars.data(), static_cast<std::size_t>(end - line.chars.data()))};
}

}  // namespace twinsift
