// Support of the storage tests over files: a folder of its own for each
// test, the bytes of a file read, written and patched, the native code a call
// raises, forked children (the crash and lock tests), and the fixtures of a
// database file: DiskTest (its page manager, a test clock that lock retries
// sleep on, shortcuts for pages and the stored bytes) and CatalogDiskTest
// (the disk database data over it).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/ZDBCompression.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/page/ZDBDatabaseHeader.h"
#include "engine/storage/page/ZDBDiskPageManager.h"
#include "engine/storage/page/ZDBPageCipher.h"
#include "engine/storage/table/ZDBDiskDatabaseData.h"
#include "platform/os/File.h"
#include "platform/rtl/Clock.h"
#include "tests/engine/foundation/ErrorCode.h"
#include "tests/platform/os/TempFolder.h"

namespace zdb::test {

// The native code of the EZDBException that f raises (its text in *message),
// 0 when f returns normally. Other exceptions pass.
inline int32_t NativeErrorOf(const std::function<void()>& f, std::string* message = nullptr) {
  return zdb::testing::ErrorCodeOf(f, message);
}

// A folder of its own for one test, removed with everything in it.
using os::test::TempFolder;

inline std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Overwrites bytes of an existing file in place (no truncation, which some
// file systems answer with a sync).
inline void PatchFile(const std::string& path, size_t offset, const std::vector<uint8_t>& bytes) {
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(static_cast<std::streamoff>(offset));
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Runs body in a forked child, which never returns here; the child's exit
// status: body's answer (0 to 255), onException when body raised, the file
// layer's crash code when a crash point ended it (-1 for any other end).
inline int ForkChild(const std::function<int()>& body, int onException) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int status = onException;
    try {
      status = body();
    } catch (...) {
    }
    ::_exit(status);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ForkChild of a body without an answer: 0 when it returned, 2 when it
// raised.
inline int RunInChild(const std::function<void()>& body) {
  return ForkChild(
      [&] {
        body();
        return 0;
      },
      2);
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

// The places where a kill can end each write of a workload: before the
// write (page 0) and at each 4 KB boundary of the file inside it (1, 2,
// ...), as the system's page cache lets a killed process's write end. The
// boundaries come from a run of `workload` in a child; the kill sweeps set
// each place in turn (SetKill), and one more after the last write, at which
// the workload runs to its end.
struct TKillPlace {
  int Write = 1;
  int32_t Page = 0;
};
// `workload` calls begin() where the sweep sets its fault: the writes are
// counted from there.
inline std::vector<TKillPlace> KillPlacesFrom(
    const std::function<void(const std::function<void()>& begin)>& workload) {
  std::vector<TKillPlace> places;
  int fds[2];
  if (::pipe(fds) != 0) return places;
  RunInChild([&] {
    ::close(fds[0]);
    workload([&] {
      os::TFileFaults::WatchWrites(
          [&](int32_t boundaries) { (void)!::write(fds[1], &boundaries, sizeof boundaries); });
    });
    os::TFileFaults::Reset();
  });
  ::close(fds[1]);
  int write = 0;
  for (int32_t boundaries = 0;
       ::read(fds[0], &boundaries, sizeof boundaries) == static_cast<ssize_t>(sizeof boundaries);) {
    ++write;
    for (int32_t page = 0; page <= boundaries; ++page) places.push_back({write, page});
  }
  ::close(fds[0]);
  places.push_back({write + 1, 0});
  return places;
}
inline std::vector<TKillPlace> KillPlaces(const std::function<void()>& workload) {
  return KillPlacesFrom([&](const std::function<void()>& begin) {
    begin();
    workload();
  });
}
inline void SetKill(const TKillPlace& place) {
  if (place.Page == 0) {
    os::TFileFaults::CrashAtWrite(place.Write, 0);
  } else {
    os::TFileFaults::CrashAtCachePage(place.Write, place.Page);
  }
}
inline std::string Describe(const TKillPlace& place) {
  return "write " + std::to_string(place.Write) +
         (place.Page == 0 ? std::string() : ", 4 KB page " + std::to_string(place.Page));
}

// Pages of a file of pageSize-byte pages (of one type, or of any) whose
// data does not match the CRC in their header: written only in part when
// the power went.
inline std::set<int32_t> TornPages(const std::vector<uint8_t>& bytes, int32_t pageSize,
                                   int16_t type = kAnyPageType) {
  std::set<int32_t> torn;
  const int32_t dataSize = pageSize - kPageHeaderSize;
  for (size_t at = 380, n = 0; at + pageSize <= bytes.size(); at += pageSize, ++n) {
    const TZDBPageHeader h = TZDBPageHeader::Decode(bytes.data() + at);
    if ((type != kAnyPageType && h.PageType != type) || h.CRC32 == 0) continue;
    if (UpdateCRC32(0, bytes.data() + at + kPageHeaderSize, dataSize) != h.CRC32) {
      torn.insert(static_cast<int32_t>(n));
    }
  }
  return torn;
}

// Seeds of a power-cut sweep: `usual`, or TALLYO_POWER_CUT_SEEDS for a
// longer run by hand.
inline uint32_t PowerCutSeedCount(uint32_t usual) {
  const char* text = std::getenv("TALLYO_POWER_CUT_SEEDS");
  const int count = text != nullptr ? std::atoi(text) : 0;
  return count > 0 ? static_cast<uint32_t>(count) : usual;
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

  // The pages the first PFS page as stored marks used, but for the pages
  // of the table list: a change of the list writes it to other pages.
  // With the number of list pages, so that a list that grew shows.
  std::pair<std::set<int32_t>, size_t> UsedPagesBesideTableList(int32_t pageSize = 4096) const {
    const std::vector<uint8_t> bytes = Bytes();
    const auto page = [&](int32_t n) -> const uint8_t* {
      const size_t start = 380 + static_cast<size_t>(n) * static_cast<size_t>(pageSize);
      return start + static_cast<size_t>(pageSize) <= bytes.size() ? bytes.data() + start : nullptr;
    };
    std::set<int32_t> list;
    const uint8_t* directory = page(2);
    if (directory != nullptr) {
      // The first entry of kind 1 behind the directory's 10-byte file header.
      const uint8_t* entries = directory + kPageHeaderSize + 10;
      const int32_t count = LoadI32(directory + kPageHeaderSize + 1) / 5;
      int32_t next = -1;
      for (int32_t i = 0; i < count && next < 0; ++i) {
        if (entries[5 * i] == 1) next = LoadI32(entries + 5 * i + 1);
      }
      while (next >= 0 && page(next) != nullptr && list.insert(next).second) {
        next = LoadI32(page(next) + TZDBPageHeader::kNextPageNo);
      }
    }
    std::set<int32_t> used;
    const uint8_t* pfs = page(0);
    for (int32_t n = 0; pfs != nullptr && n < (pageSize - kPageHeaderSize) * 8; ++n) {
      if ((pfs[kPageHeaderSize + n / 8] >> (n % 8) & 1) != 0 && !list.count(n)) used.insert(n);
    }
    return {used, list.size()};
  }

  TempFolder folder_;
  std::string path_ = folder_.File("test.dbo");
  rtl::TManualClock clock_;
  rtl::TScopedClock scopedClock_;
};

class CatalogDiskTest : public DiskTest {
 protected:
  // A database data for the test file, with the settings of a new database.
  std::unique_ptr<TZDBDiskDatabaseData> NewData(int32_t maxConnections = 500) const {
    auto data = std::make_unique<TZDBDiskDatabaseData>();
    data->SetDatabaseName(path_);
    data->SetMaxConnections(maxConnections);
    return data;
  }
  void CreateDatabase(int32_t maxConnections = 500) const {
    NewData(maxConnections)->CreateDatabase();
  }

  // Writes the engine session's pages (catalogue and lock files made by a
  // test), inside the database's section as the table layer does.
  static void CommitEngineSession(TZDBDiskDatabaseData& data) {
    TZDBSectionGuard inside(data.Section());
    data.PageManager()->ApplyChanges(kEngineSessionID);
  }

  // A new page of session 0 holding v, made inside the database's section.
  static int32_t NewPageOf(TZDBDiskDatabaseData& data, uint8_t v) {
    TZDBSectionGuard inside(data.Section());
    return NewPage(*data.DiskPageManager(), v);
  }

  // Runs f in a forked child; its answer (0 to 255) is the child's exit
  // status, and an exception gives 254.
  static int InChild(const std::function<int()>& f) { return ForkChild(f, 254); }
};

}  // namespace zdb::test
