// The page cache and the commit path.
//
//   BM_CacheHit          GetPage and the release of its reference of pages the shared cache holds
//   BM_CacheMissMemory   every access evicts and reads again (storage in memory:
//                        the cost of the cache itself on a miss)
//   BM_CacheMissFile     the same with pages read from a database file
//   BM_ChangeAndCommit   N pages of a file changed, then one commit (no sync)
//   BM_AddAndCommit      one new page per commit, as a program posting rows
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/storage/page/ZDBDiskPageManager.h"
#include "platform/os/File.h"

namespace {

using namespace zdb;

// Pages kept in one block of memory; reads copy a page, like a file whose
// pages the system caches.
class MemoryStorage : public TZDBPageManager {
 public:
  MemoryStorage(int32_t pages, int32_t capacity) : store_(static_cast<size_t>(pages) * 4096) {
    SetPageGeometry(4096, kPageHeaderSize);
    SetCacheCapacity(capacity);
    for (int32_t p = 0; p < pages; ++p)
      TZDBPageHeader::Init(&store_[static_cast<size_t>(p) * 4096]);
  }
  void AllocatePage(TZDBPage*) override {}
  void FreePage(int32_t) override {}
  bool ReadPage(TZDBPage* page) override {
    page->ReserveBuffer();
    std::memcpy(page->GetBuffer(), &store_[static_cast<size_t>(page->PageNo()) * 4096], 4096);
    return true;
  }
  void WritePage(TZDBPage* page) override {
    std::memcpy(&store_[static_cast<size_t>(page->PageNo()) * 4096], page->GetBuffer(), 4096);
  }

 private:
  std::vector<uint8_t> store_;
};

void BM_CacheHit(benchmark::State& state) {
  const auto pages = static_cast<int32_t>(state.range(0));
  MemoryStorage m(pages, 1000);
  for (int32_t p = 0; p < pages; ++p)
    m.GetPage(0, p, TZDBCacheCheck::Validate, kAnyPageType).Reset();
  int32_t p = 0;
  for (auto _ : state) {
    TZDBPageRef page = m.GetPage(0, p, TZDBCacheCheck::Validate, kAnyPageType);
    benchmark::DoNotOptimize(page->GetData()[0]);
    p = (p * 7 + 1) % pages;  // scattered order over the hot set
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CacheHit)->Arg(100)->Arg(1000);

void BM_CacheMissMemory(benchmark::State& state) {
  MemoryStorage m(4000, 1000);
  int32_t p = 0;
  for (auto _ : state) {
    m.GetPage(0, p, TZDBCacheCheck::Validate, kAnyPageType).Reset();
    p = (p + 1) % 4000;  // a scan larger than the cache: every access misses
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CacheMissMemory);

std::string BenchFile() {
  return os::TempFolder() + "/zdb-pagecache-bench-" + std::to_string(::getpid()) + ".dbo";
}

// A database file of `pages` data pages, committed; left open.
std::unique_ptr<TZDBDiskPageManager> MakeDatabase(const std::string& path, int32_t pages) {
  auto m = std::make_unique<TZDBDiskPageManager>();
  m->CreateDatabase(path, {}, 4096, 8);
  for (int32_t i = 0; i < pages; ++i) m->AddNewPage(0, ptTableRecord).Reset();
  m->ApplyChanges(0);
  return m;
}

void BM_CacheMissFile(benchmark::State& state) {
  const std::string path = BenchFile();
  auto m = MakeDatabase(path, 4000);
  m->SetCacheCapacity(1000);
  int32_t p = 2;
  for (auto _ : state) {
    m->GetPage(0, p, TZDBCacheCheck::Validate, ptTableRecord).Reset();
    if (++p == 4002) p = 2;
  }
  state.SetItemsProcessed(state.iterations());
  m.reset();
  std::remove(path.c_str());
}
BENCHMARK(BM_CacheMissFile);

void BM_ChangeAndCommit(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  const std::string path = BenchFile();
  auto m = MakeDatabase(path, n);
  uint8_t v = 0;
  for (auto _ : state) {
    ++v;
    for (int32_t p = 2; p < 2 + n; ++p) {
      TZDBPageRef page = m->GetPage(0, p, TZDBCacheCheck::Validate, ptTableRecord);
      page->GetData()[0] = v;
      page->SetDirty(true);
    }
    m->ApplyChanges(0);
  }
  state.SetItemsProcessed(state.iterations() * n);
  m.reset();
  std::remove(path.c_str());
}
BENCHMARK(BM_ChangeAndCommit)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

void BM_AddAndCommit(benchmark::State& state) {
  const std::string path = BenchFile();
  auto m = MakeDatabase(path, 0);
  for (auto _ : state) {
    m->AddNewPage(0, ptTableRecord).Reset();
    m->ApplyChanges(0);
  }
  state.SetItemsProcessed(state.iterations());
  m.reset();
  std::remove(path.c_str());
}
BENCHMARK(BM_AddAndCommit);

}  // namespace
