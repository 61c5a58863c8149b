#include "pairs/compare/nicknames.h"

#include <gtest/gtest.h>

#include <string_view>

namespace twinsift {
namespace {

NameId Id(std::string_view folded) {
  return NicknameTableId(folded);
}

// Rows of data/given-names/names.csv, by the letters of their names:
// "joseph,has_nickname,joe", "casey,has_nickname,k.c."; a name the table
// lacks has no number, and no name is its own nickname.
TEST(Nicknames, ByTheTablesRowsEitherWay) {
  EXPECT_TRUE(AreNicknames(Id("JOSEPH"), Id("JOE")));
  EXPECT_TRUE(AreNicknames(Id("JOE"), Id("JOSEPH")));
  EXPECT_TRUE(AreNicknames(Id("CASEY"), Id("KC")));
  EXPECT_FALSE(AreNicknames(Id("JOSEPH"), Id("WILLIAM")));
  EXPECT_EQ(Id("QZXQ"), 0u);
  EXPECT_FALSE(AreNicknames(Id("QZXQ"), Id("QZXQ")));
  EXPECT_FALSE(AreNicknames(Id("JOE"), Id("JOE")));
  // The signature passes every related name.
  EXPECT_TRUE(MayBeNickname(NicknameSignature(Id("REBECCA")), Id("BECKY")));
}

}  // namespace
}  // namespace twinsift
