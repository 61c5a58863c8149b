// The group sort exactly as the report's order is defined, the reference
// the tests hold the program's n log n sort to.
#pragma once

#include <utility>
#include <vector>

namespace twinsift::testing {

// For each position, every later member whose key is smaller than the key
// there by then is exchanged with it; keys are taken afresh from the
// members in place at every comparison.
template <typename Member, typename KeyOf>
void ExchangeSort(std::vector<Member>& members, KeyOf key_of) {
  for (std::size_t i = 0; i + 1 < members.size(); ++i) {
    for (std::size_t j = i + 1; j < members.size(); ++j) {
      if (key_of(members[i]) > key_of(members[j])) std::swap(members[i], members[j]);
    }
  }
}

}  // namespace twinsift::testing
