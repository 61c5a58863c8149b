/*
 * Turns one group member into a line of report text. FormatDupLine appends the columns from left
 * to right, so the order of its calls is the layout, with the helpers fitting number, name and
 * password to their columns. WriteDupLine passes the finished line to the report, and no state is
 * kept between calls.
 */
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
  // Five digits hold the largest 16-bit number, 65535.
  char digits[5];
  std::size_t count = 0;
  // The body runs once even for 0, which gives the digit "0"; digits are stored lowest first and
  // so read back from the end.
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

// Built straight into the 24 characters that can be shown: padding to the
// width and then keeping the first Width characters come to the same.
PString<24> ShortName(const Str255& name, std::int16_t width) {
  const std::string_view text = TrimBlanksView(name.view());
  const std::size_t first_blank = text.find(' ');
  const auto kept = static_cast<std::size_t>(std::clamp<std::int16_t>(width, 0, 24));
  PString<24> shown;
  // A name without an inner blank is only cut. With width 8, "John Smith" (10 characters) becomes
  // "J. Smith".
  if (first_blank != std::string_view::npos && static_cast<int>(text.size()) > width) {
    shown.Append(text.substr(0, 1));
    shown.Append(".");
    shown.Append(text.substr(first_blank));
  } else {
    shown.Append(text);
  }
  // Cutting first keeps the subtraction in the padding below from wrapping under zero.
  shown.Truncate(kept);
  shown.Append(kept - shown.size(), ' ');
  return shown;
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
