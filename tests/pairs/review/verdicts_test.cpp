#include "pairs/review/verdicts.h"

#include <gtest/gtest.h>

#include <string>

namespace twinsift {
namespace {

constexpr std::string_view kHeader = "twinsift verdicts 1\n";

// A fingerprint of 64 digits, and the digest it stands for.
constexpr std::string_view kPrint =
    "3c8e1b2a3c8e1b2a3c8e1b2a3c8e1b2a3c8e1b2a3c8e1b2a3c8e1b2a3c8e1b2a";
Sha256Digest PrintBytes() {
  Sha256Digest digest{};
  for (std::size_t n = 0; n < digest.size(); n += 4)
    digest[n] = 0x3c, digest[n + 1] = 0x8e, digest[n + 2] = 0x1b, digest[n + 3] = 0x2a;
  return digest;
}

// Lines as the manual's FILES section writes them, and one the last
// release wrote, with 8 digits (legacy); a later verdict on a pair is read
// as it stands (the list lets the last one hold).
TEST(ParseVerdicts, ReadsTheLinesOfTheFormat) {
  const VerdictFile file =
      ParseVerdicts(std::string(kHeader) + "12\t4711\tsame\t2026-12-31\t" + std::string(kPrint) +
                    "\n1\t65535\tdifferent\t2027-01-02\t9f3a01c2\r\n");
  ASSERT_EQ(file.error, "");
  ASSERT_EQ(file.verdicts.size(), 2u);
  EXPECT_EQ(file.verdicts[0].record_1, 12u);
  EXPECT_EQ(file.verdicts[0].record_2, 4711u);
  EXPECT_EQ(file.verdicts[0].judged, Judged::kSame);
  EXPECT_EQ(file.verdicts[0].fingerprint, PrintBytes());
  EXPECT_FALSE(file.verdicts[0].legacy);
  EXPECT_EQ(file.verdicts[1].judged, Judged::kDifferent);
  EXPECT_EQ(file.verdicts[1].record_2, 65535u);
  EXPECT_TRUE(file.verdicts[1].legacy);
  EXPECT_EQ(LowerHex(file.verdicts[1].fingerprint).substr(0, 8), "9f3a01c2");
  EXPECT_EQ(file.torn_line, 0u);
  // Nothing at all, or the header alone: no verdicts, nothing wrong.
  EXPECT_TRUE(ParseVerdicts("").verdicts.empty());
  EXPECT_EQ(ParseVerdicts("").error, "");
  EXPECT_EQ(ParseVerdicts(kHeader).error, "");
}

// A last line without its line end is a write cut short: left out, and its
// number said; the header cut short leaves no verdicts.
TEST(ParseVerdicts, ALastLineWithoutItsEndIsTorn) {
  const VerdictFile file = ParseVerdicts(std::string(kHeader) + "12\t4711\tsame\t2026-12-31\t" +
                                         std::string(kPrint) + "\n3\t4\tsa");
  EXPECT_EQ(file.error, "");
  EXPECT_EQ(file.verdicts.size(), 1u);
  EXPECT_EQ(file.torn_line, 3u);
  // Where the review cuts it off: after the header's 20 bytes and the
  // verdict's 89.
  EXPECT_EQ(file.torn_at, 20u + 89u);
  const VerdictFile cut_header = ParseVerdicts("twinsift verd");
  EXPECT_EQ(cut_header.torn_line, 1u);
  EXPECT_EQ(cut_header.torn_at, 0u);
  // A first line that is not the start of the header is no torn write of
  // this program's: the file is someone else's, and is not cut.
  EXPECT_EQ(ParseVerdicts("hello").error,
            "not a verdicts file: its first line is not \"twinsift verdicts 1\"");
}

// What a review appends reads back as the verdict it was; a legacy one
// writes back as it was read.
TEST(VerdictLine, IsOneLineOfTheFormat) {
  const Verdict verdict{12, 4711, Judged::kSame, PrintBytes()};
  EXPECT_EQ(VerdictLine(verdict, {31, 12, 2026}),
            "12\t4711\tsame\t2026-12-31\t" + std::string(kPrint) + "\n");
  Verdict legacy{1, 2, Judged::kDifferent, {0x00, 0x00, 0xab, 0xcd}};
  legacy.legacy = true;
  EXPECT_EQ(VerdictLine(legacy, {5, 1, 2027}), "1\t2\tdifferent\t2027-01-05\t0000abcd\n");
  const Verdict undone{12, 4711, Judged::kNot, PrintBytes()};
  EXPECT_EQ(VerdictLine(undone, {1, 2, 2027}),
            "12\t4711\tundone\t2027-02-01\t" + std::string(kPrint) + "\n");
  const VerdictFile file = ParseVerdicts(std::string(kHeader) + VerdictLine(verdict, {1, 2, 2027}) +
                                         VerdictLine(undone, {1, 2, 2027}));
  ASSERT_EQ(file.verdicts.size(), 2u);
  EXPECT_EQ(file.verdicts[1].judged, Judged::kNot);
  EXPECT_EQ(file.verdicts[0].record_2, 4711u);
  EXPECT_EQ(file.verdicts[0].fingerprint, PrintBytes());
}

TEST(ParseVerdicts, AnyOtherLineMakesTheFileMalformed) {
  constexpr std::string_view kBadPrint =
      "the fingerprint is not 64 lowercase hex digits (nor 8, as the last release wrote)";
  const struct {
    std::string line;
    std::string_view why;
  } cases[] = {
      {"12\t4711\tsame\t2026-12-31", "not five cells separated by tabs"},
      {"12\t4711\tsame\t2026-12-31\t9f3a01c2\tx", "more than five cells separated by tabs"},
      {"4711\t12\tsame\t2026-12-31\t9f3a01c2",
       "the records are not two numbers from 1 to 65535, the lower first"},
      {"0\t12\tsame\t2026-12-31\t9f3a01c2",
       "the records are not two numbers from 1 to 65535, the lower first"},
      {"12\t65536\tsame\t2026-12-31\t9f3a01c2",
       "the records are not two numbers from 1 to 65535, the lower first"},
      {"12\t12\tsame\t2026-12-31\t9f3a01c2",
       "the records are not two numbers from 1 to 65535, the lower first"},
      {"12\t4711\tyes\t2026-12-31\t9f3a01c2",
       "the verdict is none of \"same\", \"different\" and \"undone\""},
      {"12\t4711\tsame\t31-12-2026\t9f3a01c2", "the date is not yyyy-mm-dd"},
      {"12\t4711\tsame\t2026-13-01\t9f3a01c2", "the date is not yyyy-mm-dd"},
      {"12\t4711\tsame\t2026-12-31\t9F3A01C2", kBadPrint},
      {"12\t4711\tsame\t2026-12-31\t9f3a01", kBadPrint},
      {"12\t4711\tsame\t2026-12-31\t" + std::string(kPrint).substr(1), kBadPrint},
      {"12\t4711\tsame\t2026-12-31\t" + std::string(kPrint) + "0", kBadPrint},
      {"", "not five cells separated by tabs"},
  };
  for (const auto& c : cases) {
    const VerdictFile file = ParseVerdicts(std::string(kHeader) + "1\t2\tsame\t2026-12-31\t" +
                                           std::string(kPrint) + "\n" + c.line + "\n");
    EXPECT_EQ(file.error, c.why) << c.line;
    EXPECT_EQ(file.error_line, 3u) << c.line;
  }
  const VerdictFile other = ParseVerdicts("twinsift verdicts 2\n");
  EXPECT_EQ(other.error, "not a verdicts file: its first line is not \"twinsift verdicts 1\"");
  EXPECT_EQ(other.error_line, 1u);
}

// SHA-256 over "Ann Lee" US "212-555-0101" US "140000" US "pw1" RS "Ann
// Lee" US US "-1" US, worked out apart from the program (sha256sum): 106c...
// The texts are trimmed, the phone cut at 12 characters first; the other
// order is another digest (745d...).
TEST(Fingerprint, OfBothRecordsAsTheyWereJudged) {
  constexpr std::string_view kAnnFirst =
      "106cd21647c57256345bf63fee6d33c51d716e25d4b1844bdf4af5736ea158d0";
  const UserRec ann{"Ann Lee", "pw1", "212-555-0101", 140000};
  const UserRec other{"  Ann Lee ", "", "", kNoDate};
  EXPECT_EQ(LowerHex(Fingerprint(ann, other)), kAnnFirst);
  const UserRec longer{"Ann Lee", "pw1", "212-555-0101 ext 9", 140000};
  EXPECT_EQ(LowerHex(Fingerprint(longer, other)), kAnnFirst);
  EXPECT_EQ(LowerHex(Fingerprint(other, ann)),
            "745df08c25a684b79b9141272b7dcdd03e883d93e3b72ca06d78053b9354e022");
  // The phone's blanks are trimmed after it is cut to 12 characters.
  const UserRec padded{"Ann Lee", "pw1", " 212-555-0101", 140000};
  const UserRec cut{"Ann Lee", "pw1", "212-555-010", 140000};
  EXPECT_EQ(LowerHex(Fingerprint(padded, other)), LowerHex(Fingerprint(cut, other)));
  const UserRec moved{"Ann Lee", "pw1", "212-555-0102", 140000};
  EXPECT_NE(LowerHex(Fingerprint(moved, other)), kAnnFirst);
}

}  // namespace
}  // namespace twinsift
