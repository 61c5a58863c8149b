#include "app/report_line.h"

#include <algorithm>
#include <string_view>

#include "util/text.h"

namespace twinsift {
namespace {

constexpr std::size_t kRecordNumberWidth = 5;
constexpr std::uint8_t kPasswordColumnWidth = 12;
constexpr std::string_view kDatePicture = "mm-dd-yy";

void AppendRightAligned(ReportLine& line, std::uint16_t number, std::size_t width) {
  char digits[5];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number = static_cast<std::uint16_t>(number / 10);
  } while (number != 0);
  if (count < width) line.Append(width - count, ' ');
  while (count > 0)
    line.Append(static_cast<unsigned char>(digits[--count]));
}

Str255 MaskedPassword(const PString<14>& password) {
  Str255 stars;
  stars.Append(password.size(), '*');
  return PadRight(stars, kPasswordColumnWidth);
}

}  // namespace

PString<24> ShortName(const Str255& name, std::int16_t width) {
  Str255 text = TrimBlanks(name);
  const std::size_t first_blank = text.view().find(' ');
  if (first_blank != std::string_view::npos && static_cast<int>(text.size()) > width) {
    Str255 abbreviated;
    abbreviated.Append(text[0]);
    abbreviated.Append('.');
    abbreviated.Append(text.view().substr(first_blank));
    text = abbreviated;
  }
  const auto kept = static_cast<std::size_t>(std::clamp<std::int16_t>(width, 0, 24));
  text = PadRight(text, static_cast<std::uint8_t>(kept));
  text.Truncate(kept);
  return PString<24>{text};
}

ReportLine FormatDupLine(const DupEntry& entry) {
  ReportLine line;
  AppendRightAligned(line, entry.record_number, kRecordNumberWidth);
  line.Append(' ');
  line.Append(ShortName(entry.name, kNameColumnWidth).view());
  line.Append(' ');
  line.Append(entry.phone.view());
  line.Append("  ");
  line.Append(FormatDatePicture(kDatePicture, entry.birthdate).view());
  line.Append("  ");
  line.Append(MaskedPassword(entry.password).view());
  return line;
}

void WriteDupLine(const DupEntry& entry, ReportFile& report) {
  report.WriteLine(FormatDupLine(entry).view());
}

}  // namespace twinsift
