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

// A line is put column by column, each in moves of a fixed size whatever
// its text's length, from the storage of the member's texts: a move may put
// bytes past its column, even bytes past a text that mean nothing, and the
// moves of the columns after it put their own over them. The last move of
// a line reaches at most kMemberLinesSlack bytes past the line's end.

constexpr std::string_view kBlanks = "                        ";
static_assert(kBlanks.size() == kNameColumnWidth);

// A record number has at most five digits: each place takes its digit,
// or a blank while the number is shorter, decided without a branch. The
// blank after it follows.
char* PutRecordNumber(char* out, std::uint16_t number) {
  static_assert(kRecordNumberWidth == 5, "a 16-bit number in five places");
  constexpr std::array<std::uint32_t, 5> kPlaces = {10000, 1000, 100, 10, 1};
  for (std::size_t k = 0; k < kPlaces.size(); ++k) {
    const auto digit = static_cast<char>('0' + number / kPlaces[k] % 10);
    out[k] = number >= kPlaces[k] || kPlaces[k] == 1 ? digit : ' ';
  }
  out[kRecordNumberWidth] = ' ';
  return out + kRecordNumberWidth + 1;
}

char* PutText(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// The trimmed name in the 24 columns of its field and the blank after it:
// padded with blanks, or, when longer, with its first word cut to an
// initial and a dot and the result cut to the field. A name that starts
// with its first character and fits, nearly every name, is moved whole
// and its padding put over the rest.
char* PutNameColumn(char* out, const PString<kListedNameLength>& name) {
  constexpr std::size_t kWidth = kNameColumnWidth;
  static_assert(kListedNameLength >= kWidth);
  const std::string_view text = TrimBlanksView(name.view());
  if (text.size() <= kWidth && text.data() == name.view().data()) {
    std::memcpy(out, name.storage().data(), kWidth);
    std::memcpy(out + text.size(), kBlanks.data(), kWidth);
  } else {
    std::memcpy(out, kBlanks.data(), kWidth);
    const std::size_t first_blank = text.size() > kWidth ? text.find(' ') : std::string_view::npos;
    if (first_blank == std::string_view::npos) {
      PutText(out, text.substr(0, kWidth));
    } else {
      const char initial[2] = {text[0], '.'};
      PutText(out, {initial, 2});
      PutText(out + 2, text.substr(first_blank, kWidth - 2));
    }
  }
  out[kWidth] = ' ';
  return out + kWidth + 1;
}

// The phone as stored: its whole storage is moved, and the line goes on
// after its characters.
char* PutPhone(char* out, const PString<kListedPhoneLength>& phone) {
  std::memcpy(out, phone.storage().data(), kListedPhoneLength);
  return out + phone.size();
}

// Two blanks, then the date.
char* PutDateColumn(char* out, const std::array<char, 8>& date) {
  std::memcpy(out, "  ", 2);
  std::memcpy(out + 2, date.data(), date.size());
  return out + 2 + date.size();
}

// Two blanks, then one '*' per password character, padded with blanks to
// 12: a window on a row of stars and blanks.
char* PutPasswordColumn(char* out, std::size_t stars) {
  constexpr std::size_t kMostStars = kListedPasswordLength;
  constexpr std::size_t kWindow = 16;
  static_assert(kWindow >= kMostStars && kWindow >= kPasswordColumnWidth);
  static constexpr std::array<char, kMostStars + kWindow> kStarsThenBlanks = [] {
    std::array<char, kMostStars + kWindow> row{};
    for (std::size_t n = 0; n < row.size(); ++n)
      row[n] = n < kMostStars ? '*' : ' ';
    return row;
  }();
  std::memcpy(out, "  ", 2);
  std::memcpy(out + 2, kStarsThenBlanks.data() + (kMostStars - stars), kWindow);
  return out + 2 + std::max<std::size_t>(stars, kPasswordColumnWidth);
}

char* PutUserColumns(char* out, const DupEntry& entry, const std::array<char, 8>& date) {
  out = PutRecordNumber(out, entry.record_number);
  out = PutNameColumn(out, entry.name);
  return PutDateColumn(PutPhone(out, entry.phone), date);
}

char* PutDupLine(char* out, const DupEntry& entry, const std::array<char, 8>& date) {
  out = PutUserColumns(out, entry, date);
  out = PutPasswordColumn(out, entry.password.size());
  return PutText(out, kReportLineEnd);
}

// Room for the longest line and the slack of its moves.
struct LineBuffer {
  std::array<char, kLongestLine + kReportLineEnd.size() + kMemberLinesSlack> chars;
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
std::size_t PutMemberLines(std::span<const DupEntry> members, std::span<const std::uint16_t> order,
                           char* out) {
  char* const start = out;
  DayNumber last_birthdate = kNoDate;
  std::array<char, 8> last_date = ShortDate(kNoDate);
  for (const std::uint16_t position : order) {
    const DupEntry& member = members[position];
    if (member.birthdate != last_birthdate) {
      last_birthdate = member.birthdate;
      last_date = ShortDate(member.birthdate);
    }
    out = PutDupLine(out, member, last_date);
  }
  return static_cast<std::size_t>(out - start);
}

ReportLine FormatUserColumns(const DupEntry& entry) {
  LineBuffer line;
  const char* end = PutUserColumns(line.chars.data(), entry, ShortDate(entry.birthdate));
  return ReportLine{
      std::string_view(line.chars.data(), static_cast<std::size_t>(end - line.chars.data()))};
}

}  // namespace twinsift
