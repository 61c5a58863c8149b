/*
 * Passes report writes and screen lines through a ring of slots to a helper thread that makes them
 * in order. Three running counts carry the state: given_ numbers the next piece, handed_over_
 * releases pieces to the helper, and made_ frees their slots. Without a helper, Give makes the
 * write at once.
 */
#include "runtime/write_behind.h"

#include <algorithm>

#include "runtime/console.h"

namespace twinsift {

void WriteBehind::Start() {
  // The counts go back to 0 before the helper starts, because WriteAll numbers its pieces from 0.
  given_ = 0;
  handed_over_.RaiseTo(0);
  made_.RaiseTo(0);
  behind_ = os::Os().start_thread(WriteAll, this, &thread_);
}

// Only the pointers are queued, so the names and the handle's place must stay valid until the
// piece is made.
void WriteBehind::Create(const char* name, const char* keep_apart_from, os::Handle* handle) {
  Give({Kind::kCreate, IoSite::kReportCreate, nullptr, 0, name, keep_apart_from, handle}, nullptr);
}

void WriteBehind::ScreenLine(std::string_view line) {
  Give({Kind::kScreenLine, IoSite::kScreenWrite, nullptr, line.size(), nullptr, nullptr, nullptr},
       reinterpret_cast<const unsigned char*>(line.data()));
}

void WriteBehind::Write(const os::Handle* handle, const unsigned char* bytes, std::size_t size,
                        IoSite site) {
  Give({Kind::kBytes, site, handle, size, nullptr, nullptr, nullptr}, bytes);
}

void WriteBehind::Settle() {
  if (!behind_) return;
  HandOver();
  made_.AwaitAtLeast(given_);
}

void WriteBehind::AwaitGiven() const {
  // given_ belongs to the giving thread, so this goes by handed_over_; that thread must hand over
  // before it waits.
  if (behind_) made_.AwaitAtLeast(handed_over_.Value());
}

void WriteBehind::Finish() {
  if (behind_) {
    Give({Kind::kEnd, IoSite::kReportClose, nullptr, 0, nullptr, nullptr, nullptr}, nullptr);
    Settle();
    os::Os().join_thread(thread_);
    behind_ = false;
  }
}

// Texts longer than a piece are cut to its size.
void WriteBehind::Give(const Piece& given, const unsigned char* bytes) {
  Piece piece = given;
  piece.size = std::min(piece.size, kWriteBehindPieceSize);
  if (!behind_) {
    Make(piece, bytes);
    return;
  }
  // With 64 given and none made, this waits for made_ to reach 1, which frees slot 0 for piece 64.
  if (given_ - made_.Value() == kRing) {
    HandOver();
    made_.AwaitAtLeast(given_ - kRing + 1);
  }
  const std::uint32_t slot = given_ % kRing;
  pieces_[slot] = piece;
  if (piece.size > 0) std::copy_n(bytes, piece.size, bytes_[slot].data());
  ++given_;
  // Fifteen byte pieces wait for a sixteenth, or for a piece of another kind, which releases them
  // with itself.
  if (given_ - handed_over_.Value() == kBatch || piece.kind != Kind::kBytes) HandOver();
}

void WriteBehind::HandOver() {
  if (handed_over_.Value() != given_) handed_over_.RaiseTo(given_);
}

void WriteBehind::Make(const Piece& piece, const unsigned char* bytes) const {
  switch (piece.kind) {
    case Kind::kCreate:
      if (const int error = os::Os().create(piece.name, piece.keep_apart_from, piece.created);
          error != 0) {
        StopOnOsError(error, piece.site);
      }
      break;
    case Kind::kScreenLine:
      ScreenWriteLine({reinterpret_cast<const char*>(bytes), piece.size});
      break;
    case Kind::kBytes:
      // The handle is read only now, since a create queued earlier may have just filled it in.
      WriteAllOrStop(*piece.handle, bytes, piece.size, piece.site);
      break;
    case Kind::kEnd:
      break;
  }
}

// The helper: makes each write in turn until the end. A write that fails
// stops the program from here; the count of writes made then never reaches
// it, so that no other thread goes on as if it had been made.
void WriteBehind::WriteAll(void* self) {
  auto& writes = *static_cast<WriteBehind*>(self);
  for (std::uint32_t next = 0;; ++next) {
    writes.handed_over_.AwaitAtLeast(next + 1);
    const Piece& piece = writes.pieces_[next % kRing];
    writes.Make(piece, writes.bytes_[next % kRing].data());
    writes.made_.RaiseTo(next + 1);
    if (piece.kind == Kind::kEnd) return;
  }
}

}  // namespace twinsift
