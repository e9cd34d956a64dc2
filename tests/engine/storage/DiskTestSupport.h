// Fixture of the tests on database files: a folder of its own, a test clock
// (lock retries sleep on it, not for real) and shortcuts for pages.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/page/ZDBDatabaseHeader.h"
#include "engine/storage/page/ZDBDiskPageManager.h"
#include "engine/storage/page/ZDBPageCipher.h"
#include "platform/rtl/Clock.h"
#include "tests/engine/storage/StorageTestUtil.h"

namespace zdb::test {

// Runs body in a forked child; the child's exit status: 0 when body
// returned, 2 when it raised, the file layer's crash code when a crash point
// ended it (-1 for any other end).
inline int RunInChild(const std::function<void()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int status = 0;
    try {
      body();
    } catch (...) {
      status = 2;
    }
    ::_exit(status);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// RunInChild, with body given a call that tells the parent of one more
// step done; the child's exit status and the steps it told of.
inline std::pair<int, int> RunReportingChild(
    const std::function<void(const std::function<void()>& report)>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return {-1, 0};
  const int status = RunInChild([&] {
    ::close(fds[0]);
    body([&] {
      const char step = 1;
      (void)!::write(fds[1], &step, 1);
    });
  });
  ::close(fds[1]);
  int steps = 0;
  char byte;
  while (::read(fds[0], &byte, 1) == 1) ++steps;
  ::close(fds[0]);
  return {status, steps};
}

class DiskTest : public ::testing::Test {
 protected:
  DiskTest() : scopedClock_(clock_) {}

  std::unique_ptr<TZDBDiskPageManager> Create(int16_t pageSize = 4096, uint16_t perExtent = 8,
                                              const TZDBPassword& password = {},
                                              const TZDBPageCipher* cipher = nullptr) {
    auto m = std::make_unique<TZDBDiskPageManager>();
    if (cipher) m->SetPageCipher(*cipher);
    m->CreateDatabase(path_, password, pageSize, perExtent);
    return m;
  }

  struct OpenResult {
    std::unique_ptr<TZDBDiskPageManager> manager;
    bool readOnly;
    bool needsRepair;
    bool multiUser;
  };
  OpenResult Open(bool readOnly = false, bool exclusive = false, bool multiUser = false,
                  const TZDBPassword& password = {}, const TZDBPageCipher* cipher = nullptr) {
    OpenResult r{std::make_unique<TZDBDiskPageManager>(), readOnly, false, multiUser};
    if (cipher) r.manager->SetPageCipher(*cipher);
    const TZDBOpenResult opened = r.manager->OpenDatabase(
        path_, password, {.ReadOnly = readOnly, .Exclusive = exclusive, .MultiUser = multiUser});
    r.readOnly = opened.ReadOnly;
    r.needsRepair = opened.NeedsRepair;
    r.multiUser = opened.MultiUser;
    return r;
  }

  // A new page of session s whose first data byte is v; its number.
  static int32_t NewPage(TZDBPageManager& m, uint8_t v, int32_t s = 0) {
    TZDBPageRef page(m.AddNewPage(s, ptTableRecord));
    page->GetData()[0] = v;
    return page->PageNo();
  }
  static uint8_t First(TZDBPageManager& m, int32_t pageNo, int32_t s = 0) {
    TZDBPageRef page(m.GetPage(s, pageNo, TZDBCacheCheck::Validate, ptTableRecord));
    return page->GetData()[0];
  }
  static void SetFirst(TZDBPageManager& m, int32_t pageNo, uint8_t v, int32_t s = 0) {
    TZDBPageRef page(m.GetPage(s, pageNo, TZDBCacheCheck::Validate, ptTableRecord));
    page->GetData()[0] = v;
    page->SetDirty(true);
  }

  std::vector<uint8_t> Bytes() const { return ReadWholeFile(path_); }
  TZDBDatabaseFileHeader StoredHeader() const {
    TZDBDatabaseFileHeader h;
    std::vector<uint8_t> bytes = Bytes();
    bytes.resize(std::max<size_t>(bytes.size(), TZDBDatabaseFileHeader::kSize));
    h.Decode(bytes.data());
    return h;
  }
  // The stored bytes of page n of a file with the default layout.
  std::vector<uint8_t> StoredPage(int32_t pageNo, int32_t pageSize = 4096) const {
    std::vector<uint8_t> bytes = Bytes();
    size_t start = 380 + static_cast<size_t>(pageNo) * pageSize;
    if (start + pageSize > bytes.size()) return {};
    return std::vector<uint8_t>(bytes.begin() + static_cast<ptrdiff_t>(start),
                                bytes.begin() + static_cast<ptrdiff_t>(start + pageSize));
  }
  int64_t FileSize() const { return static_cast<int64_t>(Bytes().size()); }
  // What the first PFS and EAM pages as stored say: every page's bit, and
  // whether each extent is full (the high bit of its pair; the low bit only
  // records that the extent was looked at once).
  std::vector<uint8_t> MapPages(int32_t pageSize = 4096) const {
    std::vector<uint8_t> maps = StoredPage(0, pageSize);
    std::vector<uint8_t> eam = StoredPage(1, pageSize);
    // Not written yet: nothing in use.
    maps.resize(static_cast<size_t>(pageSize));
    eam.resize(static_cast<size_t>(pageSize));
    for (size_t i = kPageHeaderSize; i < eam.size(); ++i) maps.push_back(eam[i] & 0xAA);
    maps.erase(maps.begin(), maps.begin() + kPageHeaderSize);
    return maps;
  }

  TempFolder folder_;
  std::string path_ = folder_.File("test.dbo");
  rtl::TManualClock clock_;
  rtl::TScopedClock scopedClock_;
};

}  // namespace zdb::test
