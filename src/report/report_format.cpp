#include "report/report_format.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "util/text.h"

namespace twinsift {
namespace {

constexpr std::string_view kTitle = "Possible duplicate users found by Twinsift.";
constexpr int kEmptyLinesBeforeHeading = 3;

// The longest line: 5 + 1 + 24 + 1 + 12 + 2 + 8 + 2 + 14, and its line end.
constexpr std::size_t kLongestLine = 69;
constexpr std::string_view kLineEnd = "\r\n";

char* PutRightAligned(char* out, std::uint16_t number, std::size_t width) {
  char* end = out + width;
  char* at = end;
  do {
    *--at = static_cast<char>('0' + number % 10);
    number = static_cast<std::uint16_t>(number / 10);
  } while (number != 0);
  while (at > out)
    *--at = ' ';
  return end;
}

char* PutText(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

char* PutRepeated(char* out, std::size_t count, char c) {
  std::memset(out, c, count);
  return out + count;
}

// The name is abbreviated when it is longer than `width`, and `shown`
// characters of it (the width, kept to 0..24) are put. Padding to the width
// and then keeping the first characters come to the same as keeping at most
// `shown` characters and padding the rest.
char* PutShortName(char* out, std::string_view name, std::int16_t width, std::size_t shown) {
  const std::string_view text = TrimBlanksView(name);
  const std::size_t first_blank = text.find(' ');
  std::size_t used = 0;
  if (first_blank != std::string_view::npos && static_cast<int>(text.size()) > width) {
    const std::string_view rest = text.substr(first_blank);
    const char initial[2] = {text[0], '.'};
    used = std::min<std::size_t>(2, shown);
    std::memcpy(out, initial, used);
    const std::size_t kept = std::min(rest.size(), shown - used);
    std::memcpy(out + used, rest.data(), kept);
    used += kept;
  } else {
    used = std::min(text.size(), shown);
    std::memcpy(out, text.data(), used);
  }
  return PutRepeated(out + used, shown - used, ' ');
}

char* PutDupLine(char* out, const DupEntry& entry) {
  out = PutRightAligned(out, entry.record_number, kRecordNumberWidth);
  *out++ = ' ';
  out = PutShortName(out, entry.name.view(), kNameColumnWidth, kNameColumnWidth);
  *out++ = ' ';
  out = PutText(out, entry.phone.view());
  out = PutRepeated(out, 2, ' ');
  const std::array<char, 8> date = ShortDate(entry.birthdate);
  out = PutText(out, {date.data(), date.size()});
  out = PutRepeated(out, 2, ' ');
  const std::size_t stars = entry.password.size();
  out = PutRepeated(out, stars, '*');
  return PutRepeated(out, stars < kPasswordColumnWidth ? kPasswordColumnWidth - stars : 0, ' ');
}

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

void WriteDupLine(const DupEntry& entry, ReportFile& report) {
  char line[kLongestLine + kLineEnd.size()];
  char* end = PutText(PutDupLine(line, entry), kLineEnd);
  report.Write({line, static_cast<std::size_t>(end - line)});
}

void WriteGroupEnd(ReportFile& report) {
  report.WriteLine();
}

PString<24> ShortName(std::string_view name, std::int16_t width) {
  char shown[24];
  const auto kept = static_cast<std::size_t>(std::clamp<std::int16_t>(width, 0, 24));
  PutShortName(shown, name, width, kept);
  return PString<24>{std::string_view(shown, kept)};
}

ReportLine FormatDupLine(const DupEntry& entry) {
  char line[kLongestLine];
  const char* end = PutDupLine(line, entry);
  return ReportLine{std::string_view(line, static_cast<std::size_t>(end - line))};
}

}  // namespace twinsift
