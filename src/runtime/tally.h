// A count that one thread raises and others wait on: the one way the
// program's threads meet. Whatever a thread wrote before it raised the
// count is visible to a thread that has seen the count get there.
#pragma once

#include <atomic>
#include <cstdint>

namespace twinsift::os {

// Sleeps while `value` still holds `old`; may return early.
void WaitWhileEqual(const std::atomic<std::uint32_t>& value, std::uint32_t old);
void WakeAll(std::atomic<std::uint32_t>& value);

// Counts only go up, and by far less than 2^32 in a run.
//
// The threads hand each other work at intervals of microseconds, so a
// waiter looks for a while before it sleeps, and only a raise that finds a
// sleeper asks the system to wake it: most raises cost no system call.
// Raising the count and counting the sleepers are sequentially consistent,
// so that a raise either sees the sleeper or the sleeper sees the raise.
class Tally {
 public:
  std::uint32_t Value() const { return value_.load(std::memory_order_acquire); }

  void RaiseTo(std::uint32_t value) {
    value_.store(value, std::memory_order_seq_cst);
    WakeSleepers();
  }

  // For a count that several threads raise.
  void RaiseByOne() {
    value_.fetch_add(1, std::memory_order_seq_cst);
    WakeSleepers();
  }

  void AwaitAtLeast(std::uint32_t value) const {
    for (int look = 0; look < kLooksBeforeSleep; ++look) {
      if (Value() >= value) return;
      Pause();
    }
    sleepers_.fetch_add(1, std::memory_order_seq_cst);
    for (std::uint32_t now = value_.load(std::memory_order_seq_cst); now < value;
         now = value_.load(std::memory_order_seq_cst)) {
      WaitWhileEqual(value_, now);
    }
    sleepers_.fetch_sub(1, std::memory_order_release);
  }

 private:
  // Some tens of microseconds.
  static constexpr int kLooksBeforeSleep = 2000;

  static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }

  void WakeSleepers() {
    if (sleepers_.load(std::memory_order_seq_cst) != 0) WakeAll(value_);
  }

  std::atomic<std::uint32_t> value_{0};
  mutable std::atomic<std::uint32_t> sleepers_{0};
};

}  // namespace twinsift::os
