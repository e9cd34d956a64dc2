#include "platform/os/File.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/os/TempFolder.h"

namespace os {
namespace {

// A fresh folder per test, removed with everything in it afterwards.
class FileTest : public testing::Test {
 protected:
  void TearDown() override {
    TFileFaults::Reset();
    ASSERT_TRUE(folder_.Remove());
  }

  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir_.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
      }
      closedir(d);
    }
    return names;
  }

  // Runs f in a forked child and returns its exit status (f's result as 0
  // for true, 1 for false).
  static int InChild(const std::function<bool()>& f) {
    pid_t pid = fork();
    if (pid == 0) _exit(f() ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  test::TempFolder folder_{"tallyo-os"};
  std::string dir_ = folder_.Path();
  std::string path_ = folder_.File("data.dbo");
};

TEST_F(FileTest, LocksBelongToTheHandleThatTookThem) {
  TFile a, b, r;
  ASSERT_TRUE(
      a.Open(path_, TFileAccess::ReadWrite, TFileShare::ReadWrite, TFileDisposition::CreateAlways));
  ASSERT_TRUE(
      b.Open(path_, TFileAccess::ReadWrite, TFileShare::ReadWrite, TFileDisposition::OpenExisting));
  ASSERT_TRUE(
      r.Open(path_, TFileAccess::Read, TFileShare::ReadWrite, TFileDisposition::OpenExisting));

  enum Who { A, B, R, Child };
  enum Op { Lock, Unlock, Probe, CloseUnrelated };
  struct Step {
    Who who;
    Op op;
    int64_t offset, count;
    bool expected;  // for Probe: true when the range shows as locked
    const char* why;
  } steps[] = {
      {A, Lock, 10, 5, true, "free range"},
      {A, Lock, 12, 1, false, "re-lock inside a range this handle holds"},
      {A, Lock, 8, 4, false, "overlap with the start of a held range"},
      {B, Lock, 14, 1, false, "second handle in the same process"},
      {R, Lock, 10, 5, false, "read-only handle"},
      {Child, Lock, 10, 1, false, "another process"},
      {A, Lock, 15, 1, true, "range adjacent to a held one"},
      {A, Unlock, 10, 1, false, "unlock of part of a held range"},
      {B, Unlock, 10, 5, false, "unlock of a range another handle holds"},
      {A, Probe, 11, 1, true, "probe by the holder"},
      {B, Probe, 11, 1, true, "probe by another handle"},
      {Child, Lock, 11, 1, false, "the probes released nothing"},
      {A, CloseUnrelated, 0, 0, true, "open and close of another handle"},
      {Child, Lock, 12, 1, false, "locks survive the close of an unrelated handle"},
      {A, Unlock, 10, 5, true, "unlock of exactly the held range"},
      {A, Unlock, 10, 5, false, "second unlock of the same range"},
      {B, Lock, 10, 5, true, "released range"},
      {Child, Probe, 15, 1, true, "the adjacent range is still held"},
      {R, Lock, 30, 1, true, "read-only handle takes a lock"},
      {A, Lock, 30, 1, false, "which excludes other handles"},
      {Child, Lock, 30, 1, false, "and other processes"},
      {R, Unlock, 30, 1, true, "read-only handle releases it"},
      {Child, Lock, 30, 1, true, "free again"},
  };
  TFile* handles[] = {&a, &b, &r};
  auto run = [&](TFile& f, const Step& s) {
    switch (s.op) {
      case Lock:
        return f.Lock(s.offset, s.count);
      case Unlock:
        return f.Unlock(s.offset, s.count);
      case Probe:
        if (!f.Lock(s.offset, s.count)) return true;
        return !f.Unlock(s.offset, s.count);
      case CloseUnrelated: {
        TFile other;
        return other.Open(path_, TFileAccess::ReadWrite, TFileShare::ReadWrite,
                          TFileDisposition::OpenExisting) &&
               other.Close();
      }
    }
    return false;
  };
  for (const Step& s : steps) {
    if (s.who == Child) {
      int status = InChild([&] {
        TFile own;
        return own.Open(path_, TFileAccess::ReadWrite, TFileShare::ReadWrite,
                        TFileDisposition::OpenExisting) &&
               run(own, s);
      });
      EXPECT_EQ(status, s.expected ? 0 : 1) << s.why;
    } else {
      TFile& f = *handles[s.who];
      bool result = run(f, s);
      EXPECT_EQ(result, s.expected) << s.why;
      if (!result && s.op != Probe) {
        EXPECT_FALSE(IsNetworkError(f.LastError())) << s.why << ": " << f.LastError();
      }
    }
  }
}

// A failed sync is reported by Flush and by the Close of a written file, and
// keeps failing as a disk that lost written data does; the handle is closed
// all the same.
TEST_F(FileTest, AFailedSyncIsReportedByFlushAndClose) {
  TFile f;
  ASSERT_TRUE(
      f.Open(path_, TFileAccess::ReadWrite, TFileShare::None, TFileDisposition::CreateAlways));
  int32_t done = 0;
  ASSERT_TRUE(f.WriteAt("data", 4, 0, done));
  TFileFaults::FailSync(1, EIO);
  EXPECT_FALSE(f.Flush());
  EXPECT_EQ(f.LastError(), EIO);
  EXPECT_FALSE(f.Flush());
  EXPECT_FALSE(f.Close());
  EXPECT_EQ(f.LastError(), EIO);
  EXPECT_FALSE(f.IsOpen());

  TFileFaults::Reset();
  ASSERT_TRUE(
      f.Open(path_, TFileAccess::ReadWrite, TFileShare::None, TFileDisposition::OpenExisting));
  ASSERT_TRUE(f.WriteAt("more", 4, 4, done));
  EXPECT_TRUE(f.Flush());
  EXPECT_TRUE(f.Close());
}

TEST_F(FileTest, ShareModesDecideWhetherASecondOpenSucceeds) {
  struct Case {
    TFileAccess access1;
    TFileShare share1;
    TFileAccess access2;
    TFileShare share2;
    bool second;
    const char* why;
  } cases[] = {
      {TFileAccess::ReadWrite, TFileShare::None, TFileAccess::Read, TFileShare::ReadWrite, false,
       "exclusive open keeps readers out"},
      {TFileAccess::Read, TFileShare::None, TFileAccess::Read, TFileShare::ReadWrite, false,
       "exclusive read-only open too"},
      {TFileAccess::ReadWrite, TFileShare::ReadWrite, TFileAccess::ReadWrite, TFileShare::ReadWrite,
       true, "both share everything"},
      {TFileAccess::Read, TFileShare::Read, TFileAccess::Read, TFileShare::Read, true,
       "readers that deny writing"},
      {TFileAccess::Read, TFileShare::Read, TFileAccess::ReadWrite, TFileShare::ReadWrite, false,
       "first denies writing"},
      {TFileAccess::ReadWrite, TFileShare::Read, TFileAccess::Read, TFileShare::ReadWrite, true,
       "first lets others read"},
      {TFileAccess::ReadWrite, TFileShare::Read, TFileAccess::Read, TFileShare::Read, false,
       "second denies the first's writing"},
      {TFileAccess::Read, TFileShare::ReadWrite, TFileAccess::Read, TFileShare::None, false,
       "second denies the first's reading"},
  };
  {
    TFile create;
    ASSERT_TRUE(create.Open(path_, TFileAccess::ReadWrite, TFileShare::None,
                            TFileDisposition::CreateAlways));
  }
  for (const Case& c : cases) {
    TFile first, second;
    ASSERT_TRUE(first.Open(path_, c.access1, c.share1, TFileDisposition::OpenExisting)) << c.why;
    EXPECT_EQ(second.Open(path_, c.access2, c.share2, TFileDisposition::OpenExisting), c.second)
        << c.why;
    if (!c.second) {
      EXPECT_EQ(second.LastError(), EBUSY) << c.why;
    }
    int child = InChild([&] {
      TFile own;
      return own.Open(path_, c.access2, c.share2, TFileDisposition::OpenExisting);
    });
    EXPECT_EQ(child, c.second ? 0 : 1) << c.why << " (other process)";
  }
  // Once the exclusive holder is gone the file opens again.
  TFile exclusive, later;
  ASSERT_TRUE(exclusive.Open(path_, TFileAccess::ReadWrite, TFileShare::None,
                             TFileDisposition::OpenExisting));
  EXPECT_TRUE(exclusive.Close());
  EXPECT_TRUE(
      later.Open(path_, TFileAccess::ReadWrite, TFileShare::None, TFileDisposition::OpenExisting));
}

TEST_F(FileTest, AnOpenFileIsNeitherEmptiedNorDeletedByOthers) {
  TFile holder;
  ASSERT_TRUE(
      holder.Open(path_, TFileAccess::ReadWrite, TFileShare::None, TFileDisposition::CreateAlways));
  int32_t done;
  ASSERT_TRUE(holder.WriteAt("keep", 4, 0, done));

  TFile creator;
  EXPECT_FALSE(creator.Open(path_, TFileAccess::ReadWrite, TFileShare::None,
                            TFileDisposition::CreateAlways));
  EXPECT_EQ(creator.LastError(), EBUSY);
  int error = 0;
  EXPECT_FALSE(DeleteFile(path_, &error));
  EXPECT_EQ(error, EBUSY);
  int64_t size = 0;
  ASSERT_TRUE(holder.GetSize(size));
  EXPECT_EQ(size, 4);

  ASSERT_TRUE(holder.Close());
  EXPECT_TRUE(DeleteFile(path_));
  EXPECT_FALSE(FileExists(path_));
}

TEST_F(FileTest, ReadsAndWritesLoopOverPartialTransfers) {
  TFileFaults::LimitTransfer(3);  // every system call moves at most 3 bytes
  std::string data(1000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  TFile f;
  ASSERT_TRUE(
      f.Open(path_, TFileAccess::ReadWrite, TFileShare::None, TFileDisposition::CreateAlways));
  int32_t done = 0;
  ASSERT_TRUE(f.WriteAt(data.data(), 1000, 0, done));
  EXPECT_EQ(done, 1000);
  EXPECT_EQ(f.Position(), 1000);
  std::string back(1000, 'x');
  ASSERT_TRUE(f.ReadAt(back.data(), 1000, 0, done));
  EXPECT_EQ(done, 1000);
  EXPECT_EQ(back, data);
  // A read that reaches the end succeeds with the bytes there are.
  ASSERT_TRUE(f.ReadAt(back.data(), 100, 950, done));
  EXPECT_EQ(done, 50);
  ASSERT_TRUE(f.ReadAt(back.data(), 100, 5000, done));
  EXPECT_EQ(done, 0);
}

// A write of several pieces stores them one after the other, however the
// system calls split it (pieces cut in the middle, empty pieces, more pieces
// than one call takes), and a fault counts it as one write that stops where
// the bytes ran out.
TEST_F(FileTest, AWriteOfPiecesStoresThemInOrder) {
  TFile f;
  ASSERT_TRUE(
      f.Open(path_, TFileAccess::ReadWrite, TFileShare::None, TFileDisposition::CreateAlways));
  std::vector<std::string> parts;
  for (int i = 0; i < TFile::kMaxWritePieces + 300; ++i) {
    parts.push_back(std::string(static_cast<size_t>(i % 5), static_cast<char>('a' + i % 26)));
  }
  std::vector<TFile::TWritePiece> pieces;
  std::string whole;
  for (const std::string& p : parts) {
    pieces.push_back({p.data(), static_cast<int32_t>(p.size())});
    whole += p;
  }
  const auto count = static_cast<int32_t>(whole.size());
  const auto pieceCount = static_cast<int32_t>(pieces.size());
  for (int32_t limit : {0, 3}) {
    SCOPED_TRACE(limit);
    TFileFaults::LimitTransfer(limit);
    int32_t done = 0;
    ASSERT_TRUE(f.WriteAt(pieces.data(), pieceCount, 7, done));
    EXPECT_EQ(done, count);
    EXPECT_EQ(f.Position(), 7 + count);
    std::string back(whole.size(), 'x');
    ASSERT_TRUE(f.ReadAt(back.data(), count, 7, done));
    EXPECT_EQ(back, whole);
  }
  TFileFaults::LimitTransfer(0);

  const std::string before(whole.size(), '-');
  int32_t done = 0;
  ASSERT_TRUE(f.WriteAt(before.data(), count, 7, done));
  TFileFaults::ShortenWrite(1, 11);
  EXPECT_FALSE(f.WriteAt(pieces.data(), pieceCount, 7, done));
  EXPECT_EQ(done, 11);
  EXPECT_EQ(f.LastError(), ENOSPC);
  std::string back(whole.size(), 'x');
  ASSERT_TRUE(f.ReadAt(back.data(), count, 7, done));
  EXPECT_EQ(back, whole.substr(0, 11) + before.substr(11));
  TFileFaults::FailWrite(2, EIO);
  EXPECT_TRUE(f.WriteAt(pieces.data(), pieceCount, 7, done));
  EXPECT_FALSE(f.WriteAt(pieces.data(), pieceCount, 7, done));
  EXPECT_EQ(done, 0);
}

// Mapped reads give what the system call would: every write and growth made
// since the mapping, by this handle or another, the handle's own cuts, and
// no byte past the end of the file.
TEST_F(FileTest, MappedReadsSeeEveryChangeOfTheFile) {
  TFile f, other;
  ASSERT_TRUE(
      f.Open(path_, TFileAccess::ReadWrite, TFileShare::ReadWrite, TFileDisposition::CreateAlways));
  f.SetMappedReads(true);
  std::string block(4096, 'a');
  int32_t done = 0;
  ASSERT_TRUE(f.WriteAt(block.data(), 4096, 0, done));
  std::string back(8192, 'x');
  ASSERT_TRUE(f.ReadAt(back.data(), 4096, 0, done));  // maps the file
  EXPECT_EQ(back.substr(0, 4096), block);

  struct Step {
    const char* what;
    std::function<void()> change;
    int64_t at;
    int32_t count;
    std::string expected;
  };
  const Step steps[] = {
      {"a write by the handle", [&] { f.WriteAt("bc", 2, 10, done); }, 9, 4, "abca"},
      {"a write by another handle",
       [&] {
         other.Open(path_, TFileAccess::ReadWrite, TFileShare::ReadWrite,
                    TFileDisposition::OpenExisting);
         other.WriteAt("zz", 2, 4095, done);
       },
       4094, 2, "az"},
      {"growth by another handle", [&] { other.WriteAt("qq", 2, 6000, done); }, 5999, 4,
       std::string("\0qq", 3)},
      {"growth by the handle", [&] { f.SetSize(8192); }, 8190, 2, std::string(2, '\0')},
      {"a cut by the handle", [&] { f.SetSize(4096); }, 4094, 4, "az"},
      {"nothing", [] {}, 5000, 10, ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    ASSERT_TRUE(f.ReadAt(back.data(), s.count, s.at, done));
    EXPECT_EQ(back.substr(0, static_cast<size_t>(done)), s.expected);
    EXPECT_EQ(f.Position(), s.at + done);
  }
  // Switched off, the same reads go through the system call.
  f.SetMappedReads(false);
  ASSERT_TRUE(f.ReadAt(back.data(), 4, 4094, done));
  EXPECT_EQ(back.substr(0, static_cast<size_t>(done)), "az");
}

TEST_F(FileTest, InjectedWriteFaultsReportTheLostBytes) {
  TFile f;
  ASSERT_TRUE(
      f.Open(path_, TFileAccess::ReadWrite, TFileShare::None, TFileDisposition::CreateAlways));
  char block[100] = {};
  int32_t done = -1;

  TFileFaults::ShortenWrite(1, 10);
  EXPECT_FALSE(f.WriteAt(block, 100, 0, done));
  EXPECT_EQ(done, 10);
  EXPECT_EQ(f.LastError(), ENOSPC);
  int64_t size = 0;
  ASSERT_TRUE(f.GetSize(size));
  EXPECT_EQ(size, 10);

  TFileFaults::FailWrite(2, EIO);
  EXPECT_TRUE(f.WriteAt(block, 100, 0, done));  // the first write from now is fine
  EXPECT_EQ(TFileFaults::PendingWriteFaults(), 1);
  EXPECT_FALSE(f.WriteAt(block, 100, 100, done));
  EXPECT_EQ(done, 0);
  EXPECT_EQ(f.LastError(), EIO);
  EXPECT_EQ(TFileFaults::PendingWriteFaults(), 0);
  EXPECT_TRUE(f.WriteAt(block, 100, 100, done));  // a fault fires once

  // A child that dies in the middle of a write leaves what it wrote.
  ASSERT_TRUE(f.Close());
  int status = InChild([&] {
    TFile own;
    if (!own.Open(path_, TFileAccess::ReadWrite, TFileShare::None, TFileDisposition::CreateAlways))
      return false;
    TFileFaults::CrashAtWrite(2, 6);
    int32_t n;
    own.WriteAt("first", 5, 0, n);
    own.WriteAt("second write", 12, 5, n);
    return true;
  });
  EXPECT_EQ(status, TFileFaults::kCrashExitCode);
  TFile after;
  ASSERT_TRUE(
      after.Open(path_, TFileAccess::Read, TFileShare::None, TFileDisposition::OpenExisting));
  char text[32] = {};
  ASSERT_TRUE(after.ReadAt(text, 31, 0, done));
  EXPECT_STREQ(text, "firstsecond");
}

// A kill ends a write between two 4 KB pages of the file: the write keeps
// its bytes up to the boundary asked for, and a watch learns how many
// boundaries each write holds.
TEST_F(FileTest, AKillEndsAWriteAtABoundaryOfTheCachesPages) {
  EXPECT_EQ(TFileFaults::CachePagesInside(0, 4096), 0);
  EXPECT_EQ(TFileFaults::CachePagesInside(380, 4096), 1);
  EXPECT_EQ(TFileFaults::CachePagesInside(100, 3 * 4096), 3);
  EXPECT_EQ(TFileFaults::CachePagesInside(4095, 2), 1);
  std::vector<int32_t> watched;
  TFileFaults::WatchWrites([&](int32_t boundaries) { watched.push_back(boundaries); });
  {
    TFile f;
    ASSERT_TRUE(
        f.Open(path_, TFileAccess::ReadWrite, TFileShare::None, TFileDisposition::CreateAlways));
    int32_t done;
    const std::string block(4096, 'x');
    EXPECT_TRUE(f.WriteAt(block.data(), 76, 0, done));
    const TFile::TWritePiece pieces[] = {{block.data(), 4096}, {block.data(), 4096}};
    EXPECT_TRUE(f.WriteAt(pieces, 2, 380, done));
  }
  TFileFaults::Reset();
  EXPECT_EQ(watched, (std::vector<int32_t>{0, 2}));
  for (int32_t k : {1, 2, 3}) {
    SCOPED_TRACE(k);
    std::remove(path_.c_str());
    const int status = InChild([&] {
      TFile own;
      if (!own.Open(path_, TFileAccess::ReadWrite, TFileShare::None,
                    TFileDisposition::CreateAlways))
        return false;
      const std::string a(4096, 'a'), b(4096, 'b');
      const TFile::TWritePiece pieces[] = {{a.data(), 4096}, {b.data(), 4096}};
      TFileFaults::CrashAtCachePage(1, k);
      int32_t n;
      own.WriteAt(pieces, 2, 380, n);
      return true;
    });
    EXPECT_EQ(status, TFileFaults::kCrashExitCode);
    TFile after;
    ASSERT_TRUE(
        after.Open(path_, TFileAccess::Read, TFileShare::None, TFileDisposition::OpenExisting));
    int64_t size = 0;
    ASSERT_TRUE(after.GetSize(size));
    // Up to 4096 or 8192; a third boundary is past the write's end.
    EXPECT_EQ(size, k == 1 ? 4096 : k == 2 ? 8192 : 380 + 8192);
  }
}

// A disk that fills stays full: the write at which it fills keeps its
// first bytes, every later write reaching past its file's end stores only
// the bytes within it, every growth is refused, shrinking still works,
// and Reset empties it.
TEST_F(FileTest, AFullDiskRefusesEveryLaterGrowth) {
  TFile f;
  ASSERT_TRUE(
      f.Open(path_, TFileAccess::ReadWrite, TFileShare::None, TFileDisposition::CreateAlways));
  char block[100] = {};
  int32_t done = -1;
  TFileFaults::FillDisk(2, 30);
  EXPECT_TRUE(f.WriteAt(block, 100, 0, done));
  EXPECT_TRUE(f.SetSize(150));  // not full yet
  EXPECT_EQ(TFileFaults::PendingWriteFaults(), 1);
  EXPECT_FALSE(f.WriteAt(block, 100, 150, done));
  EXPECT_EQ(done, 30);
  EXPECT_EQ(f.LastError(), ENOSPC);
  EXPECT_EQ(TFileFaults::PendingWriteFaults(), 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(f.WriteAt(block, 100, 80, done));  // within the file
    EXPECT_FALSE(f.WriteAt(block, 10, 175, done));
    EXPECT_EQ(done, 5);
    EXPECT_EQ(f.LastError(), ENOSPC);
  }
  EXPECT_FALSE(f.SetSize(4096));
  EXPECT_EQ(f.LastError(), ENOSPC);
  int64_t size = 0;
  ASSERT_TRUE(f.GetSize(size));
  EXPECT_EQ(size, 180);
  EXPECT_TRUE(f.SetSize(50));
  TFileFaults::Reset();
  EXPECT_TRUE(f.WriteAt(block, 100, 0, done));
  EXPECT_TRUE(f.SetSize(4096));
}

// Eight blocks of 16 bytes: what synced writes stored survives a power cut;
// of the later ones each survives whole or not at all, except that the last
// one stored may be torn; a growth not synced may be lost.
TEST_F(FileTest, APowerCutKeepsWhatWasSyncedAndSomeOfTheRest) {
  constexpr int kBlock = 16;
  auto block = [](char c) { return std::string(kBlock, c); };
  const std::string initial(8 * kBlock, 'a');
  int lost = 0, kept = 0, torn = 0, grown = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    {
      TFile f;
      ASSERT_TRUE(
          f.Open(path_, TFileAccess::ReadWrite, TFileShare::None, TFileDisposition::CreateAlways));
      int32_t done;
      ASSERT_TRUE(f.WriteAt(initial.data(), 8 * kBlock, 0, done));
    }
    // Blocks 0 and 1 are synced; 2 and 3 and a growth are not; the write of
    // block 4 is where the power goes; blocks 5 to 7 are never written.
    int status = InChild([&] {
      TFile f;
      if (!f.Open(path_, TFileAccess::ReadWrite, TFileShare::None, TFileDisposition::OpenExisting))
        return false;
      TFileFaults::CutPowerAtWrite(5, seed);
      int32_t done;
      for (int i = 0; i < 2; ++i) f.WriteAt(block('S').data(), kBlock, i * kBlock, done);
      if (!f.DataSync()) return false;
      for (int i = 2; i < 4; ++i) f.WriteAt(block('P').data(), kBlock, i * kBlock, done);
      f.SetSize(16 * kBlock);
      f.WriteAt(block('C').data(), kBlock, 4 * kBlock, done);
      return true;
    });
    ASSERT_EQ(status, TFileFaults::kCrashExitCode) << seed;

    TFile after;
    ASSERT_TRUE(
        after.Open(path_, TFileAccess::Read, TFileShare::None, TFileDisposition::OpenExisting));
    int64_t size = 0;
    ASSERT_TRUE(after.GetSize(size));
    ASSERT_TRUE(size == 8 * kBlock || size == 16 * kBlock) << seed;
    grown += size == 16 * kBlock;
    std::string bytes(static_cast<size_t>(size), '\0');
    int32_t done;
    ASSERT_TRUE(after.ReadAt(bytes.data(), static_cast<int32_t>(size), 0, done));
    EXPECT_EQ(bytes.substr(0, 2 * kBlock), block('S') + block('S')) << seed;
    int partial = 0;
    for (int i = 2; i < 5; ++i) {
      const std::string b = bytes.substr(static_cast<size_t>(i) * kBlock, kBlock);
      const char written = i == 4 ? 'C' : 'P';
      if (b == block('a')) {
        ++lost;
      } else if (b == block(written)) {
        ++kept;
      } else {
        // A torn write: the first bytes new, the rest as before.
        const size_t cut = b.find('a');
        ASSERT_NE(cut, std::string::npos) << seed;
        EXPECT_EQ(b, std::string(cut, written) + std::string(kBlock - cut, 'a')) << seed;
        ++partial;
      }
    }
    EXPECT_LE(partial, 1) << seed;
    torn += partial;
    EXPECT_EQ(bytes.substr(5 * kBlock, 3 * kBlock), block('a') + block('a') + block('a')) << seed;
  }
  // Over the seeds every outcome happens.
  EXPECT_GT(lost, 0);
  EXPECT_GT(kept, 0);
  EXPECT_GT(torn, 0);
  EXPECT_GT(grown, 0);
  EXPECT_LT(grown, 40);
}

TEST_F(FileTest, ReadOnlyHandlesRefuseChanges) {
  {
    TFile create;
    ASSERT_TRUE(create.Open(path_, TFileAccess::ReadWrite, TFileShare::None,
                            TFileDisposition::CreateAlways));
  }
  TFile f;
  ASSERT_TRUE(
      f.Open(path_, TFileAccess::Read, TFileShare::ReadWrite, TFileDisposition::OpenExisting));
  int32_t done;
  EXPECT_FALSE(f.WriteAt("x", 1, 0, done));
  EXPECT_FALSE(f.SetSize(10));
  int64_t size = -1;
  ASSERT_TRUE(f.GetSize(size));
  EXPECT_EQ(size, 0);
}

// A growth takes its blocks at once (a full disk then refuses the growth,
// not a later write into it); a refused growth leaves the size as it was.
TEST_F(FileTest, GrowthReservesItsSpaceOrLeavesTheSize) {
  TFile f;
  ASSERT_TRUE(
      f.Open(path_, TFileAccess::ReadWrite, TFileShare::None, TFileDisposition::CreateAlways));
  constexpr int64_t kGrown = 1 << 20;
  ASSERT_TRUE(f.SetSize(kGrown));
  struct stat st;
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, kGrown);
  EXPECT_GE(int64_t{st.st_blocks} * 512, kGrown);

  // A size limit stands in for a full disk.
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = old;
  limited.rlim_cur = 2 * kGrown;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  EXPECT_FALSE(f.SetSize(4 * kGrown));
  int error = f.LastError();
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(error, EFBIG);
  int64_t size = 0;
  ASSERT_TRUE(f.GetSize(size));
  EXPECT_EQ(size, kGrown);

  ASSERT_TRUE(f.SetSize(10));  // cutting is unchanged
  ASSERT_TRUE(f.GetSize(size));
  EXPECT_EQ(size, 10);
}

TEST_F(FileTest, TemporaryFilesLeaveNoNameBehind) {
  TFile t;
  ASSERT_TRUE(t.OpenTemporary(dir_));
  EXPECT_TRUE(Entries().empty());  // removed from the folder at once
  EXPECT_NE(t.Path().find("/ZDB"), std::string::npos);
  int32_t done;
  ASSERT_TRUE(t.WriteAt("abc", 3, 0, done));
  char back[3];
  ASSERT_TRUE(t.ReadAt(back, 3, 0, done));
  EXPECT_EQ(std::string(back, 3), "abc");
  EXPECT_FALSE(t.Reopen());  // there is no name to open again
  EXPECT_FALSE(TFile().OpenTemporary(dir_ + "/missing"));
}

// A rename that must not replace: the new name appears whole or not at all,
// and an existing name keeps its file.
TEST_F(FileTest, RenameNoReplaceNeverTakesAnExistingName) {
  const auto write = [](const std::string& path, const std::string& text) {
    TFile f;
    int32_t done = 0;
    return f.Open(path, TFileAccess::Write, TFileShare::None, TFileDisposition::CreateAlways) &&
           f.Write(text.data(), static_cast<int32_t>(text.size()), done) && f.Close();
  };
  const auto read = [](const std::string& path) {
    TFile f;
    char buffer[16] = {};
    int32_t done = 0;
    if (!f.Open(path, TFileAccess::Read, TFileShare::ReadWrite, TFileDisposition::OpenExisting) ||
        !f.Read(buffer, sizeof buffer, done))
      return std::string("<none>");
    return std::string(buffer, static_cast<size_t>(done));
  };
  ASSERT_TRUE(write(dir_ + "/a", "first"));
  ASSERT_TRUE(write(dir_ + "/b", "second"));
  int error = 0;
  EXPECT_FALSE(RenameNoReplace(dir_ + "/a", dir_ + "/b", &error));
  EXPECT_EQ(error, EEXIST);
  EXPECT_EQ(read(dir_ + "/a"), "first");
  EXPECT_EQ(read(dir_ + "/b"), "second");

  EXPECT_TRUE(RenameNoReplace(dir_ + "/a", dir_ + "/c", &error));
  EXPECT_EQ(error, 0);
  EXPECT_FALSE(FileExists(dir_ + "/a"));
  EXPECT_EQ(read(dir_ + "/c"), "first");
  EXPECT_FALSE(RenameNoReplace(dir_ + "/missing", dir_ + "/d", &error));
  EXPECT_EQ(error, ENOENT);

  // A unique folder, private to the owner; the rename moves it whole.
  const std::string made = CreateUniqueFolder(dir_, "new", &error);
  ASSERT_FALSE(made.empty()) << error;
  EXPECT_EQ(made.rfind(dir_ + "/new-", 0), 0u);
  struct stat st;
  ASSERT_EQ(stat(made.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_TRUE(write(made + "/x", "inner"));
  EXPECT_TRUE(RenameNoReplace(made, dir_ + "/moved"));
  EXPECT_EQ(read(dir_ + "/moved/x"), "inner");
  EXPECT_TRUE(SyncFolder(dir_));
  EXPECT_FALSE(SyncFolder(dir_ + "/missing", &error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_TRUE(CreateUniqueFolder(dir_ + "/missing", "new", &error).empty());
  EXPECT_EQ(error, ENOENT);
}

TEST_F(FileTest, ALostHandleIsReopenedWithoutItsLocks) {
  TFile a, b;
  ASSERT_TRUE(
      a.Open(path_, TFileAccess::ReadWrite, TFileShare::ReadWrite, TFileDisposition::CreateAlways));
  ASSERT_TRUE(a.Lock(0, 1));
  a.LoseHandleForTest();
  EXPECT_FALSE(a.IsAlive());
  int64_t size;
  EXPECT_FALSE(a.GetSize(size));
  EXPECT_TRUE(IsNetworkError(a.LastError()));
  ASSERT_TRUE(a.Reopen());
  EXPECT_TRUE(a.IsAlive());
  ASSERT_TRUE(
      b.Open(path_, TFileAccess::ReadWrite, TFileShare::ReadWrite, TFileDisposition::OpenExisting));
  EXPECT_TRUE(b.Lock(0, 1));
  EXPECT_FALSE(a.Lock(0, 1));
}

TEST_F(FileTest, APathIsInsideAFolderByItsResolvedParts) {
  namespace fs = std::filesystem;
  const std::string data = folder_.File("data");
  fs::create_directories(data + "/Images");
  fs::create_directories(folder_.File("data2"));
  fs::create_directory_symlink(data + "/Images", folder_.File("pictures"));
  fs::create_directory_symlink(folder_.File("data2"), data + "/away");
  struct Case {
    std::string path;
    bool inside;
  };
  const Case cases[] = {
      {data, true},
      {data + "/", true},
      {data + "/Images/set.dbo", true},
      {data + "/not/made/yet", true},
      {folder_.File("pictures") + "/set.dbo", true},  // a link into it
      {folder_.File("data2") + "/set.dbo", false},    // a name that only begins alike
      {data + "/../data2", false},
      {data + "/away/set.dbo", false},  // a link out of it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(PathInside(data, c.path), c.inside);
    EXPECT_EQ(PathInside(data + "/", c.path), c.inside);
  }
  EXPECT_EQ(HomeFolder().front(), '/');
}

}  // namespace
}  // namespace os
