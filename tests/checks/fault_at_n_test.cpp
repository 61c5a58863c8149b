// Every call the checks make through the operating-system seam is made to
// fail, one after another, in each way it can fail, and the run is checked against the
// error tables: the error number and its place, the report holding only
// what was written before the stop, the user file unchanged, no crash.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "checks/checks_run.h"
#include "forked_run.h"
#include "runtime/os.h"
#include "temp_dir.h"
#include "user_record_writer.h"

namespace twinsift {
namespace {

enum class Fault { kNone, kError, kNothingRead, kShortRead, kShortWrite };

enum class Call {
  kPathKind,
  kOpenRead,
  kCreate,
  kReadAt,
  kDiscard,
  kWriteScreen,
  kWriteReport,
  kClose,
  kIsTerminal
};

// The injection, set in the child before the run.
Fault fault = Fault::kNone;
int fail_at = 0;
int calls = 0;
std::FILE* injected_log = nullptr;  // which kind of call took the fault

bool Inject(Call call) {
  if (++calls != fail_at) return false;
  std::fprintf(injected_log, "%d\n", static_cast<int>(call));
  std::fflush(injected_log);
  return true;
}

void Count() {
  ++calls;
}

os::Calls Faulty() {
  os::Calls seam = os::SystemCalls();
  seam.path_kind = [](const char* name) {
    if (Inject(Call::kPathKind) && fault == Fault::kError) return os::PathKind::kNone;
    return os::SystemCalls().path_kind(name);
  };
  seam.open_read = [](const char* name, os::Handle* handle) {
    if (Inject(Call::kOpenRead) && fault == Fault::kError) return EIO;
    return os::SystemCalls().open_read(name, handle);
  };
  seam.create = [](const char* name, const char* other, os::Handle* handle) {
    if (Inject(Call::kCreate) && fault == Fault::kError) return EIO;
    return os::SystemCalls().create(name, other, handle);
  };
  seam.read_at = [](os::Handle handle, std::uint64_t offset, unsigned char* into,
                    std::size_t size) {
    const bool now = Inject(Call::kReadAt);
    if (now && fault == Fault::kError) return os::IoResult{0, EIO};
    if (now && fault == Fault::kNothingRead) return os::IoResult{};
    os::IoResult result = os::SystemCalls().read_at(handle, offset, into, size);
    if (now && fault == Fault::kShortRead) result.bytes /= 2;
    return result;
  };
  seam.discard_from = [](os::Handle handle, std::uint64_t offset) {
    const bool now = Inject(Call::kDiscard);
    if (now && fault == Fault::kError) return os::IoResult{0, EIO};
    if (now && fault == Fault::kNothingRead) return os::IoResult{};
    os::IoResult result = os::SystemCalls().discard_from(handle, offset);
    if (now && fault == Fault::kShortRead && result.bytes > 0) --result.bytes;
    return result;
  };
  seam.write = [](os::Handle handle, const unsigned char* bytes, std::size_t size) {
    // The error stop's own message is not a call of the run.
    if (handle == os::kStdErr) return os::SystemCalls().write(handle, bytes, size);
    const bool now = Inject(handle == os::kStdOut ? Call::kWriteScreen : Call::kWriteReport);
    if (now && fault == Fault::kError) return os::IoResult{0, EIO};
    if (now && fault == Fault::kShortWrite) return os::SystemCalls().write(handle, bytes, size / 2);
    return os::SystemCalls().write(handle, bytes, size);
  };
  seam.close = [](os::Handle handle) {
    if (Inject(Call::kClose) && fault == Fault::kError) {
      os::SystemCalls().close(handle);
      return EIO;
    }
    return os::SystemCalls().close(handle);
  };
  seam.is_terminal = [](os::Handle handle) {
    Count();
    return os::SystemCalls().is_terminal(handle);
  };
  return seam;
}

// What main keeps in static storage: too large for a stack.
struct Outcome {
  int exit_code = -1;
  bool crashed = false;
  std::string errors;
  std::string report;
  int faulty_call = -1;  // the Call that failed, or -1 when none did
  int calls = 0;         // made by a run without a fault
};

// The run as the program makes it, in a child, in `dir`.
Outcome Run(const testing::TempDir& dir, Fault how, int at) {
  const std::string log_path = dir / "injected";
  const std::string calls_path = dir / "calls";
  Outcome outcome;
  outcome.exit_code = testing::RunForked(dir, [&] {
    injected_log = std::fopen(log_path.c_str(), "w");
    fault = how;
    fail_at = at;
    os::Os() = Faulty();
    testing::RunChecksHere();
    std::FILE* count = std::fopen(calls_path.c_str(), "w");
    std::fprintf(count, "%d\n", calls);
    std::fclose(count);
  });
  outcome.crashed = outcome.exit_code < 0;
  outcome.errors = dir.Read("errors");
  outcome.report = dir.Exists("TWINSIFT.DUP") ? dir.Read("TWINSIFT.DUP") : "(none)";
  const std::string injected = dir.Read("injected");
  if (!injected.empty()) outcome.faulty_call = std::atoi(injected.c_str());
  const std::string made = dir.Exists("calls") ? dir.Read("calls") : "";
  if (!made.empty()) outcome.calls = std::atoi(made.c_str());
  return outcome;
}

bool Applies(Fault how, Call call) {
  switch (how) {
    case Fault::kError:
      return call != Call::kIsTerminal;
    case Fault::kNothingRead:
    case Fault::kShortRead:
      return call == Call::kReadAt || call == Call::kDiscard;
    case Fault::kShortWrite:
      return call == Call::kWriteScreen || call == Call::kWriteReport;
    case Fault::kNone:
      break;
  }
  return false;
}

// The places a failure of this kind of call may be reported at.
std::set<std::string> PlacesOf(Call call) {
  switch (call) {
    case Call::kOpenRead:
      return {"0003:0001"};
    case Call::kCreate:
      return {"0002:0001"};
    case Call::kReadAt:
      return {"0003:0003", "0003:0004"};
    case Call::kDiscard:
      return {"0003:0003"};
    case Call::kWriteScreen:
      return {"0001:0001"};
    case Call::kWriteReport:
      return {"0002:0002", "0002:0003"};
    case Call::kClose:
      return {"0003:0005", "0002:0003"};
    default:
      return {};
  }
}

// The error number of each fault: a short write is a full disk, a short
// read one that ends inside a record, and EIO a read fault at the user
// file's places and a write fault elsewhere.
int NumberOf(Fault how, const std::string& place) {
  if (how == Fault::kShortWrite) return 101;
  if (how != Fault::kError) return 100;
  return place.rfind("0003:", 0) == 0 ? 161 : 160;
}

struct ErrorLine {
  bool valid = false;
  int number = 0;
  std::string place;  // SSSS:OOOO
};

// "Runtime error NNN at SSSS:OOOO." and its line end, nothing else.
ErrorLine ParseErrorLine(const std::string& text) {
  ErrorLine line;
  unsigned unit = 0;
  unsigned operation = 0;
  if (std::sscanf(text.c_str(), "Runtime error %3d at %4X:%4X.", &line.number, &unit, &operation) !=
      3) {
    return line;
  }
  char place[16];
  std::snprintf(place, sizeof place, "%04X:%04X", unit, operation);
  line.place = place;
  char again[64];
  std::snprintf(again, sizeof again, "Runtime error %03d at %s.\n", line.number, place);
  line.valid = text == again;
  return line;
}

void CheckEveryFault(const std::string& user_bytes, Fault how) {
  testing::TempDir dir;
  const std::string kOldReport = "the last report\r\n";
  dir.Write("USERFILE.DAT", user_bytes);
  dir.Write("TWINSIFT.DUP", kOldReport);
  const Outcome clean = Run(dir, Fault::kNone, 0);
  ASSERT_EQ(clean.exit_code, 0) << clean.errors;
  const std::string complete = clean.report;
  for (int at = 1; at <= clean.calls; ++at) {
    dir.Write("TWINSIFT.DUP", kOldReport);
    const Outcome run = Run(dir, how, at);
    SCOPED_TRACE("call " + std::to_string(at) + " of kind " + std::to_string(run.faulty_call));
    ASSERT_FALSE(run.crashed);
    EXPECT_EQ(dir.Read("USERFILE.DAT"), user_bytes);
    ASSERT_GE(run.faulty_call, 0);
    const auto call = static_cast<Call>(run.faulty_call);
    if (!Applies(how, call)) continue;
    if (run.exit_code == 0) {
      EXPECT_EQ(run.errors, "");
      if (call == Call::kPathKind) {
        EXPECT_EQ(run.report, kOldReport);  // taken for a missing user file
      } else if (how == Fault::kError || how == Fault::kShortWrite) {
        EXPECT_EQ(run.report, complete);  // a read ahead that failed is made again
      }
      continue;
    }
    const ErrorLine line = ParseErrorLine(run.errors);
    ASSERT_TRUE(line.valid) << run.errors;
    EXPECT_EQ(run.exit_code, line.number);
    EXPECT_EQ(PlacesOf(call).count(line.place), 1u) << line.place;
    EXPECT_EQ(line.number, NumberOf(how, line.place));
    if (call == Call::kCreate) {
      EXPECT_EQ(run.report, kOldReport);
    } else if (line.place == "0002:0003" && call == Call::kClose) {
      EXPECT_EQ(run.report, complete);  // written out whole before the close failed
    } else if (how == Fault::kShortWrite) {
      // The stored part of the failed write follows the whole buffers.
      EXPECT_EQ(complete.compare(0, run.report.size(), run.report), 0);
    } else if (how == Fault::kError) {
      EXPECT_EQ(run.report.size() % 2048, 0u);
      EXPECT_EQ(complete.compare(0, run.report.size(), run.report), 0);
    } else {
      EXPECT_EQ(run.report.size() % 2048, 0u);
    }
  }
}

std::string SmallUserFile() {
  std::string file(kUserRecordSize, '\x5A');
  for (const tools::UserFields& user :
       std::vector<tools::UserFields>{{"Anna Burg", "alpha", "212-555-0147", 142518},
                                      {"Otto Berg", "omega", "212-555-0147", 100000},
                                      {"Anna Berg", "Alfa", "303-555-0100", 142518}}) {
    tools::AppendRecord(file, tools::EncodeUser(user));
  }
  return file;
}

// 1100 users much alike: every check lists them all, in a report of many
// buffers, and the file is more than one buffer of records.
std::string LargeUserFile() {
  std::string file(kUserRecordSize, '\x5A');
  for (int n = 0; n < 1100; ++n) {
    tools::AppendRecord(file, tools::EncodeUser({n % 4 == 0 ? "Sam Same" : "Sue Sane", "samesame",
                                                 "555-555-0100", 142518 + n % 3}));
  }
  return file;
}

TEST(FaultAtN, EveryCallFailingWithAnError) {
  CheckEveryFault(SmallUserFile(), Fault::kError);
  CheckEveryFault(LargeUserFile(), Fault::kError);
}

TEST(FaultAtN, EveryReadComingBackEmptyOrShort) {
  for (const Fault how : {Fault::kNothingRead, Fault::kShortRead}) {
    CheckEveryFault(SmallUserFile(), how);
    CheckEveryFault(LargeUserFile(), how);
  }
}

TEST(FaultAtN, EveryWriteStoringLessThanItWasGiven) {
  CheckEveryFault(SmallUserFile(), Fault::kShortWrite);
  CheckEveryFault(LargeUserFile(), Fault::kShortWrite);
}

}  // namespace
}  // namespace twinsift
