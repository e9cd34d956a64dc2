// A BLOB store on a database file of its own, for the tests of BLOB storage:
// the page index made and committed, values made of bytes that tell where
// they came from, and the map pages as stored.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/storage/catalog/ZDBFreeSpaceManager.h"
#include "engine/storage/record/ZDBDiskBlobManager.h"
#include "tests/engine/storage/DiskTestSupport.h"

namespace zdb::test {

// A value of size stored bytes; the bytes and the sizes follow from seed.
inline void FillBlobEntry(TZDBBlobCacheEntry& entry, int64_t size, uint32_t seed) {
  entry.AllocateData(size);
  std::mt19937 rng(seed);
  for (int64_t i = 0; i < size; ++i) entry.Data[i] = static_cast<uint8_t>(rng());
  entry.BlockCount = static_cast<int32_t>(seed % 1000);
  entry.UncompressedSize = size * 2 + seed;
}

class BlobStoreTest : public DiskTest {
 protected:
  static constexpr int32_t kSession = 0;

  void SetUp() override { OpenStore(Create()); }

  void OpenStore(std::unique_ptr<TZDBDiskPageManager> pages) {
    blobs_.reset();
    pages_ = std::move(pages);
    blobs_ = std::make_unique<TZDBDiskBlobManager>(pages_.get(), nullptr, nullptr);
    blobs_->CreateStorage();
    pages_->ApplyChanges(kEngineSessionID);
  }

  static void Fill(TZDBBlobCacheEntry& entry, int64_t size, uint32_t seed) {
    FillBlobEntry(entry, size, seed);
  }

  TZDBBlobReference Write(int64_t size, uint32_t seed) {
    TZDBBlobCacheEntry entry;
    Fill(entry, size, seed);
    TZDBBlobReference ref;
    blobs_->WriteBlobValue(kSession, entry, ref);
    return ref;
  }

  // The value ref names is the one Write stored for size and seed.
  void ExpectValue(const TZDBBlobReference& ref, int64_t size, uint32_t seed) {
    TZDBBlobCacheEntry expected;
    Fill(expected, size, seed);
    TZDBBlobCacheEntry read;
    blobs_->ReadBlobValue(kSession, read, ref);
    ASSERT_EQ(read.DataSize, size);
    EXPECT_EQ(read.BlockCount, expected.BlockCount);
    EXPECT_EQ(read.UncompressedSize, expected.UncompressedSize);
    EXPECT_FALSE(read.Modified);
    if (size > 0) {
      ASSERT_EQ(std::vector<uint8_t>(read.Data, read.Data + size),
                std::vector<uint8_t>(expected.Data, expected.Data + size));
    }
  }

  void Commit() { pages_->ApplyChanges(kSession); }

  // Pages the session took so far.
  size_t PagesTaken() const {
    const std::vector<int32_t>* taken = pages_->AllocatedPagesOf(kSession);
    return taken ? taken->size() : 0;
  }

  std::unique_ptr<TZDBDiskPageManager> pages_;
  std::unique_ptr<TZDBDiskBlobManager> blobs_;
};

}  // namespace zdb::test
