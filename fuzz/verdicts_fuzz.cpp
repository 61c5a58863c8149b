// Fuzz target: a verdicts file (TWINSIFT.REV) through the parser. Whatever
// the bytes, the parse ends; a file that reads holds only verdicts the
// format allows, each of which the program writes back as a line that
// reads as the same verdict; a torn line begins after the last line end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pairs/review/verdicts.h"

namespace {

using namespace twinsift;

void Require(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const VerdictFile file = ParseVerdicts(bytes);
  if (!file.error.empty()) {
    Require(file.error_line >= 1);
    return 0;
  }
  if (file.torn_line != 0) {
    Require(file.torn_at < size);
    Require(bytes.substr(file.torn_at).find('\n') == std::string_view::npos);
    Require(file.torn_at == 0 || bytes[file.torn_at - 1] == '\n');
  }
  std::string again(kVerdictsHeader);
  again += '\n';
  for (const Verdict& verdict : file.verdicts) {
    Require(verdict.record_1 >= 1 && verdict.record_1 < verdict.record_2);
    // kNot is a verdict taken back ("undone").
    Require(verdict.judged == Judged::kSame || verdict.judged == Judged::kDifferent ||
            verdict.judged == Judged::kNot);
    again += VerdictLine(verdict, {31, 12, 2026});
  }
  const VerdictFile reread = ParseVerdicts(again);
  Require(reread.error.empty() && reread.torn_line == 0);
  Require(reread.verdicts.size() == file.verdicts.size());
  for (std::size_t n = 0; n < file.verdicts.size(); ++n) {
    const Verdict& x = file.verdicts[n];
    const Verdict& y = reread.verdicts[n];
    Require(x.record_1 == y.record_1 && x.record_2 == y.record_2 && x.judged == y.judged &&
            x.fingerprint == y.fingerprint && x.legacy == y.legacy);
  }
  return 0;
}
