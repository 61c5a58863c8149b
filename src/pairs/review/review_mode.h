// The --review mode: the pairs of the list put to the operator one at a
// time, each explained as the list explains it, and each answer kept in
// TWINSIFT.REV before the next pair is shown, so that a break, a quit or a
// power cut loses none that was given. The pairs come in the order of
// pairs/questions.h; a pair already judged is never asked about again.
//
// On a terminal the answer is one key. With standard input no terminal (a
// script), it is one line, y, n, s or q, and each question starts with a
// line that holds only its two record numbers, the lower first, separated
// by a tab, written out before the answer is read. The end of the input is
// a quit. The user file and the report are never written.
//
// TWINSIFT.REV is made for its owner only when there is none; one that is
// a link, has other names or is another user's is refused, and so is one
// that another review holds. A torn last line is cut off before the first
// verdict is appended; a file that does not read stops the review and is
// left as it is.
#pragma once

#include "userfile/user_file.h"

namespace twinsift {

void ReviewPairs(const char* user_file_name, UserFile& file);

}  // namespace twinsift
