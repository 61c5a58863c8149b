// A 32-bit hash of a text (FNV-1a, folded), for telling texts apart fast:
// texts whose hashes differ differ; texts whose hashes agree are compared.
#pragma once

#include <cstdint>
#include <string_view>

namespace twinsift {

constexpr std::uint64_t kTextHashStart = 0xCBF29CE484222325ull;

constexpr std::uint32_t TextHash(std::string_view text, std::uint64_t start = kTextHashStart) {
  std::uint64_t hash = start;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ull;
  }
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

}  // namespace twinsift
