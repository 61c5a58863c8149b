// Letting go of a vector's storage. Assigning `{}` to a vector empties it
// but keeps its room (it picks the initializer-list assignment), so a
// vector that is done with is swapped with an empty one instead.
#pragma once

#include <vector>

namespace twinsift {

template <typename T>
void Release(std::vector<T>& vector) {
  std::vector<T>().swap(vector);
}

}  // namespace twinsift
