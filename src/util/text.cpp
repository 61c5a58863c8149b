/*
 * Builds trimmed, padded and upper-cased copies of a text, leaving the argument as it was.
 */
#include "util/text.h"

namespace twinsift {

Str255 TrimBlanks(const Str255& text) {
  return Str255{TrimBlanksView(text.view())};
}

Str255 PadRightWith(const Str255& text, unsigned char fill, std::uint8_t width) {
  Str255 result = text;
  // The test keeps the unsigned difference from wrapping; a text already `width` or longer comes
  // back uncut.
  if (result.size() < width) result.Append(width - result.size(), fill);
  return result;
}

Str255 PadRight(const Str255& text, std::uint8_t width) {
  return PadRightWith(text, ' ', width);
}

Str255 UpCaseString(const Str255& text) {
  Str255 result = text;
  for (std::size_t i = 0; i < result.size(); ++i)
    result.Set(i, UpCaseChar(result[i]));
  return result;
}

}  // namespace twinsift
