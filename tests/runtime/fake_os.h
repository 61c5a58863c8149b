// A stand-in for the operating system: files are byte strings in memory,
// every call is counted, and any call can be made to fail.
#pragma once

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "runtime/os.h"

namespace twinsift::testing {

struct FakeOs {
  std::string file;     // what reads see
  std::string written;  // what writes stored
  std::vector<std::size_t> read_sizes;
  std::vector<std::size_t> write_sizes;
  std::vector<std::uint64_t> discard_offsets;  // where skipping to the end began
  // Reads come back with at most this many bytes, as one cut short by a
  // signal does.
  std::size_t most_per_read = static_cast<std::size_t>(-1);
  int open_error = 0;
  int read_error = 0;  // returned by every read once set
  int write_error = 0;
  int close_error = 0;

  static FakeOs*& Current() {
    static FakeOs* current = nullptr;
    return current;
  }

  FakeOs() {
    Current() = this;
    os::Calls& calls = os::Os();
    calls.open_read = [](const char*, os::Handle* handle) {
      *handle = 3;
      return Current()->open_error;
    };
    calls.create = [](const char*, const char*, os::Handle* handle) {
      *handle = 4;
      return Current()->open_error;
    };
    calls.read_at = [](os::Handle, std::uint64_t offset, unsigned char* into, std::size_t size) {
      FakeOs& fake = *Current();
      fake.read_sizes.push_back(size);
      if (fake.read_error != 0) return os::IoResult{0, fake.read_error};
      const std::size_t have = offset < fake.file.size() ? fake.file.size() - offset : 0;
      const std::size_t asked = size < fake.most_per_read ? size : fake.most_per_read;
      const std::size_t count = have < asked ? have : asked;
      if (count > 0) std::memcpy(into, fake.file.data() + offset, count);
      return os::IoResult{count, 0};
    };
    calls.discard_from = [](os::Handle, std::uint64_t offset) {
      FakeOs& fake = *Current();
      fake.discard_offsets.push_back(offset);
      if (fake.read_error != 0) return os::IoResult{0, fake.read_error};
      return os::IoResult{offset < fake.file.size() ? fake.file.size() - offset : 0, 0};
    };
    calls.write = [](os::Handle handle, const unsigned char* bytes, std::size_t size) {
      // The error stop's message still reaches the real standard error.
      if (handle == os::kStdErr) return os::SystemCalls().write(handle, bytes, size);
      FakeOs& fake = *Current();
      fake.write_sizes.push_back(size);
      if (fake.write_error != 0) return os::IoResult{0, fake.write_error};
      fake.written.append(reinterpret_cast<const char*>(bytes), size);
      return os::IoResult{size, 0};
    };
    calls.close = [](os::Handle) { return Current()->close_error; };
  }
  ~FakeOs() {
    os::Os() = os::SystemCalls();
    Current() = nullptr;
  }
  FakeOs(const FakeOs&) = delete;
  FakeOs& operator=(const FakeOs&) = delete;
};

}  // namespace twinsift::testing
