// The parts of the operating-system seam that every platform shares.
#pragma once

#include "runtime/os.h"

namespace twinsift::os {

// Ends the program at once with `exit_code`; nothing is flushed.
void Terminate(int exit_code);

// discard_from done with plain reads into a scratch buffer.
IoResult DiscardByReading(IoResult (*read_at)(Handle, std::uint64_t, unsigned char*, std::size_t),
                          Handle handle, std::uint64_t offset);

}  // namespace twinsift::os
