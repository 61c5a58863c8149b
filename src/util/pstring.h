// Length-prefixed 8-bit strings with a declared maximum length.
//
// Every text the program handles is at most 255 characters long and has a
// maximum of its own (37 for a listed name, 12 for a phone, 24 for the name
// column ...). PString<Max> holds that maximum in its type and never grows past
// it. Widening copies are implicit; a copy that may shorten a text is always
// spelled out with an explicit constructor, and keeps the first characters.
// Characters are raw bytes (code page 437) and compare as unsigned values.
#pragma once

#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

namespace twinsift {

template <std::size_t Max>
class PString {
  static_assert(Max <= 255, "a length byte holds at most 255 characters");

 public:
  constexpr PString() = default;
  // An empty text whose storage is all zero bytes: one that static storage
  // holds from the start, at no cost at run time.
  struct Zeroed {};
  constexpr explicit PString(Zeroed) : chars_{} {}
  // Copies move only the characters in use, not the whole capacity.
  constexpr PString(const PString& other) { CopyFrom(other); }
  constexpr PString& operator=(const PString& other) {
    CopyFrom(other);
    return *this;
  }

  // clang-format off
  template <std::size_t M>
    requires(M <= Max)
  constexpr PString(const PString<M>& other) {  // NOLINT: widening never loses text
    Assign(other.view());
  }

  template <std::size_t M>
    requires(M > Max)
  constexpr explicit PString(const PString<M>& other) {
    Assign(other.view());
  }
  // clang-format on

  // The bytes past the text are zero, so that a copy of the whole storage
  // copies nothing unset.
  constexpr explicit PString(std::string_view text) : chars_{} { Assign(text); }

  // Becomes the first `length` (at most Max) characters of the Max bytes
  // at `bytes`, all of which are copied in one fixed-size move.
  void AssignBytes(std::span<const unsigned char, Max> bytes, std::size_t length) {
    std::memcpy(chars_.data(), bytes.data(), Max);
    length_ = static_cast<std::uint8_t>(length < Max ? length : Max);
  }

  constexpr std::size_t size() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }

  // Position i counts from 0.
  constexpr unsigned char operator[](std::size_t i) const {
    return static_cast<unsigned char>(chars_[i]);
  }
  constexpr void Set(std::size_t i, unsigned char c) { chars_[i] = static_cast<char>(c); }

  // Appends c unless the string is full: like an assignment of a longer text,
  // the first characters are the ones kept.
  constexpr void Append(unsigned char c) {
    if (length_ < Max) chars_[length_++] = static_cast<char>(c);
  }

  constexpr std::string_view view() const { return {chars_.data(), length_}; }
  // All Max bytes of the storage: the text, then bytes that mean nothing.
  constexpr const std::array<char, Max == 0 ? 1 : Max>& storage() const { return chars_; }

 private:
  // A short string's whole storage is copied in one fixed-size move, which
  // the compiler does inline; the bytes past the length stay meaningless.
  constexpr void CopyFrom(const PString& other) {
    if (!std::is_constant_evaluated() && Max <= 64) {
      std::memcpy(chars_.data(), other.chars_.data(), chars_.size());
      length_ = other.length_;
      return;
    }
    Assign(other.view());
  }

  constexpr void Assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(text.size() < Max ? text.size() : Max);
    std::copy_n(text.data(), length_, chars_.data());
  }

  // Only the first length_ characters are ever read; the rest of the
  // storage is left as it is.
  std::uint8_t length_ = 0;
  std::array<char, Max == 0 ? 1 : Max> chars_;
};

using Str255 = PString<255>;

// Byte order of code page 437 texts: unsigned codes position by position, and
// a proper beginning of a text sorts before it.
inline std::strong_ordering CompareBytes(std::string_view a, std::string_view b) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  const int c = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
  if (c != 0) return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.size() <=> b.size();
}

template <std::size_t A, std::size_t B>
bool operator==(const PString<A>& a, const PString<B>& b) {
  return a.view() == b.view();
}

template <std::size_t A, std::size_t B>
std::strong_ordering operator<=>(const PString<A>& a, const PString<B>& b) {
  return CompareBytes(a.view(), b.view());
}

}  // namespace twinsift
