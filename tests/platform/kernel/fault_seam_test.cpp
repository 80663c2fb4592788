/*
 * Checks the fault switches of the kernel: a test arms the n-th file call or allocation to fail
 * with a chosen code, makes the calls, and looks at the code, the count and what is left on disk.
 * The fault state outlives a single call, so it is reset around each test. The last test sets the
 * same faults through environment variables, which take effect at a mount, and reads the trace of
 * the calls back from a file.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/kernel/doscalls.h"
#include "platform/kernel/fault_injection.h"
#include "platform/kernel/kernel_test_support.h"
#include "platform/kernel/machine.h"
#include "support/temp_machine.h"

namespace {

using namespace kerneltest;

// No other expectation here uses this value, so a call that returns it was stopped by the armed
// fault and not by an error of its own.
constexpr USHORT kArmed = 99;

// The reset comes after the mount, so that each test starts with a count of zero; the one in
// TearDown keeps a fault that was armed but not reached from striking a later test.
class FaultSeam : public ::testing::Test {
 protected:
  void SetUp() override {
    machine.File("C:\\F.TXT", "abc");
    machine.Mount();
    kernel::faults::Reset();
  }
  void TearDown() override { kernel::faults::Reset(); }
  kadetest::TempMachine machine;
};

TEST_F(FaultSeam, EveryFileServicePassesThroughIt) {
  Opened file = Open("C:\\F.TXT", kOpenExisting, OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE);
  Opened drive = Open("C:", kOpenExisting, OPEN_FLAGS_DASD | OPEN_SHARE_DENYNONE);
  ASSERT_EQ(file.rc, NO_ERROR);
  ASSERT_EQ(drive.rc, NO_ERROR);
  char buffer[8];
  USHORT count = 0;
  ULONG pointer = 0;
  FILESTATUS status{};
  BYTE parameters[DEVICE_PARAMS_SIZE];
  BYTE command = 0;
  // The order matters: the entries share one file handle, and DosClose must come last because even
  // a refused close ends it.
  const std::pair<const char*, std::function<USHORT()>> services[] = {
      {"DosOpen", [] { return Open("C:\\F.TXT", kOpenExisting, OPEN_SHARE_DENYNONE).rc; }},
      {"DosRead", [&] { return DosRead(file.handle, buffer, sizeof buffer, &count); }},
      {"DosWrite", [&] { return DosWrite(file.handle, "x", 1, &count); }},
      {"DosChgFilePtr", [&] { return DosChgFilePtr(file.handle, 0, FILE_BEGIN, &pointer); }},
      {"DosNewSize", [&] { return DosNewSize(file.handle, 1); }},
      {"DosQFileInfo", [&] { return DosQFileInfo(file.handle, FIL_STANDARD, &status, sizeof status); }},
      {"DosQPathInfo", [&] { return DosQPathInfo("C:\\F.TXT", FIL_STANDARD, &status, sizeof status, 0); }},
      {"DosDelete", [] { return DosDelete("C:\\F.TXT", 0); }},
      {"DosCopy", [] { return DosCopy("C:\\F.TXT", "C:\\G.TXT", 0, 0); }},
      {"DosSearchPath", [&] { return DosSearchPath(SEARCH_PATH, "C:\\", "F.TXT", buffer, sizeof buffer); }},
      {"DosDevIOCtl", [&] { return DosDevIOCtl(parameters, &command, DSK_GETDEVICEPARAMS, IOCTL_DISK, drive.handle); }},
      {"DosClose", [&] { return DosClose(file.handle); }},
  };
  for (const auto& [name, call] : services) {
    SCOPED_TRACE(name);
    // Starting the count again for each service makes its call number 1, the armed one; a count of
    // exactly 1 also shows that a service does not pass through the seam twice.
    kernel::faults::Reset();
    kernel::faults::FailCall(1, kArmed);
    EXPECT_EQ(call(), kArmed);
    EXPECT_EQ(kernel::faults::FileCallCount(), 1u);
  }
  // The refused calls had no effect, but a refused change ended the
  // handle's new content and a refused close ended the handle.
  EXPECT_EQ(machine.Read("C:\\F.TXT"), "abc");
  EXPECT_FALSE(machine.Exists("C:\\G.TXT"));
  EXPECT_EQ(DosClose(file.handle), ERROR_INVALID_HANDLE);
  // The refused DosDevIOCtl did not cost the drive its handle, so this close still succeeds.
  EXPECT_EQ(DosClose(drive.handle), NO_ERROR);
}

TEST_F(FaultSeam, CountsFileCallsAndFailsTheArmedOne) {
  FILESTATUS status{};
  auto query = [&] { return DosQPathInfo("C:\\F.TXT", FIL_STANDARD, &status, sizeof status, 0); };
  USHORT drive = 0;
  ULONG map = 0;
  SEL selector = 0;
  ASSERT_EQ(DosQCurDisk(&drive, &map), NO_ERROR);  // not a file service
  ASSERT_EQ(DosAllocSeg(16, &selector, SEG_NONSHARED), NO_ERROR);
  DosFreeSeg(selector);
  EXPECT_EQ(kernel::faults::FileCallCount(), 0u);

  kernel::faults::FailCall(2, ERROR_ACCESS_DENIED);
  EXPECT_EQ(query(), NO_ERROR);
  EXPECT_EQ(DosDelete("C:\\F.TXT", 0), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(machine.Exists("C:\\F.TXT"));
  EXPECT_EQ(query(), NO_ERROR);
  // The refused delete counts as well: query 1, delete 2, query 3. The fault struck once, so the
  // third call went through.
  EXPECT_EQ(kernel::faults::FileCallCount(), 3u);

  kernel::faults::FailCall(1, ERROR_ACCESS_DENIED);
  // Reset takes back the fault before a call meets it and sets the count back from 3, so the query
  // below succeeds as call 1.
  kernel::faults::Reset();
  EXPECT_EQ(query(), NO_ERROR);
  EXPECT_EQ(kernel::faults::FileCallCount(), 1u);
}

TEST_F(FaultSeam, RefusesTheArmedAllocation) {
  SEL first = 0;
  SEL second = 0;
  USHORT offset = 0;
  // DosAllocSeg is allocation 1 and the first DosSubAlloc is 2; DosSubSet between them does not
  // count, or it would be the one to fail.
  kernel::faults::FailAllocation(2);
  ASSERT_EQ(DosAllocSeg(0, &first, SEG_NONSHARED), NO_ERROR);
  ASSERT_EQ(DosSubSet(first, 1, 0), NO_ERROR);
  EXPECT_EQ(DosSubAlloc(first, &offset, 16), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(DosSubAlloc(first, &offset, 16), NO_ERROR);
  // Arming counts from here on: the very next allocation fails, although others were made before.
  kernel::faults::FailAllocation(1);
  EXPECT_EQ(DosAllocSeg(0, &second, SEG_NONSHARED), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(DosAllocSeg(0, &second, SEG_NONSHARED), NO_ERROR);
  EXPECT_EQ(DosFreeSeg(first), NO_ERROR);
  EXPECT_EQ(DosFreeSeg(second), NO_ERROR);
}

TEST_F(FaultSeam, SwitchesFromTheEnvironment) {
  std::filesystem::path trace = machine.root() / "trace.txt";
  ::setenv("KADE_FAULT_AT", "2:5", 1);
  ::setenv("KADE_FAULT_TRACE", trace.c_str(), 1);
  // The mount takes up the switches. They are unset before the assertion, which could leave the
  // test early and hand them to later ones, and they still act on the calls below.
  std::string error = kernel::MountMachine(machine.root());
  ::unsetenv("KADE_FAULT_AT");
  ::unsetenv("KADE_FAULT_TRACE");
  ASSERT_EQ(error, "");
  FILESTATUS status{};
  EXPECT_EQ(DosQPathInfo("C:\\F.TXT", FIL_STANDARD, &status, sizeof status, 0), NO_ERROR);
  // "2:5" means that call 2 fails with code 5. The file is still there, so the same delete as call
  // 3 succeeds.
  EXPECT_EQ(DosDelete("C:\\F.TXT", 0), 5);
  EXPECT_EQ(DosDelete("C:\\F.TXT", 0), NO_ERROR);
  std::ifstream in(trace);
  std::stringstream lines;
  lines << in.rdbuf();
  EXPECT_EQ(lines.str(), "1 DosQPathInfo C:\\F.TXT\n2 DosDelete C:\\F.TXT\n3 DosDelete C:\\F.TXT\n");

  // A word for a number, a missing code after the colon and a call number of zero each make the
  // mount fail with an error that names the variable.
  const std::pair<const char*, const char*> refused[] = {
      {"KADE_FAULT_AT", "two"}, {"KADE_FAULT_AT", "2:"}, {"KADE_CRASH_AT", "0"}};
  for (const auto& [name, value] : refused) {
    SCOPED_TRACE(value);
    ::setenv(name, value, 1);
    error = kernel::MountMachine(machine.root());
    ::unsetenv(name);
    EXPECT_NE(error.find(name), std::string::npos) << error;
  }
  machine.Mount();  // no switches: no trace either
  // Call 3 above deleted the file, so this is the plain answer and not a fault; the trace must
  // stay as it was.
  EXPECT_EQ(DosQPathInfo("C:\\F.TXT", FIL_STANDARD, &status, sizeof status, 0), ERROR_FILE_NOT_FOUND);
  std::ifstream again(trace);
  std::stringstream after;
  after << again.rdbuf();
  EXPECT_EQ(after.str(), lines.str());
}

}  // namespace
