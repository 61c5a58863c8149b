// A scratch directory for tests that need real files.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace twinsift::testing {

// A file that cannot be opened gives an empty string, the same as an empty file; use
// TempDir::Exists to tell them apart.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// A fresh directory under /tmp, removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/twinsift-test-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    // The chmod comes first because rm cannot empty a directory whose write or search permission a
    // test has taken away.
    const std::string command =
        "chmod -R u+rwx '" + path_ + "' 2>/dev/null; rm -rf '" + path_ + "'";
    // A failed removal is ignored, so it does not fail the test.
    if (std::system(command.c_str()) != 0) return;
  }
  // A copy would remove the same directory when it is destroyed, while the other object still
  // names it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    WriteFile(*this / name, bytes);
  }
  std::string Read(const std::string& name) const { return ReadFile(*this / name); }
  // lstat does not follow links, so a symbolic link counts as existing even when its target is
  // missing.
  bool Exists(const std::string& name) const {
    struct stat info;
    return ::lstat((*this / name).c_str(), &info) == 0;
  }

 private:
  std::string path_;
};

}  // namespace twinsift::testing
