// A text of at most Max characters in storage of its own, for tables of
// tens of thousands of users: trivial to make, so that a static table of
// them is zero bytes until used and costs nothing to set up, and a made
// one holds zero bytes past its text, so that copying all of it is sound.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace twinsift {

template <std::size_t Max>
class FixedText {
  static_assert(Max <= 255, "the size is one byte");

 public:
  FixedText() = default;
  // The first Max characters of `text`.
  explicit FixedText(std::string_view text) : size_(0), chars_{} {
    const std::size_t size = text.size() < Max ? text.size() : Max;
    for (std::size_t n = 0; n < size; ++n)
      chars_[n] = text[n];
    size_ = static_cast<std::uint8_t>(size);
  }
  std::string_view view() const { return {chars_.data(), size_}; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  std::uint8_t size_;
  std::array<char, Max> chars_;
};

}  // namespace twinsift
