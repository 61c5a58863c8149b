// Writes made behind the program, on a helper thread, so that it goes on
// with its work while the system stores the report.
//
// The writes are made one after another in the order given, each exactly
// as the thread that gave it would have made it, a failure included: the
// failed write stops the program at its own place, after every write given
// before it and before any given after. The program gives nothing else the
// world can see while writes are behind: the screen's lines come this way
// too, and an error stop first lets out what was given before it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/os.h"
#include "runtime/run_error.h"
#include "runtime/tally.h"

namespace twinsift {

inline constexpr std::size_t kWriteBehindPieceSize = 2048;

class WriteBehind {
 public:
  // Starts the helper. Where none can be started, every write is made
  // when given.
  void Start();
  // Creates the file in turn (os create, failing at the report's place);
  // its handle is put at `handle`, for the writes given after.
  void Create(const char* name, const char* keep_apart_from, os::Handle* handle);
  // Writes one line to the screen, in turn.
  void ScreenLine(std::string_view line);
  // Writes the bytes, at most kWriteBehindPieceSize, in turn, to the file
  // whose handle is at `handle` by then.
  void Write(const os::Handle* handle, const unsigned char* bytes, std::size_t size, IoSite site);
  // Lets the helper have every write given so far; they are otherwise
  // handed over a batch at a time, and a screen line at once.
  void HandOver();
  // Returns once every write given has been made.
  void Settle();
  // For another thread, while the one that gives the writes waits for it:
  // returns once every write given up to then has been made.
  void AwaitGiven() const;
  // Settles and ends the helper.
  void Finish();

 private:
  enum class Kind : std::uint8_t { kCreate, kScreenLine, kBytes, kEnd };
  struct Piece {
    Kind kind;
    IoSite site;
    const os::Handle* handle;  // kBytes: where the file's handle is
    std::size_t size;
    const char* name;  // kCreate: the names, and where the handle goes
    const char* keep_apart_from;
    os::Handle* created;
  };
  // Pieces go to the helper a batch at a time, so that it is woken
  // seldom; the ring holds many batches.
  static constexpr std::uint32_t kRing = 64;
  static constexpr std::uint32_t kBatch = 16;

  static void WriteAll(void* self);
  void Give(const Piece& piece, const unsigned char* bytes);
  void Make(const Piece& piece, const unsigned char* bytes) const;

  bool behind_ = false;
  os::Thread thread_ = 0;
  std::uint32_t given_ = 0;  // by the giving thread only
  os::Tally handed_over_;
  os::Tally made_;
  std::array<Piece, kRing> pieces_{};
  // Page-aligned, as the system copies from there fastest.
  alignas(4096) std::array<std::array<unsigned char, kWriteBehindPieceSize>, kRing> bytes_{};
};

}  // namespace twinsift
