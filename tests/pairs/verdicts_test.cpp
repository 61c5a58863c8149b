#include "pairs/verdicts.h"

#include <gtest/gtest.h>

#include <string>

namespace twinsift {
namespace {

constexpr std::string_view kHeader = "twinsift verdicts 1\n";

// Lines as the manual's FILES section writes them; a later verdict on a
// pair is read as it stands (the list lets the last one hold).
TEST(ParseVerdicts, ReadsTheLinesOfTheFormat) {
  const VerdictFile file = ParseVerdicts(std::string(kHeader) +
                                         "12\t4711\tsame\t2026-12-31\t9f3a01c2\n"
                                         "1\t65535\tdifferent\t2027-01-02\t00000000\r\n");
  ASSERT_EQ(file.error, "");
  ASSERT_EQ(file.verdicts.size(), 2u);
  EXPECT_EQ(file.verdicts[0].record_1, 12u);
  EXPECT_EQ(file.verdicts[0].record_2, 4711u);
  EXPECT_EQ(file.verdicts[0].judged, Judged::kSame);
  EXPECT_EQ(file.verdicts[0].fingerprint, 0x9f3a01c2u);
  EXPECT_EQ(file.verdicts[1].judged, Judged::kDifferent);
  EXPECT_EQ(file.verdicts[1].record_2, 65535u);
  EXPECT_EQ(file.torn_line, 0u);
  // Nothing at all, or the header alone: no verdicts, nothing wrong.
  EXPECT_TRUE(ParseVerdicts("").verdicts.empty());
  EXPECT_EQ(ParseVerdicts("").error, "");
  EXPECT_EQ(ParseVerdicts(kHeader).error, "");
}

// A last line without its line end is a write cut short: left out, and its
// number said; the header cut short leaves no verdicts.
TEST(ParseVerdicts, ALastLineWithoutItsEndIsTorn) {
  const VerdictFile file =
      ParseVerdicts(std::string(kHeader) + "12\t4711\tsame\t2026-12-31\t9f3a01c2\n3\t4\tsa");
  EXPECT_EQ(file.error, "");
  EXPECT_EQ(file.verdicts.size(), 1u);
  EXPECT_EQ(file.torn_line, 3u);
  // Where the review cuts it off: after the header's 20 bytes and the
  // verdict's 33.
  EXPECT_EQ(file.torn_at, 20u + 33u);
  const VerdictFile cut_header = ParseVerdicts("twinsift verd");
  EXPECT_EQ(cut_header.torn_line, 1u);
  EXPECT_EQ(cut_header.torn_at, 0u);
  // A first line that is not the start of the header is no torn write of
  // this program's: the file is someone else's, and is not cut.
  EXPECT_EQ(ParseVerdicts("hello").error,
            "not a verdicts file: its first line is not \"twinsift verdicts 1\"");
}

// What a review appends reads back as the verdict it was.
TEST(VerdictLine, IsOneLineOfTheFormat) {
  const Verdict verdict{12, 4711, Judged::kSame, 0x9f3a01c2};
  EXPECT_EQ(VerdictLine(verdict, {31, 12, 2026}), "12\t4711\tsame\t2026-12-31\t9f3a01c2\n");
  EXPECT_EQ(VerdictLine({1, 2, Judged::kDifferent, 0x0000abcd}, {5, 1, 2027}),
            "1\t2\tdifferent\t2027-01-05\t0000abcd\n");
  const VerdictFile file = ParseVerdicts(std::string(kHeader) + VerdictLine(verdict, {1, 2, 2027}));
  ASSERT_EQ(file.verdicts.size(), 1u);
  EXPECT_EQ(file.verdicts[0].record_2, 4711u);
  EXPECT_EQ(file.verdicts[0].fingerprint, 0x9f3a01c2u);
}

TEST(ParseVerdicts, AnyOtherLineMakesTheFileMalformed) {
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
      {"12\t4711\tyes\t2026-12-31\t9f3a01c2", "the verdict is neither \"same\" nor \"different\""},
      {"12\t4711\tsame\t31-12-2026\t9f3a01c2", "the date is not yyyy-mm-dd"},
      {"12\t4711\tsame\t2026-13-01\t9f3a01c2", "the date is not yyyy-mm-dd"},
      {"12\t4711\tsame\t2026-12-31\t9F3A01C2", "the fingerprint is not 8 lowercase hex digits"},
      {"12\t4711\tsame\t2026-12-31\t9f3a01", "the fingerprint is not 8 lowercase hex digits"},
      {"", "not five cells separated by tabs"},
  };
  for (const auto& c : cases) {
    const VerdictFile file = ParseVerdicts(std::string(kHeader) +
                                           "1\t2\tsame\t2026-12-31\t00000000\n" + c.line + "\n");
    EXPECT_EQ(file.error, c.why) << c.line;
    EXPECT_EQ(file.error_line, 3u) << c.line;
  }
  const VerdictFile other = ParseVerdicts("twinsift verdicts 2\n");
  EXPECT_EQ(other.error, "not a verdicts file: its first line is not \"twinsift verdicts 1\"");
  EXPECT_EQ(other.error_line, 1u);
}

// FNV-1a over "Ann Lee" US "212-555-0101" US "140000" US "pw1" RS "Ann Lee"
// US US "-1" US, worked out apart from the program: 7c269e71. The texts are
// trimmed, the phone cut at 12 characters first.
TEST(Fingerprint, OfBothRecordsAsTheyWereJudged) {
  const UserRec ann{"Ann Lee", "pw1", "212-555-0101", 140000};
  const UserRec other{"  Ann Lee ", "", "", kNoDate};
  EXPECT_EQ(Fingerprint(ann, other), 0x7c269e71u);
  const UserRec longer{"Ann Lee", "pw1", "212-555-0101 ext 9", 140000};
  EXPECT_EQ(Fingerprint(longer, other), 0x7c269e71u);
  EXPECT_NE(Fingerprint(other, ann), 0x7c269e71u);
  const UserRec moved{"Ann Lee", "pw1", "212-555-0102", 140000};
  EXPECT_NE(Fingerprint(moved, other), 0x7c269e71u);
}

}  // namespace
}  // namespace twinsift
