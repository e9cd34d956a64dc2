// Whole-file copies: byte-exact, never onto their own source, and a target
// that is either as it was or the whole copy whatever fails on the way (a
// full disk, a failing write or sync, a missing source, a work file that
// cannot be made); a copy as new never replaces a file; a folder written
// beside its target takes the target's place whole; the copy's progress.
#include "platform/os/FileCopy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/File.h"
#include "tests/platform/os/TempFolder.h"

namespace os {
namespace {

std::string Read(const std::string& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
}

void Write(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Bytes of every value, longer than one read of the copy.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 977) & 0xFF);
  return bytes;
}

class FileCopyTest : public ::testing::Test {
 protected:
  void TearDown() override { TFileFaults::Reset(); }
  test::TempFolder folder_{"tallyo-copy"};
  std::string from_ = folder_.File("from.dbo");
  std::string to_ = folder_.File("to.dbo");
};

TEST_F(FileCopyTest, CopiesEveryByteAndReplacesTheTarget) {
  for (size_t size : {size_t{0}, size_t{1}, size_t{4096}, size_t{(1 << 20) * 2 + 17}}) {
    SCOPED_TRACE(size);
    const std::string bytes = Pattern(size);
    Write(from_, bytes);
    Write(to_, "an older and different file");
    int error = -1;
    ASSERT_TRUE(CopyFileOver(from_, to_, &error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(Read(to_), bytes);
    EXPECT_FALSE(FileExists(to_ + ".part"));
  }
  // With the transfers cut small, the loops still move everything.
  TFileFaults::LimitTransfer(1000);
  const std::string bytes = Pattern(70000);
  Write(from_, bytes);
  ASSERT_TRUE(CopyFileOver(from_, to_));
  EXPECT_EQ(Read(to_), bytes);
}

// The progress of a copy: after each part written, the bytes so far, rising
// to the source's size.
TEST_F(FileCopyTest, TheProgressRisesToTheSizeAfterEachPart) {
  const size_t size = (1 << 20) * 2 + 17;
  Write(from_, Pattern(size));
  std::vector<int64_t> seen;
  ASSERT_TRUE(CopyFileOver(from_, to_, nullptr, [&](int64_t copied, int64_t total) {
    EXPECT_EQ(total, static_cast<int64_t>(size));
    seen.push_back(copied);
  }));
  ASSERT_GE(seen.size(), 2u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_LT(seen.front(), static_cast<int64_t>(size));
  EXPECT_EQ(seen.back(), static_cast<int64_t>(size));
}

TEST_F(FileCopyTest, NeverCopiesAFileOntoItself) {
  Write(from_, "the only copy");
  const std::string other = folder_.File("other-name.dbo");
  ASSERT_EQ(::link(from_.c_str(), other.c_str()), 0);
  std::filesystem::create_directory(folder_.File("sub"));
  for (const std::string& target : {from_, other, folder_.File("sub/../from.dbo")}) {
    SCOPED_TRACE(target);
    int error = 0;
    EXPECT_FALSE(CopyFileOver(from_, target, &error));
    EXPECT_EQ(error, EINVAL);
    EXPECT_FALSE(CopyFileAsNew(from_, target, &error));
    EXPECT_EQ(Read(from_), "the only copy");
  }
  EXPECT_TRUE(SameFile(from_, other));
  EXPECT_FALSE(SameFile(from_, to_));  // no such file
}

TEST_F(FileCopyTest, AFailureLeavesTheTargetAsItWas) {
  const std::string bytes = Pattern((1 << 20) * 3 + 5);
  struct Case {
    const char* what;
    std::function<void()> fault;
    int error;
  };
  const Case cases[] = {
      {"the disk full at the first write", [] { TFileFaults::FillDisk(1); }, ENOSPC},
      {"the disk full at the third write", [] { TFileFaults::FillDisk(3, 100); }, ENOSPC},
      {"a short write", [] { TFileFaults::ShortenWrite(2, 10); }, ENOSPC},
      {"a failing write", [] { TFileFaults::FailWrite(1, EIO); }, EIO},
      {"a failing sync", [] { TFileFaults::FailSync(1, EIO); }, EIO},
      {"no source", [this] { std::filesystem::remove(from_); }, ENOENT},
      {"a work file that cannot be made",
       [this] { std::filesystem::create_directory(to_ + ".part"); }, EISDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(from_, bytes);
    Write(to_, "the old target");
    c.fault();
    int error = 0;
    EXPECT_FALSE(CopyFileOver(from_, to_, &error));
    TFileFaults::Reset();
    EXPECT_EQ(error, c.error) << SysErrorMessage(error);
    EXPECT_EQ(Read(to_), "the old target");
    std::error_code ignored;
    std::filesystem::remove(to_ + ".part", ignored);
    EXPECT_FALSE(FileExists(to_ + ".part"));
  }
}

TEST_F(FileCopyTest, ACopyAsNewNeverReplacesAFile) {
  Write(from_, "new picture");
  Write(to_, "a picture already there");
  int error = 0;
  EXPECT_FALSE(CopyFileAsNew(from_, to_, &error));
  EXPECT_EQ(error, EEXIST);
  EXPECT_EQ(Read(to_), "a picture already there");
  EXPECT_FALSE(FileExists(to_ + ".part"));
  const std::string fresh = folder_.File("fresh.jpg");
  ASSERT_TRUE(CopyFileAsNew(from_, fresh, &error));
  EXPECT_EQ(Read(fresh), "new picture");
}

TEST_F(FileCopyTest, AFolderWrittenBesideTakesTheTargetsPlaceWhole) {
  namespace fs = std::filesystem;
  const std::string work = folder_.File("set.images.part");
  const std::string target = folder_.File("set.images");
  auto makeWork = [&] {
    fs::remove_all(work);
    fs::create_directory(work);
    Write(work + "/new.jpg", "new picture");
  };
  // None there yet, then an older folder with a file the new one lacks.
  for (bool older : {false, true}) {
    SCOPED_TRACE(older ? "over an older folder" : "a first folder");
    makeWork();
    if (older) Write(target + "/old.jpg", "old picture");
    int error = -1;
    ASSERT_TRUE(ReplaceFolder(work, target, &error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(Read(target + "/new.jpg"), "new picture");
    EXPECT_FALSE(fs::exists(target + "/old.jpg"));
    EXPECT_FALSE(fs::exists(work));
  }
  // A file of the target's name stays, and so does the work.
  fs::remove_all(target);
  Write(target, "not a folder");
  makeWork();
  int error = 0;
  EXPECT_FALSE(ReplaceFolder(work, target, &error));
  EXPECT_EQ(error, ENOTDIR);
  EXPECT_EQ(Read(target), "not a folder");
  EXPECT_EQ(Read(work + "/new.jpg"), "new picture");
}

// A file of the caller's pieces: the target is the old file until the commit,
// then all the pieces; a failed write, a sync or an object left uncommitted
// leaves the old target and no work file.
TEST_F(FileCopyTest, AFileWrittenOverItsTargetIsWholeOrNotThere) {
  struct Case {
    const char* what;
    std::function<void()> fault;
    bool commit;
    int error;
  } cases[] = {
      {"committed", [] {}, true, 0},
      {"left uncommitted", [] {}, false, 0},
      {"the disk full at the second piece", [] { TFileFaults::FillDisk(2, 3); }, true, ENOSPC},
      {"a failing sync", [] { TFileFaults::FailSync(1, EIO); }, true, EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(to_, "the old target");
    int error = 0;
    bool ok = true;
    {
      TFileOver file;
      ASSERT_TRUE(file.Open(to_, &error));
      c.fault();
      ok = file.Write("first,", &error) && file.Write("second,", &error) &&
           file.Write("third", &error);
      if (ok && c.commit) ok = file.Commit(&error);
      if (c.commit && c.error == 0) {
        EXPECT_TRUE(ok);
      }
      EXPECT_EQ(Read(to_), c.commit && ok ? "first,second,third" : "the old target");
    }
    TFileFaults::Reset();
    EXPECT_EQ(error, c.error) << SysErrorMessage(error);
    EXPECT_EQ(Read(to_), c.commit && c.error == 0 ? "first,second,third" : "the old target");
    EXPECT_FALSE(FileExists(to_ + ".part"));
  }
}

}  // namespace
}  // namespace os
