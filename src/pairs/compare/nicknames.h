// Given names and the nicknames and diminutives people use for them
// (Joseph: Joe, Joey; Rebecca: Becky; Christopher: Kit), from the published
// table in data/given-names/names.csv, which the build turns into rows of
// capitals. A short form need not begin the name it stands for.
//
// Some rows are loose (genealogical forms): the pair list weighs this
// agreement by how often the file's own twins and strangers show it, like
// any other level, and trusts no row more than that.
#pragma once

#include <cstdint>
#include <string_view>

namespace twinsift {

// A name's number in the table, from 1; 0 for a name the table lacks.
using NameId = std::uint16_t;

// The number of a name in folded capitals ("JOE").
NameId NicknameTableId(std::string_view folded);

// A name's related names, one bit each by their numbers modulo 64: most
// names unrelated to it are told so by one bit.
std::uint64_t NicknameSignature(NameId name);
constexpr bool MayBeNickname(std::uint64_t signature, NameId other) {
  return (signature >> (other % 64) & 1u) != 0;
}

// True when one of the two names is a nickname of the other, by the table.
bool AreNicknames(NameId a, NameId b);

}  // namespace twinsift
