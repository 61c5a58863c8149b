// The parts of the operating-system seam that every platform shares.
#pragma once

namespace twinsift::os {

// Ends the program at once with `exit_code`; nothing is flushed.
void Terminate(int exit_code);

}  // namespace twinsift::os
