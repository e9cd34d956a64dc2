/*
 * Tests the memory, file and temporary streams together with the checked helpers that turn short
 * transfers into errors. Plain Read and Write answer the number of bytes moved; the checked
 * routines compare that number with the request and raise the code their caller passed. Failing
 * disks are simulated through os::TFileFaults, whose settings lie outside the streams and must be
 * reset before normal writes are expected again. Tests that look into the temporary folder use a
 * fixture that redirects TMPDIR and restores it afterwards.
 */
#include "engine/foundation/ZDBStream.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBMemory.h"
#include "platform/os/File.h"
#include "tests/engine/foundation/ErrorCode.h"
#include "tests/platform/os/TempFolder.h"

namespace zdb {
namespace {

using zdb::testing::ErrorCodeOf;

// Names starting with a dot are skipped, which leaves out "." and ".." but hidden files too. A
// folder that cannot be opened counts as 0.
int EntriesIn(const std::string& dir) {
  int n = 0;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

// i * 31 alone repeats every 256 bytes; adding i / 251 shifts later rounds, so misplaced blocks
// show up. For example, byte 0 is 0 while byte 256 is 7936 + 1, which is 1 after the cut to a
// char.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 31 + i / 251);
  return s;
}

// Reads from the start and leaves the position at the end, so a test that goes on using the stream
// has to set its position again.
std::string Contents(rtl::TStream& s) {
  std::string out(static_cast<size_t>(s.Size()), '\0');
  s.SetPosition(0);
  EXPECT_EQ(s.Read(out.data(), static_cast<int32_t>(out.size())), static_cast<int32_t>(out.size()));
  return out;
}

// Points the temporary folder at a fresh, empty folder for one test.
class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = getenv("TMPDIR");
    oldTmp_ = old ? old : "";
    // Kept apart from the value, so that TearDown can tell a variable that was unset from one that
    // was empty.
    hadTmp_ = old != nullptr;
    setenv("TMPDIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    // Faults are set through static calls, so one left over from a test that stopped early would
    // otherwise strike in the next test.
    os::TFileFaults::Reset();
    if (hadTmp_) {
      setenv("TMPDIR", oldTmp_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    ASSERT_TRUE(folder_.Remove());
  }
  os::test::TempFolder folder_{"tallyo-stream"};
  // Has to stay declared after folder_: members are initialised in declaration order, and this one
  // reads the folder's path.
  std::string dir_ = folder_.Path(), oldTmp_;
  bool hadTmp_ = false;
};

TEST(TZDBMemoryStream, GrowsByDoublingAndKeepsItsPositionRules) {
  const int64_t usedBefore = ZDBMemoryManager->Used();
  {
    TZDBMemoryStream s(nullptr, 100);
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Capacity(), 100);
    std::string data = Pattern(101);
    EXPECT_EQ(s.Write(data.data(), 101), 101);
    // The new capacity is twice the size needed, 2 * 101 = 202, not twice the old capacity of 100.
    EXPECT_EQ(s.Capacity(), 202);
    const uint8_t* block = s.Memory();
    s.SetSize(150);  // within the capacity: no new block
    EXPECT_EQ(s.Memory(), block);
    EXPECT_EQ(s.Position(), 101);
    s.SetSize(50);  // the position follows a cut
    EXPECT_EQ(s.Position(), 50);

    char buf[8];
    s.SetPosition(50);
    EXPECT_EQ(s.Read(buf, 8), 0);  // at the end
    s.SetPosition(70);
    EXPECT_EQ(s.Read(buf, 8), 0);  // past the end; Seek does not clip
    EXPECT_EQ(s.Position(), 70);
    s.SetPosition(0);
    EXPECT_EQ(s.Read(buf, 0), 0);
    s.SetPosition(-5);
    EXPECT_EQ(s.Read(buf, 8), 0);  // before the start moves nothing
    // A position before the start would put the data in front of the block, so the write is
    // refused with 0 and the size stays 50.
    EXPECT_EQ(s.Write(buf, 8), 0);
    EXPECT_EQ(s.Size(), 50);

    s.SetSize(0);
    EXPECT_EQ(s.Memory(), nullptr);
    EXPECT_EQ(s.Capacity(), 0);
    // Writing past the end leaves a gap: 10 bytes of gap plus 5 of data make 15. The comparison
    // below starts at byte 10, so it does not check what the gap holds.
    s.SetPosition(10);
    EXPECT_EQ(s.Write(data.data(), 5), 5);  // a fresh block of exactly 15 bytes
    EXPECT_EQ(s.Size(), 15);
    EXPECT_EQ(s.Capacity(), 15);
    EXPECT_EQ(Contents(s).substr(10), data.substr(0, 5));

    void* block2 = ZDBMemoryManager->GetMem(33);
    TZDBMemoryStream owner(block2);  // takes the block over
    // No size was passed, so the 33 comes from the block itself. That requires a block from the
    // engine's own memory manager.
    EXPECT_EQ(owner.Size(), 33);
    EXPECT_EQ(owner.Memory(), block2);
  }
  EXPECT_EQ(ZDBMemoryManager->Used(), usedBefore);
}

TEST(TZDBMemoryStream, SizesBeyondOneBlockRaiseAndChangeNothing) {
  TZDBMemoryStream s;
  s.Write("abc", 3);
  // Ten bytes at the first position end beyond the largest block; at INT64_MAX - 2 the end does
  // not even fit in an int64_t. Both must fail before the size or the content changes.
  for (int64_t at : {TZDBMemoryManager::kMaxBlockSize, INT64_MAX - 2}) {
    s.SetPosition(at);
    int32_t code = ErrorCodeOf([&] { s.Write("0123456789", 10); });
    EXPECT_TRUE(code == 30014 || code == 30015) << at << ": " << code;
    EXPECT_EQ(s.Size(), 3);
    EXPECT_EQ(Contents(s), "abc");
  }
}

TEST(TZDBStream, BlockCopiesReportProgressAndRestorePositions) {
  std::string data = Pattern(100);
  TZDBMemoryStream source;
  source.Write(data.data(), 100);
  source.SetPosition(42);

  TZDBMemoryStream dest;
  dest.Write("head", 4);
  std::vector<double> progress;
  source.SetBlockSize(7);
  source.SetOnProgress([&](TZDBStream&, double p) { progress.push_back(p); });
  source.SaveToStream(dest);
  // The copy starts at the source's first byte although its position was 42, and lands at the
  // position of the destination, behind "head".
  EXPECT_EQ(Contents(dest), "head" + data);
  EXPECT_EQ(source.Position(), 42);
  // 100 bytes in blocks of 7 take 15 steps, the last one of 2 bytes, so there must be reports
  // between the first and the last.
  ASSERT_GE(progress.size(), 3u);
  EXPECT_EQ(progress.front(), 0);
  EXPECT_EQ(progress.back(), 100);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

  TZDBMemoryStream range;
  range.SetBlockSize(9);
  range.Write("old content", 11);
  range.SetPosition(3);
  source.SetPosition(5);
  range.LoadFromStreamRange(source, 10, 50);
  // The loaded range replaces the whole old content, wherever the position of the receiving stream
  // stood.
  EXPECT_EQ(Contents(range), data.substr(10, 50));
  range.SetPosition(3);
  EXPECT_EQ(source.Position(), 5);

  progress.clear();
  range.SetOnProgress([&](TZDBStream&, double p) { progress.push_back(p); });
  range.LoadFromStreamRange(source, 10, 0);
  EXPECT_EQ(range.Size(), 0);
  // An empty range still reports a start and an end, so a progress display reaches 100 without any
  // block being copied.
  EXPECT_EQ(progress, (std::vector<double>{0, 100}));

  std::string message;
  // The range would end at 110 in a stream of 100. With blocks of 9, the first covers 90 to 98;
  // the second starts at 99 and gets a single byte, which is what the message reports.
  EXPECT_EQ(ErrorCodeOf([&] { range.LoadFromStreamRange(source, 90, 20); }, &message), 10148);
  EXPECT_EQ(message,
            "Cannot read from stream. Position = 99, Stream size = 100, Block size = 9, "
            "Bytes Read = 1 - Native error: 10148");
  // A block size of 0 could not advance a copy. Saving and loading each refuse it with a code of
  // their own, judged by the stream whose method is called.
  range.SetBlockSize(0);
  EXPECT_EQ(ErrorCodeOf([&] { range.SaveToStream(dest); }), 10418);
  EXPECT_EQ(ErrorCodeOf([&] { range.LoadFromStream(source); }), 10419);
}

TEST(CheckedStreamRoutines, ShortTransfersRaiseTheCallersCode) {
  TZDBMemoryStream s;
  s.Write("0123456789", 10);
  char buf[16];
  s.SetPosition(4);
  // 4 + 6 = 10 ends exactly at the end of the stream, so this read is complete and does not raise.
  ReadStreamChecked(buf, 6, s, 20001);
  std::string message;
  s.SetPosition(8);
  EXPECT_EQ(ErrorCodeOf([&] { ReadStreamChecked(buf, 4, s, 20002); }, &message), 20002);
  EXPECT_EQ(message,
            "Cannot read from stream. Position = 8, Stream size = 10, Block size = 4, "
            "Bytes Read = 2 - Native error: 20002");

  SeekStreamChecked(s, 20003, 3);
  EXPECT_EQ(s.Position(), 3);
  TZDBFileStream file(TZDBFileStream::Temporary{});
  file.Write("abc", 3);
  EXPECT_EQ(ErrorCodeOf([&] { SeekStreamChecked(file, 20004, -1); }, &message), 20004);
  EXPECT_EQ(message,
            "Cannot set stream position to -1. Position = 3, Size = 3 - Native error: 20004");

  // A write that stops early (a full disk) is an error, never a success.
  os::TFileFaults::ShortenWrite(1, 5);
  file.SetPosition(0);
  EXPECT_EQ(ErrorCodeOf([&] { WriteStreamChecked("0123456789", 10, file, 20005); }, &message),
            20005);
  // The file held 3 bytes and 5 of the 10 arrived, so its size is now 5. Position is where the
  // write began, not where it stopped.
  EXPECT_EQ(message,
            "Cannot write to stream. Position = 0, Stream size = 5, Block size = 10, "
            "Bytes Write = 5 - Native error: 20005");
  os::TFileFaults::Reset();
  file.SetPosition(0);
  WriteStreamChecked("0123456789", 10, file, 20006);
  EXPECT_EQ(Contents(file), "0123456789");
}

TEST(StoredElementRoutines, NumbersAreLittleEndianAndShortReadsRaiseTheCallersCode) {
  TZDBMemoryStream s;
  WriteU8(s, 0xA5, 1);
  WriteI32(s, -2, 2);
  WriteI32(s, 0x01020304, 3);
  WriteI64(s, INT64_MIN + 0x0102, 4);
  // The length is given because the literal contains zero bytes, at which a plain conversion would
  // stop: 1 + 4 + 4 + 8 = 17.
  EXPECT_EQ(Contents(s), std::string("\xA5"
                                     "\xFE\xFF\xFF\xFF"
                                     "\x04\x03\x02\x01"
                                     "\x02\x01\0\0\0\0\0\x80",
                                     17));
  s.SetPosition(0);
  EXPECT_EQ(ReadU8(s, 5), 0xA5);
  EXPECT_EQ(ReadI32(s, 6), -2);
  EXPECT_EQ(ReadI32(s, 7), 0x01020304);
  EXPECT_EQ(ReadI64(s, 8), INT64_MIN + 0x0102);

  // Each element missing a byte raises its own code; an empty stream too.
  struct Case {
    int32_t bytes;
    std::function<void(rtl::TStream&)> read;
    int32_t code;
  };
  const Case cases[] = {
      {0, [](rtl::TStream& t) { ReadU8(t, 10183); }, 10183},
      {3, [](rtl::TStream& t) { ReadI32(t, 10185); }, 10185},
      {7, [](rtl::TStream& t) { ReadI64(t, 30407); }, 30407},
  };
  for (const Case& c : cases) {
    TZDBMemoryStream shortStream;
    shortStream.Write("\x01\x02\x03\x04\x05\x06\x07", c.bytes);
    shortStream.SetPosition(0);
    EXPECT_EQ(ErrorCodeOf([&] { c.read(shortStream); }), c.code);
  }
  // A write that stops early raises as well.
  TZDBFileStream file(TZDBFileStream::Temporary{});
  os::TFileFaults::ShortenWrite(1, 2);
  EXPECT_EQ(ErrorCodeOf([&] { WriteI32(file, 7, 10181); }), 10181);
  os::TFileFaults::Reset();
}

TEST_F(TempFolderTest, TemporaryStreamMovesToANamelessFileAfterTheThreshold) {
  const std::string data = Pattern(TZDBTemporaryStream::kThreshold + 1000);
  {
    TZDBTemporaryStream s;
    ASSERT_EQ(s.Write(data.data(), TZDBTemporaryStream::kThreshold),
              TZDBTemporaryStream::kThreshold);
    EXPECT_TRUE(s.InMemory());  // exactly the threshold stays in memory
    // The next write replaces one byte and would leave the size at the threshold, yet it still
    // triggers the move.
    s.SetPosition(1000);
    // Any write that could pass the threshold moves the content out, and
    // the position with it.
    ASSERT_EQ(s.Write(data.data() + 1000, 1), 1);
    EXPECT_FALSE(s.InMemory());
    EXPECT_EQ(s.Position(), 1001);
    EXPECT_NE(s.FileName().find(dir_ + "/ZDB"), std::string::npos);
    EXPECT_EQ(EntriesIn(dir_), 0);  // the file has no name in the folder
    s.SetPosition(TZDBTemporaryStream::kThreshold);
    ASSERT_EQ(s.Write(data.data() + TZDBTemporaryStream::kThreshold, 1000), 1000);
    EXPECT_EQ(s.Size(), static_cast<int64_t>(data.size()));
    // Compared inside EXPECT_TRUE, so a mismatch does not print two very long strings.
    EXPECT_TRUE(Contents(s) == data);
  }
  EXPECT_EQ(EntriesIn(dir_), 0);

  // With true passed, the content stays in memory even beyond the threshold.
  TZDBTemporaryStream memoryOnly(true);
  ASSERT_EQ(memoryOnly.Write(data.data(), static_cast<int32_t>(data.size())),
            static_cast<int32_t>(data.size()));
  EXPECT_TRUE(memoryOnly.InMemory());
}

TEST_F(TempFolderTest, AFailedMoveKeepsEverythingInMemory) {
  const std::string data = Pattern(TZDBTemporaryStream::kThreshold);
  TZDBTemporaryStream s;
  s.Write(data.data(), static_cast<int32_t>(data.size()));

  // The stream was built while TMPDIR was still good, so this failure shows that the folder is
  // looked up when the content moves. Creating the file fails here; further down it succeeds and
  // the copying fails, which has a different code.
  setenv("TMPDIR", (dir_ + "/missing").c_str(), 1);
  EXPECT_EQ(ErrorCodeOf([&] { s.Write("x", 1); }), 10104);
  EXPECT_TRUE(s.InMemory());

  setenv("TMPDIR", dir_.c_str(), 1);
  os::TFileFaults::FailWrite(1, ENOSPC);  // the copy into the file fails
  EXPECT_EQ(ErrorCodeOf([&] { s.Write("x", 1); }), 10149);
  EXPECT_TRUE(s.InMemory());
  // Neither failed "x" was added: the content is still exactly what was written before the first
  // attempt.
  EXPECT_TRUE(Contents(s) == data);
}

TEST_F(TempFolderTest, FileStreamOpensWithTheModesAsked) {
  const std::string path = dir_ + "/blob.tmp";
  {
    TZDBFileStream created(path, false, TZDBFileStream::fmCreate);
    created.Write("0123456789", 10);
    std::string message;
    EXPECT_EQ(ErrorCodeOf(
                  [&] {
                    TZDBFileStream(path, false,
                                   TZDBFileStream::fmOpenRead | TZDBFileStream::fmShareDenyNone);
                  },
                  &message),
              10105);  // the creator holds the file exclusively
    EXPECT_EQ(message,
              "Cannot open file. FileName = " + path + ", Mode = 64 - Native error: 10105");
    created.SetPosition(8);
    created.SetSize(5);  // a cut pulls the position back
    EXPECT_EQ(created.Position(), 5);
    created.SetPosition(2);
    created.SetSize(7);  // growth keeps it
    EXPECT_EQ(created.Position(), 2);
  }
  TZDBFileStream reader(path, false, TZDBFileStream::fmOpenRead | TZDBFileStream::fmShareDenyWrite);
  // The cut to 5 kept "01234", and the growth to 7 filled the new bytes with zeros.
  EXPECT_EQ(Contents(reader), std::string("01234\0\0", 7));
  // Write itself does not raise here; it answers 0, and a caller has to check the count or use the
  // checked routine.
  EXPECT_EQ(reader.Write("x", 1), 0);  // opened for reading only
  {
    // Only a file the stream creates goes away with it; an existing one
    // stays, whatever deleteOnClose says.
    TZDBFileStream opened(path, true, TZDBFileStream::fmOpenRead | TZDBFileStream::fmShareDenyNone);
    EXPECT_EQ(Contents(opened), std::string("01234\0\0", 7));
  }
  EXPECT_TRUE(os::FileExists(path));
  // Opening does not create a missing file; it raises 10105, whereas a failed creation, as at the
  // end of this test, raises 10104.
  EXPECT_EQ(ErrorCodeOf([&] { TZDBFileStream(dir_ + "/none", false, TZDBFileStream::fmOpenRead); }),
            10105);

  const std::string scratch = dir_ + "/scratch.tmp";
  TZDBFileStream gone(scratch, true, TZDBFileStream::fmCreate);
  // The name is already gone while the stream is open. The data stays usable through the open
  // handle, as the write and read below show.
  EXPECT_FALSE(os::FileExists(scratch));
  gone.Write("abc", 3);
  EXPECT_EQ(Contents(gone), "abc");
  EXPECT_EQ(ErrorCodeOf(
                [&] { TZDBFileStream(dir_ + "/no/such/folder", true, TZDBFileStream::fmCreate); }),
            10104);
}

}  // namespace
}  // namespace zdb
