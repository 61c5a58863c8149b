// Where the read-only tables that only --pairs and --review read are put.
//
// Linux maps a program's read-only pages 64 KiB at a time around each page
// that is read, so a table that lies among the data a plain run reads is
// mapped with it, though the run never reads the table. On x86-64 Linux
// such tables go to the large read-only data (.lrodata), which the linker
// puts after all the rest, in pages of its own; elsewhere they stay with
// the other read-only data.
#pragma once

#if defined(__ELF__) && defined(__x86_64__)
#define TWINSIFT_PAIRS_ONLY_DATA __attribute__((section(".lrodata")))
#else
#define TWINSIFT_PAIRS_ONLY_DATA
#endif
