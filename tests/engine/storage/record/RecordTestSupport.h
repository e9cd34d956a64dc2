// Record and BLOB stores on a database file of their own, for the tests of
// the record floor: RecordStoreTest (the disk record manager over a table of
// an INTEGER and a BYTES field, records whose bytes follow from a seed, and
// walks in storage order through ReadRecord) and BlobStoreTest (the disk
// BLOB manager, its page index made and committed, values made of bytes that
// tell where they came from).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/catalog/ZDBFreeSpaceManager.h"
#include "engine/storage/record/ZDBDiskBlobManager.h"
#include "engine/storage/record/ZDBDiskRecordManager.h"
#include "engine/storage/record/ZDBRecordPage.h"
#include "engine/storage/record/ZDBRecordSalvage.h"
#include "engine/storage/table/ZDBFieldManager.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/engine/storage/TableTestSupport.h"

namespace zdb::test {

// The disk record manager with its counts open to the tests that set them
// (a file's counts live in its table's most-updated file).
class TestDiskRecords : public TZDBDiskRecordManager {
 public:
  using TZDBDiskRecordManager::TZDBDiskRecordManager;
  void SetRecordCount(int64_t count) { recordCount_ = count; }
  void SetChangeCounter(int32_t counter) { changeCounter_ = counter; }
};

// Storage order of record ids.
struct RecordIDLess {
  bool operator()(const TZDBRecordID& a, const TZDBRecordID& b) const {
    return a.PageNo != b.PageNo ? a.PageNo < b.PageNo : a.Slot < b.Slot;
  }
};
using RecordModel = std::map<TZDBRecordID, std::vector<uint8_t>, RecordIDLess>;

// The page manager of a store on the test's file, and the session that
// works on it.
class StoreTest : public DiskTest {
 protected:
  static constexpr int32_t kSession = 0;

  void Commit() { pages_->ApplyChanges(kSession); }

  // Pages the session took so far.
  size_t PagesTaken() const {
    const std::vector<int32_t>* taken = pages_->AllocatedPagesOf(kSession);
    return taken ? taken->size() : 0;
  }

  std::unique_ptr<TZDBDiskPageManager> pages_;
};

class RecordStoreTest : public StoreTest {
 protected:
  static constexpr int32_t kTableID = 77;

  // A new file with pages of pageSize bytes and records of recordSize
  // stored bytes (at least 6: the null bitmap, an Int32, a BYTES field and
  // its length byte); the index made and committed.
  void MakeStore(int16_t pageSize, int32_t recordSize, const TZDBPassword& password = {}) {
    TZDBFieldDefs defs;
    AddField(defs, "N", dtInteger);
    AddField(defs, "B", dtBytes, recordSize - 6);
    fields_.SetFieldDefs(defs);
    records_.reset();
    pages_.reset();
    pages_ = Create(pageSize, 8, password);
    Attach(-1);
    records_->CreateStorage();
    pages_->ApplyChanges(kEngineSessionID);
  }

  // A new file as MakeStore makes it, with records of an integer N and a
  // text S of up to 20 characters (TextRecord).
  void MakeTextStore(int16_t pageSize) {
    TZDBFieldDefs defs;
    AddField(defs, "N", dtInteger);
    AddField(defs, "S", dtString, 20);
    fields_.SetFieldDefs(defs);
    records_.reset();
    pages_.reset();
    pages_ = Create(pageSize, 8);
    Attach(-1);
    records_->CreateStorage();
    pages_->ApplyChanges(kEngineSessionID);
  }
  // The memory image of text record `seed`: N the seed, S "row <seed>".
  std::vector<uint8_t> TextRecord(uint32_t seed) const {
    std::vector<uint8_t> r(static_cast<size_t>(MemorySize()), 0);
    const TZDBFieldDefs& defs = fields_.FieldDefs();
    StoreI32(r.data() + defs.GetFieldDef(0)->MemoryOffset, static_cast<int32_t>(seed));
    const std::string text = "row " + std::to_string(seed);
    std::copy(text.begin(), text.end(), r.begin() + defs.GetFieldDef(1)->MemoryOffset);
    return r;
  }

  // A record manager over pages_ with the given root (-1: none yet).
  void Attach(int32_t root) {
    records_ = std::make_unique<TestDiskRecords>(pages_.get(), kTableID, &fields_);
    const TZDBFieldDefs& defs = fields_.FieldDefs();
    records_->SetRecordLayout(defs.GetRecordSize() + 7, defs.GetStoredRecordSize(),
                              defs.GetCount());
    records_->PageIndex.SetRootPageNo(root);
  }

  // Stores the file's format version (offset 18 of the header) and has the
  // page manager read it.
  void SetStoredVersion(double version) {
    std::vector<uint8_t> bytes(8);
    StoreF64(bytes.data(), version);
    PatchFile(path_, 18, bytes);
    pages_->ReadHeader();
  }

  // Reopens the file and a record manager with the same root and count.
  bool Reopen(bool readOnly = false, bool multiUser = false, const TZDBPassword& password = {}) {
    const int32_t root = records_->PageIndex.RootPageNo;
    const int64_t count = records_->RecordCount();
    records_.reset();
    pages_.reset();
    auto r = Open(readOnly, false, multiUser, password);
    pages_ = std::move(r.manager);
    Attach(root);
    records_->SetRecordCount(count);
    return r.needsRepair;
  }

  int32_t MemorySize() const { return fields_.FieldDefs().GetRecordSize(); }

  // The memory image of record `seed`: both fields set.
  std::vector<uint8_t> Record(uint32_t seed) const {
    std::vector<uint8_t> r(static_cast<size_t>(MemorySize()), 0);
    const TZDBFieldDefs& defs = fields_.FieldDefs();
    StoreI32(r.data() + defs.GetFieldDef(0)->MemoryOffset, static_cast<int32_t>(seed));
    const TZDBFieldDef& b = *defs.GetFieldDef(1);
    for (int32_t i = 0; i < b.MemorySize; ++i) {
      r[static_cast<size_t>(b.MemoryOffset + i)] = static_cast<uint8_t>(seed * 31 + i);
    }
    return r;
  }

  TZDBRecordID Insert(uint32_t seed, int32_t session = kSession) {
    const std::vector<uint8_t> r = Record(seed);
    TZDBRecordID id;
    EXPECT_TRUE(records_->InsertRecord(session, r.data(), id));
    return id;
  }

  // The table's page index rebuilt from its pages, its count forgotten
  // first; what the rebuild found.
  TZDBTableSalvage Rebuild() {
    records_->SetRecordCount(0);
    TZDBTableSalvage salvage;
    records_->RebuildPageIndex(kSession, salvage);
    return salvage;
  }

  // Records 0 to count - 1 inserted and committed; the model of them.
  RecordModel InsertCommitted(uint32_t count) {
    RecordModel model;
    for (uint32_t i = 0; i < count; ++i) {
      const TZDBRecordID id = Insert(i);
      model[id] = Record(i);
    }
    Commit();
    return model;
  }

  TZDBRecordRequest Read(TZDBGetRecordMode mode, const TZDBRecordID& from, bool bof = false,
                         bool eof = false, uint8_t* buffer = nullptr) {
    TZDBRecordRequest request;
    request.Mode = mode;
    request.RecordID = from;
    request.Bof = bof;
    request.Eof = eof;
    request.Buffer = buffer;
    records_->ReadRecord(kSession, request);
    return request;
  }

  // Every record in storage order (forward) or backwards, through
  // ReadRecord from BOF or EOF.
  std::vector<std::pair<TZDBRecordID, std::vector<uint8_t>>> Walk(bool forward) {
    std::vector<std::pair<TZDBRecordID, std::vector<uint8_t>>> out;
    std::vector<uint8_t> buffer(static_cast<size_t>(MemorySize()));
    TZDBRecordRequest request;
    request.Mode = forward ? grmNext : grmPrior;
    request.Bof = forward;
    request.Eof = !forward;
    request.Buffer = buffer.data();
    for (;;) {
      records_->ReadRecord(kSession, request);
      if (request.Result != grrFound) break;
      out.emplace_back(request.RecordID, buffer);
      if (out.size() > 1000000) break;
    }
    if (!out.empty() || records_->RecordCount() != 0) {
      EXPECT_EQ(request.Result, forward ? grrAfterLast : grrBeforeFirst);
    }
    return out;
  }

  // The store holds exactly the model: both walks, the index counts against
  // the pages' bitmaps, RecordCount and the physical record numbers.
  void ExpectStore(const RecordModel& model) {
    std::vector<std::pair<TZDBRecordID, std::vector<uint8_t>>> expected(model.begin(), model.end());
    ASSERT_EQ(Walk(true), expected);
    std::reverse(expected.begin(), expected.end());
    ASSERT_EQ(Walk(false), expected);
    EXPECT_EQ(records_->RecordCount(), static_cast<int64_t>(model.size()));
    records_->CheckRecordCount(kSession);
    std::vector<int32_t> pages;
    records_->PageIndex.GetPages(kSession, pages);
    std::map<int32_t, int64_t> perPage;
    for (const auto& entry : model) ++perPage[entry.first.PageNo];
    ASSERT_EQ(pages.size(), perPage.size());
    for (int32_t pageNo : pages) {
      TZDBPageRef page = pages_->GetPage(kSession, pageNo, TZDBCacheCheck::Validate, ptTableRecord);
      EXPECT_EQ(page->TableID(), kTableID);
      TZDBSmallRecordPage view(page.get(), records_->RecordsPerPage(), records_->RecordSize());
      EXPECT_EQ(view.GetRecordCount(), perPage[pageNo]) << pageNo;
    }
    int64_t recNo = 1;
    for (const auto& entry : model) {
      if (recNo % 7 == 1 || recNo == static_cast<int64_t>(model.size())) {
        EXPECT_EQ(records_->GetPhysicalRecNo(kSession, entry.first), recNo);
        TZDBRecordID id;
        records_->GotoPhysicalRecNo(kSession, id, recNo);
        EXPECT_EQ(id, entry.first);
      }
      ++recNo;
    }
  }

  void TearDown() override {
    if (pages_) pages_->CancelChanges(kSession);
  }

  TZDBBaseFieldManager fields_{nullptr};
  std::unique_ptr<TestDiskRecords> records_;
};

// A value of size stored bytes; the bytes and the sizes follow from seed.
inline void FillBlobEntry(TZDBBlobCacheEntry& entry, int64_t size, uint32_t seed) {
  entry.AllocateData(size);
  std::mt19937 rng(seed);
  for (int64_t i = 0; i < size; ++i) entry.Data[i] = static_cast<uint8_t>(rng());
  entry.BlockCount = static_cast<int32_t>(seed % 1000);
  entry.UncompressedSize = size * 2 + seed;
}

class BlobStoreTest : public StoreTest {
 protected:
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

  std::unique_ptr<TZDBDiskBlobManager> blobs_;
};

}  // namespace zdb::test
