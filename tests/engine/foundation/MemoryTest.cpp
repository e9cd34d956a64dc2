/*
 * Checks the memory manager, which hands out aligned blocks, remembers the size of each and keeps
 * a running sum in Used. Each test has a manager of its own and mostly ends with Used back at 0,
 * so a block that is lost or counted twice shows up. The calls differ in how they fail: GetMem,
 * FreeAndNillMem and ReallocMem raise, and ReleaseMem reports. The freeing calls take the pointer
 * by reference and set it to null once the block is gone.
 */
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/ZDBException.h"
#include "tests/common/EngineErrorReports.h"
#include "tests/engine/foundation/ErrorCode.h"

namespace zdb {
namespace {

using zdb::testing::ErrorCodeOf;
using zdb::testing::TExpectedErrorReports;

TEST(TZDBMemoryManager, BlocksAreAlignedSizedAndCounted) {
  TZDBMemoryManager m;
  std::vector<void*> blocks;
  int64_t total = 0;
  for (int64_t size : {1, 13, 16, 713, 714, 4096, 65536, 1048576}) {
    void* p = m.GetMem(size);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << size;
    // The size asked for comes back, not a rounded one: 13 stays 13 although blocks start on
    // 16-byte bounds.
    EXPECT_EQ(m.GetMemSize(p), size);
    std::memset(p, 0x5A, static_cast<size_t>(size));  // the whole block is writable
    blocks.push_back(p);
    total += size;
  }
  // Used counts the requested bytes alone, here 1,119,665, without padding or bookkeeping.
  EXPECT_EQ(m.Used(), total);
  for (void*& p : blocks) m.FreeAndNillMem(p);
  EXPECT_EQ(m.Used(), 0);
  EXPECT_EQ(m.GetMemSize(nullptr), 0);
}

TEST(TZDBMemoryManager, AllocMemZeroesEveryByte) {
  TZDBMemoryManager m;
  for (int64_t size : {1, 100, 300000}) {
    // Dirty the heap first so that zero bytes are not a coincidence.
    void* dirty = m.GetMem(size);
    std::memset(dirty, 0xFF, static_cast<size_t>(size));
    m.FreeAndNillMem(dirty);
    auto* p = static_cast<uint8_t*>(m.AllocMem(size));
    for (int64_t i = 0; i < size; ++i) ASSERT_EQ(p[i], 0) << size << " at " << i;
    m.FreeAndNillMem(p);
  }
}

TEST(TZDBMemoryManager, BadSizesAreRefusedWithoutCountingThem) {
  TZDBMemoryManager m;
  struct Case {
    int64_t size;
    int32_t code;
  } cases[] = {
      {0, ecMemoryZeroSize},
      {-1, ecMemoryGetMem},
      {INT64_MIN, ecMemoryGetMem},
      {TZDBMemoryManager::kMaxBlockSize + 1, ecMemoryGetMem},
      {int64_t{1} << 32, ecMemoryGetMem},  // would wrap to 0 in the 32-bit size field
      {INT64_MAX, ecMemoryGetMem},
  };
  for (const Case& c : cases) {
    // Zero has a code of its own; negative and too large sizes share another. AllocMem must give
    // the same codes as GetMem.
    EXPECT_EQ(ErrorCodeOf([&] { m.GetMem(c.size); }), c.code) << c.size;
    EXPECT_EQ(ErrorCodeOf([&] { m.AllocMem(c.size); }), c.code) << c.size;
  }
  // A refused request must leave the sum alone, or the limit would shrink with every failure.
  EXPECT_EQ(m.Used(), 0);
  std::string message;
  EXPECT_EQ(ErrorCodeOf([&] { m.GetMem(0); }, &message), ecMemoryZeroSize);
  EXPECT_EQ(message, "Cannot allocate 0 bytes - Native error: 30286");
}

TEST(TZDBMemoryManager, LimitAllowsTheExactSumAndRefusesOneByteMore) {
  TZDBMemoryManager m;
  m.SetLimit(1000);
  void* a = m.GetMem(600);
  void* b = m.GetMem(400);  // Used reaches the limit exactly
  std::string message;
  EXPECT_EQ(ErrorCodeOf([&] { m.GetMem(1); }, &message), ecMemoryLimitExceeded);
  EXPECT_EQ(message, "Memory limit exceeded (Limit = 1000 bytes) - Native error: 30004");
  EXPECT_EQ(m.Used(), 1000);
  m.FreeAndNillMem(b);
  // With b gone Used is 600, so 401 would make 1001 and is refused, while 400 fits exactly.
  EXPECT_EQ(ErrorCodeOf([&] { m.GetMem(401); }), ecMemoryLimitExceeded);
  b = m.GetMem(400);
  // A reallocation counts the new size while the old block still exists.
  EXPECT_EQ(ErrorCodeOf([&] { m.ReallocMem(a, false, 1); }, &message), ecMemoryReallocMem);
  EXPECT_NE(message.find("- Native error: 30004"), std::string::npos) << message;
  EXPECT_EQ(m.GetMemSize(a), 600);  // the old block is untouched
  m.FreeAndNillMem(a);
  m.FreeAndNillMem(b);
  EXPECT_EQ(m.Used(), 0);
  // The available figure is capped by the limit, even if the system has more.
  EXPECT_LE(m.GetAvailableMemory(), 1000);
  // A limit of 0 does not cap the figure at 0: what is available is still above it.
  m.SetLimit(0);
  // One call, then the figure it kept (the system's figure moves between calls).
  const int64_t available = m.GetAvailableMemory();
  EXPECT_EQ(available, m.LastAvailable());
  EXPECT_GT(m.LastAvailable(), 0);
}

TEST(TZDBMemoryManager, LimitHoldsUnderConcurrentCallers) {
  // Each thread takes blocks until refused; if the test and the addition
  // were separate steps, threads could pass the limit together.
  TZDBMemoryManager m;
  m.SetLimit(100 * 64);
  // Sized before the threads start, so the references they hold stay valid. Each thread fills its
  // own vector and needs no lock.
  std::vector<std::vector<void*>> taken(8);
  std::vector<std::thread> threads;
  for (auto& mine : taken) {
    threads.emplace_back([&m, &mine] {
      for (;;) {
        try {
          mine.push_back(m.GetMem(64));
        } catch (const EZDBException&) {
          return;
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  size_t count = 0;
  for (auto& mine : taken) count += mine.size();
  // 6400 bytes hold exactly 100 blocks of 64: more would mean the limit was passed, fewer that a
  // block was refused while room remained.
  EXPECT_EQ(count, 100u);
  EXPECT_EQ(m.Used(), 100 * 64);
  for (auto& mine : taken)
    for (void*& p : mine) m.FreeAndNillMem(p);
  EXPECT_EQ(m.Used(), 0);
}

TEST(TZDBMemoryManager, OverrunIsReportedAfterTheBlockIsReleased) {
  if (!TZDBMemoryManager::kGuarded) GTEST_SKIP() << "built without guard words";
  TZDBMemoryManager m;
  auto* p = static_cast<uint8_t*>(m.GetMem(10));
  p[10] = 0;  // one byte past the end
  EXPECT_EQ(ErrorCodeOf([&] { m.FreeAndNillMem(p); }), ecMemoryOverrun);
  // The pointer is null although the call raised, so a handler cannot free the block a second
  // time.
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(m.Used(), 0);

  // Reallocating an overrun block releases it too.
  void* q = m.GetMem(20);
  // This is the second byte past the end, so the check has to cover more than the first one.
  static_cast<uint8_t*>(q)[21] = 0;
  std::string message;
  EXPECT_EQ(ErrorCodeOf([&] { m.ReallocMem(q, false, 40); }, &message), ecMemoryReallocMem);
  // The inner error keeps its own suffix, 30137, and the outer one adds 30014 behind it.
  EXPECT_EQ(
      message,
      "ReallocMem error: Memory overrun detected - Native error: 30137 - Native error: 30014");
  EXPECT_EQ(q, nullptr);
  EXPECT_EQ(m.Used(), 0);

  // The release path of destructors reports instead of raising.
  void* r = m.GetMem(5);
  static_cast<uint8_t*>(r)[5] = 0;
  // Collects the reports made while it lives, so that the expected one can be read here.
  TExpectedErrorReports reports;
  m.ReleaseMem(r);
  const std::vector<std::string> reported = reports.Take();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0].find("memory overrun detected behind"), std::string::npos);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(m.Used(), 0);
}

TEST(TZDBMemoryManager, ForeignPointersAreRefusedAndLeftAlone) {
  TZDBMemoryManager m;
  alignas(16) uint8_t foreign[64] = {};
  // Half of the array lies before the pointer, so bytes in front of it, where a block header could
  // be, are readable zeros.
  void* p = foreign + 32;
  void* const original = p;
  EXPECT_EQ(ErrorCodeOf([&] { m.FreeAndNillMem(p); }), ecMemoryFreeInvalidPointer);
  // A refused pointer is not set to null, since its memory still belongs to someone else.
  EXPECT_EQ(p, original);
  EXPECT_EQ(ErrorCodeOf([&] { m.GetMemSize(p); }), ecMemorySizeInvalidPointer);
  std::string message;
  EXPECT_EQ(ErrorCodeOf([&] { m.ReallocMem(p, true, 10); }, &message), ecMemoryReallocMem);
  EXPECT_EQ(message,
            "ReallocMem error: Invalid pointer - Native error: 30002 - Native error: 30014");
  EXPECT_EQ(p, original);
  void* none = nullptr;
  EXPECT_EQ(ErrorCodeOf([&] { m.FreeAndNillMem(none); }), ecMemoryFreeInvalidPointer);
  m.ReleaseMem(none);  // allowed: clean-up paths release what may not exist
  EXPECT_EQ(m.Used(), 0);
}

TEST(TZDBMemoryManager, ReallocKeepsLeadingBytesAndZeroesGrowthOnRequest) {
  TZDBMemoryManager m;
  auto* p = static_cast<uint8_t*>(m.GetMem(100));
  // The values 1 to 100 are never 0, so leftovers are told apart from zeroed growth: after the cut
  // to 40, bytes 40 to 99 may still hold 41 to 100, and growing must clear them.
  for (int i = 0; i < 100; ++i) p[i] = static_cast<uint8_t>(i + 1);
  m.ReallocMem(p, false, 40);
  EXPECT_EQ(m.GetMemSize(p), 40);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(p[i], i + 1);
  m.ReallocMemZero(p, 200000);  // large enough to move
  EXPECT_EQ(m.GetMemSize(p), 200000);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(p[i], i + 1);
  for (int i = 40; i < 200000; ++i) ASSERT_EQ(p[i], 0) << i;
  EXPECT_EQ(m.Used(), 200000);
  // Reallocating to 0 is an error and not a way to free; the block keeps its size and must still
  // be released.
  EXPECT_EQ(ErrorCodeOf([&] { m.ReallocMem(p, false, 0); }), ecMemoryReallocMem);
  EXPECT_EQ(m.GetMemSize(p), 200000);
  m.FreeAndNillMem(p);
  EXPECT_EQ(m.Used(), 0);
}

}  // namespace
}  // namespace zdb
