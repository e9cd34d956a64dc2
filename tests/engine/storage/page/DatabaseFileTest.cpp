/*
 * Runs TZDBDatabaseFile against real files in a temporary folder and pins down its results, error
 * numbers and message texts. A test usually builds the file's content with the fixture's MakeFile,
 * which leaves it closed, and then opens one or more handles on the same path. Reads and writes
 * take an error number from the caller, and that number comes back as the native error when the
 * operation fails. Lost handles, failing writes and the clock are simulated, so the retry paths
 * run without a broken disk or real waiting. Armed write faults are shared by the whole process
 * and have to be cleared between tests.
 */
#include "engine/storage/page/ZDBDatabaseFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/foundation/ZDBException.h"
#include "platform/os/File.h"
#include "platform/rtl/Clock.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

using zdb::test::NativeErrorOf;

// Gives each test its own folder. A folder that cannot be removed afterwards fails the test.
class DatabaseFileTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Faults are armed through static calls and outlive the test object. One left over from a test
    // that stopped early would hit the writes of the next test.
    os::TFileFaults::Reset();
    ASSERT_TRUE(folder_.Remove());
  }

  // A file of the given bytes, closed again.
  void MakeFile(const std::string& bytes) {
    TZDBDatabaseFile f;
    f.CreateFile(path_);
    // Empty content skips the write, so the file exists with size 0. The 1 is just the error
    // number a failing write would raise.
    if (!bytes.empty()) f.WriteBuffer(bytes.data(), 1, 0, static_cast<int32_t>(bytes.size()));
    // A created file is held exclusively; without this close the opens in the tests would fail
    // with 30364.
    f.CloseFile();
  }

  // Must stay declared before dir_ and path_: members are initialised in declaration order and
  // both are derived from it.
  test::TempFolder folder_{"tallyo-dbfile"};
  std::string dir_ = folder_.Path();
  std::string path_ = folder_.File("data.dbo");
};

TEST_F(DatabaseFileTest, OperationsCheckWhetherTheFileIsOpen) {
  TZDBDatabaseFile f;
  char buf[4];
  int64_t offset;
  // The string is the name the message carries, which is not always the method called:
  // ReadBufferChecked reports ReadBuffer, and FindHeaderOffset reports GetPosition.
  const std::vector<std::pair<const char*, std::function<void()>>> closedOps = {
      {"Seek", [&] { f.Seek(0); }},
      {"SetPosition", [&] { f.SetPosition(0); }},
      {"GetPosition", [&] { f.GetPosition(); }},
      {"SetSize", [&] { f.SetSize(0); }},
      {"GetSize", [&] { f.GetSize(); }},
      {"CloseFile", [&] { f.CloseFile(); }},
      {"ReadBuffer", [&] { f.ReadBuffer(buf, 0, 4); }},
      {"ReadBuffer", [&] { f.ReadBufferChecked(buf, 1, 0, 4); }},
      {"WriteBuffer", [&] { f.WriteBuffer(buf, 1, 0, 4); }},
      {"FlushFileBuffers", [&] { f.FlushFileBuffers(); }},
      {"LockByte", [&] { f.LockByte(0, 1); }},
      {"UnlockByte", [&] { f.UnlockByte(0, 1); }},
      {"IsByteLocked", [&] { f.IsByteLocked(0); }},
      {"IsRegionLocked", [&] { f.IsRegionLocked(0, 1); }},
      {"GetPosition", [&] { f.FindHeaderOffset(offset); }},
  };
  for (const auto& [name, op] : closedOps) {
    std::string message;
    EXPECT_EQ(NativeErrorOf(op, &message), 30376) << name;
    std::string expected = std::string("Cannot perform this operation (") + name +
                           ") on a closed file - Native error: 30376";
    EXPECT_EQ(message, expected);
  }

  std::string message;
  EXPECT_EQ(NativeErrorOf([&] { f.CreateFile(""); }, &message), 30374);
  EXPECT_EQ(message, "Cannot create file with blank FileName - Native error: 30374");
  f.CreateFile(path_);
  EXPECT_EQ(NativeErrorOf([&] { f.CreateFile(path_); }, &message), 30377);
  EXPECT_EQ(message,
            "Cannot perform this operation (CreateFile) on a opened file - Native error: 30377");
  EXPECT_EQ(NativeErrorOf(
                [&] { f.OpenFile(path_, os::TFileAccess::ReadWrite, os::TFileShare::ReadWrite); }),
            30377);
  // Also shows that the refused calls left the file open: closing a closed file would raise 30376.
  f.CloseFile();

  // The file exists and is closed here, so the mode is the one thing left to refuse.
  EXPECT_EQ(NativeErrorOf([&] { f.OpenFile(path_, os::TFileAccess::Write, os::TFileShare::None); },
                          &message),
            30366);
  EXPECT_EQ(message, "Unknown Access mode: '2' - Native error: 30366");
  EXPECT_EQ(NativeErrorOf([&] { f.OpenFile(path_, os::TFileAccess::Read, os::TFileShare::Write); },
                          &message),
            30367);
  EXPECT_EQ(message, "Unknown Share mode: '2' - Native error: 30367");
  EXPECT_EQ(NativeErrorOf(
                [&] {
                  f.OpenFile(dir_ + "/none.dbo", os::TFileAccess::ReadWrite,
                             os::TFileShare::ReadWrite);
                },
                &message),
            30364);
  EXPECT_EQ(message, "Cannot open file:'" + dir_ +
                         "/none.dbo' Error code: 2. ErrorMessage: No such file or directory - "
                         "Native error: 30364");
  EXPECT_FALSE(f.IsOpen());
}

TEST_F(DatabaseFileTest, ReadsWritesAndSizesAtAbsoluteOffsets) {
  TZDBDatabaseFile f;
  f.CreateFile(path_);
  f.WriteBuffer("HEADER", 20001, 0, 6);
  f.WriteBuffer("PAGE", 20002, 4096, 4);  // beyond the end: the gap reads as zeros
  EXPECT_EQ(f.GetSize(), 4100);
  EXPECT_EQ(f.GetPosition(), 4100);

  char buf[8] = {};
  // Bytes 4094 to 4099: the last two of the gap, then the four of PAGE.
  f.ReadBufferChecked(buf, 20003, 4094, 6);
  EXPECT_EQ(std::string(buf, 6), std::string("\0\0PAGE", 6));
  // Reads that reach the end succeed with what is there.
  std::memset(buf, 'x', sizeof buf);
  // The file ends at 4100, so two of the eight bytes exist. The other six keep their 'x', which
  // shows that the buffer is not padded.
  EXPECT_TRUE(f.ReadBuffer(buf, 4098, 8));
  EXPECT_EQ(std::string(buf, 8), "GExxxxxx");
  // Even the checked read accepts a position wholly past the end; it raises nothing for bytes that
  // are not there.
  f.ReadBufferChecked(buf, 20004, 10000, 8);

  f.SetSize(3);
  EXPECT_EQ(f.GetSize(), 3);
  // SetSize also moves the position, here to the new end.
  EXPECT_EQ(f.GetPosition(), 3);
  f.SetSize(10);
  EXPECT_EQ(f.GetSize(), 10);
  f.FlushFileBuffers();

  f.SetPosition(7);
  EXPECT_EQ(f.GetPosition(), 7);
  std::string message;
  // SeekChecked raises the caller's number, whereas SetPosition below has its own, 30372. The
  // position of 7 in the message is the one set before the refused seek.
  EXPECT_EQ(NativeErrorOf([&] { f.SeekChecked(20005, -1); }, &message), 20005);
  EXPECT_EQ(message, "Cannot Set File Position to -1. FileName='" + path_ +
                         "'. FilePosition = 7, FileSize = 10 - Native error: 20005");
  EXPECT_EQ(NativeErrorOf([&] { f.SetPosition(-1); }), 30372);
  f.CloseFile();
}

TEST_F(DatabaseFileTest, CreateReplacesAReadOnlyFileButNotOneInUse) {
  MakeFile("old content");
  // Without write permission, an ordinary open for writing would normally be refused; CreateFile
  // has to get past that.
  ASSERT_EQ(chmod(path_.c_str(), 0444), 0);
  TZDBDatabaseFile f;
  f.CreateFile(path_);
  EXPECT_EQ(f.GetSize(), 0);
  f.WriteBuffer("new", 1, 0, 3);

  TZDBDatabaseFile other;
  std::string message;
  EXPECT_EQ(NativeErrorOf([&] { other.CreateFile(path_); }, &message), 30361);
  // Compared up to the error code, leaving out the system's own code and text.
  EXPECT_EQ(message.substr(0, message.find(" Error code")), "Cannot create file: '" + path_ + "'");
  EXPECT_EQ(NativeErrorOf(
                [&] { other.OpenFile(path_, os::TFileAccess::Read, os::TFileShare::ReadWrite); }),
            30364);  // exclusive
  // The refused create must not have emptied the file on its way to failing.
  EXPECT_EQ(f.GetSize(), 3);
  f.CloseFile();

  // Shared opens coexist; a shared reader keeps writers out.
  TZDBDatabaseFile a, b, c;
  a.OpenFile(path_, os::TFileAccess::ReadWrite, os::TFileShare::ReadWrite);
  b.OpenFile(path_, os::TFileAccess::ReadWrite, os::TFileShare::ReadWrite);
  b.CloseFile();
  a.CloseFile();
  a.OpenFile(path_, os::TFileAccess::Read, os::TFileShare::Read);
  EXPECT_EQ(NativeErrorOf(
                [&] { c.OpenFile(path_, os::TFileAccess::ReadWrite, os::TFileShare::ReadWrite); }),
            30364);
  c.OpenFile(path_, os::TFileAccess::Read, os::TFileShare::Read);
}

TEST_F(DatabaseFileTest, ByteLocksExcludeOtherHandlesAndProbesKeepThem) {
  MakeFile("");
  // Both handles live in one process, so a lock has to belong to its handle. Classic POSIX record
  // locks belong to the process and would let b take a's byte.
  TZDBDatabaseFile a, b;
  a.OpenFile(path_, os::TFileAccess::ReadWrite, os::TFileShare::ReadWrite);
  b.OpenFile(path_, os::TFileAccess::ReadWrite, os::TFileShare::ReadWrite);
  EXPECT_TRUE(a.LockByte(100, 1));
  EXPECT_FALSE(b.LockByte(100, 1));
  EXPECT_FALSE(b.LockingFailed());   // a refusal never switches locking off
  EXPECT_TRUE(a.IsByteLocked(100));  // the holder sees its own lock
  EXPECT_TRUE(b.IsByteLocked(100));
  EXPECT_FALSE(b.LockByte(100, 1));  // neither probe released it
  // Bytes 95 to 104 include the locked byte 100; the next probe starts at 101, just past it.
  EXPECT_TRUE(b.IsRegionLocked(95, 10));
  EXPECT_FALSE(b.IsRegionLocked(101, 10));
  EXPECT_FALSE(a.LockByte(99, 2));     // a range overlapping a held one
  EXPECT_FALSE(a.UnlockByte(101, 1));  // not held
  EXPECT_FALSE(b.UnlockByte(100, 1));  // held by the other handle
  EXPECT_FALSE(a.LockingFailed());
  EXPECT_FALSE(b.LockingFailed());
  EXPECT_TRUE(a.UnlockByte(100, 1));
  EXPECT_TRUE(b.LockByte(100, 1));
}

TEST_F(DatabaseFileTest, ALostHandleIsReopenedAndTheOperationRetried) {
  MakeFile("0123456789");
  rtl::TManualClock clock;
  // Sleeps are recorded by the manual clock instead of being waited for, so the failing case below
  // costs no real seconds.
  rtl::TScopedClock scoped(clock);
  TZDBDatabaseFile f;
  f.OpenFile(path_, os::TFileAccess::ReadWrite, os::TFileShare::ReadWrite);
  f.LoseHandleForTest();
  char buf[4];
  f.ReadBufferChecked(buf, 20010, 3, 4);
  EXPECT_EQ(std::string(buf, 4), "3456");
  f.LoseHandleForTest();
  f.WriteBuffer("ab", 20011, 0, 2);
  f.LoseHandleForTest();
  EXPECT_EQ(f.GetSize(), 10);
  EXPECT_TRUE(clock.Sleeps().empty());  // each reopen succeeded at once

  // A handle that cannot be reopened: three attempts, two sleeps, then the
  // caller's error.
  f.LoseHandleForTest();
  // The reopen goes by path, so removing the name makes it fail each time. This has to follow the
  // loss of the handle, or the open handle would still reach the file.
  ASSERT_EQ(unlink(path_.c_str()), 0);
  std::string message;
  EXPECT_EQ(NativeErrorOf([&] { f.ReadBufferChecked(buf, 20012, 0, 4); }, &message), 20012);
  EXPECT_NE(message.find("Cannot Read from file: '" + path_ + "' Position = 0, Count = 4"),
            std::string::npos)
      << message;
  EXPECT_GE(clock.Sleeps().size(), 2u);
  for (uint32_t ms : clock.Sleeps()) EXPECT_EQ(ms, 1000u);
}

TEST_F(DatabaseFileTest, LockingSwitchesOffOnlyForALostConnection) {
  MakeFile("");
  TZDBDatabaseFile a, b;
  a.OpenFile(path_, os::TFileAccess::ReadWrite, os::TFileShare::ReadWrite);
  b.OpenFile(path_, os::TFileAccess::ReadWrite, os::TFileShare::ReadWrite);
  // b keeps byte 5 throughout, so a working lock call from a would be refused. That a is granted
  // it below proves that locking is off.
  ASSERT_TRUE(b.LockByte(5, 1));
  ASSERT_TRUE(a.LockByte(6, 1));
  a.LoseHandleForTest();
  // A lock call on the dead handle fails with a lost-handle error: from then
  // on every lock is granted and every probe finds nothing locked.
  EXPECT_TRUE(a.LockByte(5, 1));
  EXPECT_TRUE(a.LockingFailed());
  EXPECT_FALSE(a.IsByteLocked(5));
  // Never locked, yet the unlock succeeds; with locking on, such a call returns false.
  EXPECT_TRUE(a.UnlockByte(12345, 1));
}

TEST_F(DatabaseFileTest, WritesThatStopEarlyAreRetriedThenRaiseTheCallersCode) {
  MakeFile(std::string(100, 'a'));
  TZDBDatabaseFile f;
  f.OpenFile(path_, os::TFileAccess::ReadWrite, os::TFileShare::None);
  const std::string block(50, 'b');

  os::TFileFaults::ShortenWrite(1, 10);  // healed by the one retry
  f.WriteBuffer(block.data(), 20020, 100, 50);
  EXPECT_EQ(f.GetSize(), 150);

  os::TFileFaults::ShortenWrite(1, 10);
  // The write and its one retry both stop after 10 bytes. The expected position is 160 and not 170
  // because the retry starts again at 150 instead of continuing behind the first part.
  os::TFileFaults::ShortenWrite(2, 10);
  std::string message;
  EXPECT_EQ(NativeErrorOf([&] { f.WriteBuffer(block.data(), 20021, 150, 50); }, &message), 20021);
  EXPECT_EQ(message, "Cannot Write to file: '" + path_ +
                         "' Position = 150, Count = 50, FilePosition = 160, FileSize = 160, "
                         "ErrorCode:28. ErrorMessage: No space left on device - Native error: "
                         "20021");
  os::TFileFaults::FailWrite(1, EIO);
  // Both attempts need a fault, since a single failure would be healed by the retry.
  os::TFileFaults::FailWrite(2, EIO);
  EXPECT_EQ(NativeErrorOf([&] { f.WriteBuffer(block.data(), 20022, 0, 50); }), 20022);
  f.CloseFile();
}

std::string Header() {
  std::string h = "ZDBSTOREDATAFILE";
  // The length is given because the zero byte would otherwise end the literal. The size counts its
  // own 2 bytes and the 74 after them but not the 16 of the signature, so the whole header takes
  // 92 bytes.
  h += std::string("\x4c\x00", 2);  // Int16 76
  h += std::string(74, 'h');
  return h;
}

TEST_F(DatabaseFileTest, HeaderIsFoundAtAnyOffset) {
  // A full signature followed by size 75 instead of 76, which the search must pass over and go on.
  const std::string fake = std::string("ZDBSTOREDATAFILE") + std::string("\x4b\x00", 2);
  // The boundary cases aim at byte 10000. A signature at 9990 is split by it; one at 9983 ends at
  // 9998, so its size field takes bytes 9999 and 10000; one at 9984 ends at 9999. In the case with
  // the false signature the offset is 50 + 18 + 5000 = 5068.
  struct Case {
    std::string content;
    bool found;
    int64_t offset;
    const char* why;
  } cases[] = {
      {Header() + std::string(500, 'x'), true, 0, "at the start"},
      {std::string(123456, 'f') + Header(), true, 123456, "behind foreign bytes"},
      {std::string(37, 'f') + Header(), true, 37, "at an odd offset"},
      {std::string(50, 'f') + fake + std::string(5000, 'f') + Header(), true, 5068,
       "a signature with the wrong size is skipped"},
      {std::string(9990, 'f') + Header(), true, 9990, "signature across a window boundary"},
      {std::string(9983, 'f') + Header(), true, 9983, "size field across a window boundary"},
      {std::string(9984, 'f') + Header(), true, 9984, "signature ends at a window boundary"},
      {std::string(25000, 'f') + Header() + Header(), true, 25000, "the lowest offset wins"},
      {std::string(30000, 'f'), false, 0, "no signature"},
      {std::string(20000, 'f') + "ZDBSTOREDATAFILE", false, 0, "signature without a size"},
      {std::string(20000, 'f') + "ZDBSTOREDATA", false, 0, "signature cut by the end"},
      {"", false, 0, "empty file"},
  };
  for (const Case& c : cases) {
    MakeFile(c.content);
    TZDBDatabaseFile f;
    f.OpenFile(path_, os::TFileAccess::Read, os::TFileShare::Read);
    // An arbitrary position, past the end of the shorter files, that the search has to restore
    // whether or not it finds a header.
    f.SetPosition(777);
    int64_t offset = -1;
    EXPECT_EQ(f.FindHeaderOffset(offset), c.found) << c.why;
    if (c.found) {
      EXPECT_EQ(offset, c.offset) << c.why;
    }
    EXPECT_EQ(f.GetPosition(), 777) << c.why;
  }
}

TEST_F(DatabaseFileTest, OpenIfClosedNestsOpens) {
  MakeFile("x");
  TZDBDatabaseFile f;
  f.OpenFile(path_, os::TFileAccess::Read, os::TFileShare::ReadWrite);
  f.CloseFile();
  // Takes no arguments: it reopens with what the earlier OpenFile was given. The second call just
  // adds to the count, so two CloseIfUnused calls are needed before the file really closes.
  f.OpenIfClosed();
  f.OpenIfClosed();
  EXPECT_TRUE(f.IsOpen());
  f.CloseIfUnused();
  EXPECT_TRUE(f.IsOpen());
  f.CloseIfUnused();
  EXPECT_FALSE(f.IsOpen());
  f.CloseIfUnused();  // nothing left to close
  // The surplus call neither raises, as CloseFile would, nor takes the count below zero, which
  // would upset the next nested open.
  EXPECT_EQ(f.OpenCount(), 0);
}

}  // namespace
}  // namespace zdb
