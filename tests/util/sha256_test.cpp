#include "util/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace twinsift {
namespace {

std::string DigestOf(std::string_view bytes) {
  Sha256 sha;
  sha.Add(bytes);
  return LowerHex(sha.Finish());
}

// The standard's examples (FIPS 180-4 and its published test vectors):
// one block, two blocks, the empty message, and a million a's given in
// pieces that cut the blocks apart.
TEST(Sha256, TheStandardsVectors) {
  EXPECT_EQ(DigestOf("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(DigestOf(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(DigestOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(
      DigestOf("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnop"
               "qklmnopqrlmnopqrsmnopqrstnopqrstu"),
      "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1");
  Sha256 million;
  const std::string piece(1000 - 7, 'a');
  std::size_t given = 0;
  while (given + piece.size() <= 1000000) {
    million.Add(piece);
    given += piece.size();
  }
  million.Add(std::string(1000000 - given, 'a'));
  EXPECT_EQ(LowerHex(million.Finish()),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

}  // namespace
}  // namespace twinsift
