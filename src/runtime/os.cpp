#include "runtime/os.h"

#include <cstdlib>

#include "runtime/os_shared.h"

namespace twinsift::os {
namespace {

// Starts as the platform's own calls; tests replace entries.
Calls current = SystemCalls();

}  // namespace

void Terminate(int exit_code) {
  std::_Exit(exit_code);
}

Calls& Os() {
  return current;
}

}  // namespace twinsift::os
