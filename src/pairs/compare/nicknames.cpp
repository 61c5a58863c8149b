#include "pairs/compare/nicknames.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "util/text_hash.h"

namespace twinsift {
namespace {

struct NicknameRow {
  std::string_view name;
  std::string_view nickname;
};

// Lines of "NAME NICKNAME".
constexpr std::string_view kNicknameLines =
#include "pairs/compare/nickname_rows.inc"
    ;

// The table's rows to `visit(const NicknameRow&)`.
template <typename Visit>
void ForEachRow(Visit visit) {
  std::string_view rest = kNicknameLines;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    const std::size_t blank = line.find(' ');
    visit(NicknameRow{line.substr(0, blank), line.substr(blank + 1)});
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
}

// The table's names in order, their numbers by their hashes, and its rows
// as pairs of their numbers, the lower first, in order: all looked up by
// halving.
class NicknameIndex {
 public:
  NicknameIndex() {
    ForEachRow([this](const NicknameRow& row) {
      names_.push_back(row.name);
      names_.push_back(row.nickname);
    });
    std::sort(names_.begin(), names_.end());
    names_.erase(std::unique(names_.begin(), names_.end()), names_.end());
    for (std::size_t n = 0; n < names_.size(); ++n)
      by_hash_.push_back(std::uint64_t{TextHash(names_[n])} << 16 | (n + 1));
    std::sort(by_hash_.begin(), by_hash_.end());
    signatures_.assign(names_.size() + 1, 0);
    ForEachRow([this](const NicknameRow& row) {
      const NameId name = Id(row.name);
      const NameId nickname = Id(row.nickname);
      pairs_.push_back(Key(name, nickname));
      signatures_[name] |= std::uint64_t{1} << (nickname % 64);
      signatures_[nickname] |= std::uint64_t{1} << (name % 64);
    });
    std::sort(pairs_.begin(), pairs_.end());
  }

  std::uint64_t Signature(NameId name) const { return signatures_[name]; }

  // `hash` is the name's TextHash.
  NameId Id(std::string_view folded, std::uint32_t hash) const {
    for (auto at = std::lower_bound(by_hash_.begin(), by_hash_.end(), std::uint64_t{hash} << 16);
         at != by_hash_.end() && *at >> 16 == hash; ++at) {
      const auto id = static_cast<NameId>(*at & 0xFFFF);
      if (names_[id - 1] == folded) return id;
    }
    return 0;
  }
  NameId Id(std::string_view folded) const { return Id(folded, TextHash(folded)); }

  bool Related(NameId a, NameId b) const {
    return std::binary_search(pairs_.begin(), pairs_.end(), Key(a, b));
  }

 private:
  static std::uint32_t Key(NameId a, NameId b) {
    return a < b ? std::uint32_t{a} << 16 | b : std::uint32_t{b} << 16 | a;
  }

  std::vector<std::string_view> names_;
  std::vector<std::uint64_t> by_hash_;
  std::vector<std::uint32_t> pairs_;
  std::vector<std::uint64_t> signatures_;
};

const NicknameIndex& Index() {
  static const NicknameIndex index;
  return index;
}

}  // namespace

NameId NicknameTableId(std::string_view folded, std::uint32_t hash) {
  return Index().Id(folded, hash);
}

std::uint64_t NicknameSignature(NameId name) {
  return Index().Signature(name);
}

bool AreNicknames(NameId a, NameId b) {
  return a != 0 && b != 0 && a != b && Index().Related(a, b);
}

}  // namespace twinsift
