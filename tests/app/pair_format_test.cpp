/*
 * Compares the whole closing line that AppendLastLine adds to an empty string, line end included,
 * for several pair and key counts.
 */
#include "app/pair_format.h"

#include <gtest/gtest.h>

namespace twinsift {
namespace {

TEST(PairFormat, TheLastLineCountsThePairsAndSaysWhyThereAreNone) {
  struct Case {
    std::size_t pairs;
    std::size_t common_keys;
    bool empty_fields_shared;
    std::string_view line;
  };
  // With 0 pairs, a single too-common key displaces the remark on empty fields; with 1 pair that
  // remark is dropped as well. Counts of 1 take the singular.
  const Case cases[] = {
      {0, 0, false, "No pairs share two or more checks.\r\n"},
      {0, 0, true, "No pairs share two or more checks; shared empty fields count for nothing.\r\n"},
      {0, 1, true, "No pairs share two or more checks; 1 key was too common to count.\r\n"},
      {1, 0, true, "1 pair shares two or more checks.\r\n"},
      {437, 33, false, "437 pairs share two or more checks; 33 keys were too common to count.\r\n"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendLastLine(out, c.pairs, c.common_keys, c.empty_fields_shared, {true, "\r\n"});
    EXPECT_EQ(out, c.line);
  }
}

}  // namespace
}  // namespace twinsift
