// BLOB values as record buffers carry them: written through the compressed
// BLOB stream or as blocks, stored with the record, read back; the cache of
// values the buffers name; freeing every value of a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/foundation/ZDBCompressedBLOBStream.h"
#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBStream.h"
#include "engine/storage/catalog/ZDBFreeSpaceManager.h"
#include "engine/storage/record/ZDBDiskBlobManager.h"
#include "engine/storage/record/ZDBDiskRecordManager.h"
#include "engine/storage/table/ZDBFieldManager.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb::test {
namespace {

constexpr int32_t kID = 0;
constexpr int32_t kPicture = 1;  // BLOB, ZLIB level 1
constexpr int32_t kNotes = 2;    // MEMO, stored plain

// Text-like bytes: compressible, with every byte value now and then.
std::vector<uint8_t> Value(int64_t size, uint32_t seed) {
  static const char* const words[] = {"walnut ", "desk ", "1897 ", "brass ", "lamp ", "\x01\xFE"};
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(static_cast<size_t>(size));
  for (size_t i = 0; i < v.size();) {
    for (const char* w = words[rng() % 6]; *w && i < v.size(); ++w) v[i++] = *w;
  }
  return v;
}

class BlobFieldTest : public DiskTest {
 protected:
  static constexpr int32_t kSession = 0;

  void SetUp() override {
    TZDBFieldDefs defs;
    TZDBFieldDef* id = defs.AddFieldDef();
    id->Name = "ID";
    id->SetDataType(dtInteger, 0);
    TZDBFieldDef* picture = defs.AddFieldDef();
    picture->Name = "PICTURE";
    picture->SetDataType(dtBlob, 0);
    picture->CompressionAlgorithm = static_cast<uint8_t>(TZDBCompressionAlgorithm::ZLIB);
    picture->CompressionMode = 1;
    TZDBFieldDef* notes = defs.AddFieldDef();
    notes->Name = "NOTES";
    notes->SetDataType(dtMemo, 0);
    fields_.SetFieldDefs(defs);
    pages_ = Create();
    records_ = std::make_unique<TZDBDiskRecordManager>(pages_.get(), 5, &fields_);
    const TZDBFieldDefs& d = fields_.FieldDefs();
    records_->SetRecordLayout(d.GetRecordSize() + 7, d.GetStoredRecordSize(), d.GetCount());
    blobs_ = std::make_unique<TZDBDiskBlobManager>(pages_.get(), records_.get(), &fields_);
    records_->CreateStorage();
    blobs_->CreateStorage();
    pages_->ApplyChanges(kEngineSessionID);
    created_ = MapPages();
  }

  void TearDown() override {
    EXPECT_EQ(blobs_->Cache.Count(), 0);
    pages_->CancelChanges(kSession);
  }

  // A new record buffer: every field NULL.
  std::vector<uint8_t> NewBuffer() const {
    std::vector<uint8_t> b(static_cast<size_t>(records_->RecordBufferSize()), 0);
    for (int32_t i = 0; i < 3; ++i) SetBufferBit(true, i, b.data());
    return b;
  }

  TZDBBLOBDescriptor Descriptor(int32_t fieldNo) const {
    const TZDBFieldDef& def = *fields_.FieldDefs().GetFieldDef(fieldNo);
    TZDBBLOBDescriptor d;
    d.BlockSize = def.BlockSize;
    d.CompressionAlgorithm = def.CompressionAlgorithm;
    d.CompressionMode = def.CompressionMode;
    return d;
  }

  // As a cursor writes a field: a new value through a compressed stream.
  void WriteThroughStream(std::vector<uint8_t>& buffer, int32_t fieldNo,
                          const std::vector<uint8_t>& value) {
    TZDBTemporaryStream inner;
    TZDBCompressedBLOBStream blob(inner, false, true, Descriptor(fieldNo));
    for (size_t done = 0; done < value.size();) {
      const auto n = static_cast<int32_t>(std::min<size_t>(value.size() - done, 70000));
      ASSERT_EQ(blob.Write(value.data() + done, n), n);
      done += static_cast<size_t>(n);
    }
    blobs_->WriteFromStream(buffer.data(), fieldNo, blob, inner, true);
  }

  // As a cursor reads a field: its stored form opened as a stream.
  std::vector<uint8_t> ReadThroughStream(std::vector<uint8_t>& buffer, int32_t fieldNo) {
    TZDBTemporaryStream stored;
    TZDBBLOBDescriptor d = Descriptor(fieldNo);
    blobs_->ReadToStream(kSession, buffer.data(), stored, d, fieldNo);
    stored.SetPosition(0);
    TZDBCompressedBLOBStream blob(stored, false, false, d);
    std::vector<uint8_t> value(static_cast<size_t>(blob.Size()));
    for (size_t done = 0; done < value.size();) {
      const auto n = static_cast<int32_t>(std::min<size_t>(value.size() - done, 1 << 20));
      EXPECT_EQ(blob.Read(value.data() + done, n), n);
      done += static_cast<size_t>(n);
    }
    blobs_->FreeCachedField(buffer.data(), fieldNo, false);
    return value;
  }

  TZDBBlobReference Reference(std::vector<uint8_t>& buffer, int32_t fieldNo) {
    TZDBBlobCacheEntry* entry = nullptr;
    TZDBBlobReference ref;
    blobs_->GetBlobField(buffer.data(), fieldNo, entry, ref);
    return ref;
  }
  TZDBBlobCacheEntry* Entry(std::vector<uint8_t>& buffer, int32_t fieldNo) {
    TZDBBlobCacheEntry* entry = nullptr;
    TZDBBlobReference ref;
    blobs_->GetBlobField(buffer.data(), fieldNo, entry, ref);
    return entry;
  }

  // Stores the buffer's values and inserts the record.
  TZDBRecordID Post(std::vector<uint8_t>& buffer) {
    blobs_->WriteRecordBlobs(kSession, buffer.data());
    TZDBRecordID id;
    EXPECT_TRUE(records_->InsertRecord(kSession, buffer.data(), id));
    return id;
  }

  std::vector<uint8_t> ReadBack(const TZDBRecordID& id) {
    std::vector<uint8_t> buffer = NewBuffer();
    TZDBRecordRequest request;
    request.RecordID = id;
    request.Buffer = buffer.data();
    records_->ReadRecord(kSession, request);
    EXPECT_EQ(request.Result, grrFound);
    return buffer;
  }

  void Commit() { pages_->ApplyChanges(kSession); }

  TZDBBaseFieldManager fields_{nullptr};
  std::unique_ptr<TZDBDiskPageManager> pages_;
  std::unique_ptr<TZDBDiskRecordManager> records_;
  std::unique_ptr<TZDBDiskBlobManager> blobs_;
  std::vector<uint8_t> created_;  // the maps with the two indexes' roots in use
};

// Values of every form written as a cursor writes them, stored with their
// record, read back from the file as a cursor reads them; the compressed
// field stores fewer bytes than the value, the plain one exactly the value.
TEST_F(BlobFieldTest, ValuesRoundTripThroughRecordsAndStreams) {
  for (int64_t size : {0LL, 1LL, 4031LL, 4032LL, 102401LL, 1LL << 20}) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> picture = Value(size, 1);
    const std::vector<uint8_t> notes = Value(size, 2);
    std::vector<uint8_t> buffer = NewBuffer();
    SetBufferBit(false, kID, buffer.data());
    WriteThroughStream(buffer, kPicture, picture);
    WriteThroughStream(buffer, kNotes, notes);
    EXPECT_EQ(GetBufferBit(kPicture, buffer.data()), size == 0);
    EXPECT_EQ(Entry(buffer, kPicture)->Modified, true);
    const TZDBRecordID id = Post(buffer);
    // Stored: the entries are gone and the references name the values.
    EXPECT_EQ(blobs_->Cache.Count(), 0);
    EXPECT_EQ(Reference(buffer, kPicture).HasValue(), size > 0);
    Commit();

    std::vector<uint8_t> back = ReadBack(id);
    EXPECT_EQ(ReadThroughStream(back, kPicture), picture);
    EXPECT_EQ(ReadThroughStream(back, kNotes), notes);
    uint8_t* data = nullptr;
    TZDBBLOBInfo info;
    blobs_->ReadValue(kSession, back.data(), kNotes, data, info);
    EXPECT_EQ(info.UncompressedSize, size);
    ASSERT_EQ(info.DataSize, size);
    if (size > 0) {
      EXPECT_TRUE(std::equal(notes.begin(), notes.end(), data));
    }
    blobs_->ReadValue(kSession, back.data(), kPicture, data, info);
    EXPECT_EQ(info.UncompressedSize, size);
    if (size >= 4032) {
      EXPECT_LT(info.DataSize, size / 2);
    }
    blobs_->FreeCacheEntry(back.data(), kNotes, false);
    blobs_->FreeCacheEntry(back.data(), kPicture, false);
  }
}

// NULL fields read as nothing; an empty value written over a stored one
// frees it, leaves no reference and makes the field NULL.
TEST_F(BlobFieldTest, EmptyValuesAreNullAndFreeWhatWasStored) {
  std::vector<uint8_t> buffer = NewBuffer();
  TZDBMemoryStream stream;
  TZDBBLOBDescriptor d;
  d.BlockCount = 7;
  d.UncompressedSize = 7;
  blobs_->ReadToStream(kSession, buffer.data(), stream, d, kPicture);
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_EQ(d.BlockCount, 0);
  EXPECT_EQ(d.UncompressedSize, 0);
  uint8_t* data = buffer.data();
  TZDBBLOBInfo info{1, 2, 3};
  blobs_->ReadValue(kSession, buffer.data(), kPicture, data, info);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(info.DataSize + info.UncompressedSize + info.BlockCount, 0);

  const std::vector<uint8_t> value = Value(30000, 3);
  const TZDBBLOBInfo stored{1, 30000, 30000};
  blobs_->WriteValue(buffer.data(), kNotes, value.data(), stored);
  EXPECT_FALSE(GetBufferBit(kNotes, buffer.data()));
  const TZDBRecordID id = Post(buffer);
  Commit();
  EXPECT_NE(MapPages(), created_);

  blobs_->WriteValue(buffer.data(), kNotes, nullptr, TZDBBLOBInfo{});
  EXPECT_TRUE(GetBufferBit(kNotes, buffer.data()));
  blobs_->WriteRecordBlobs(kSession, buffer.data());
  EXPECT_EQ(Reference(buffer, kNotes), (TZDBBlobReference{-1, -1}));
  ASSERT_TRUE(records_->UpdateRecord(kSession, buffer.data(), id));
  Commit();
  std::vector<uint8_t> back = ReadBack(id);
  EXPECT_TRUE(GetBufferBit(kNotes, back.data()));
  EXPECT_TRUE(ReadThroughStream(back, kNotes).empty());

  // Whether the page index's root stays or not, the value's pages are
  // free again.
  records_->EmptyTable(kSession);
  Commit();
  EXPECT_EQ(MapPages(), created_);
}

// A buffer names its value by a handle: a modified value survives frees
// that are not forced, a copy of the buffer names the same value until it
// goes, and afterwards neither names anything.
TEST_F(BlobFieldTest, CachedValuesLiveWhileBuffersNameThem) {
  std::vector<uint8_t> buffer = NewBuffer();
  const std::vector<uint8_t> value = Value(100, 4);
  blobs_->WriteValue(buffer.data(), kPicture, value.data(), {1, 100, 100});
  std::vector<uint8_t> copy = buffer;
  TZDBBlobCacheEntry* entry = Entry(buffer, kPicture);
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->Modified);
  EXPECT_EQ(Entry(copy, kPicture), entry);
  blobs_->FreeCachedField(buffer.data(), kPicture, false);
  EXPECT_EQ(Entry(buffer, kPicture), entry);
  EXPECT_EQ(NativeErrorOf([&] { blobs_->CheckCacheReleased(); }), ecBlobCacheNotReleased);
  blobs_->FreeCachedField(copy.data(), kPicture, true);
  EXPECT_EQ(Entry(copy, kPicture), nullptr);
  EXPECT_EQ(Entry(buffer, kPicture), nullptr);
  EXPECT_EQ(blobs_->Cache.Count(), 0);
  blobs_->FreeCachedField(nullptr, kPicture, true);

  // A stored value comes back into the cache unmodified when read, and a
  // deleted record's value is freed while the buffer keeps its reference.
  blobs_->WriteValue(buffer.data(), kPicture, value.data(), {1, 100, 100});
  const TZDBRecordID id = Post(buffer);
  Commit();
  std::vector<uint8_t> back = ReadBack(id);
  const TZDBBlobReference ref = Reference(back, kPicture);
  blobs_->LoadBlobIntoCache(kSession, back.data(), kPicture);
  ASSERT_NE(Entry(back, kPicture), nullptr);
  EXPECT_FALSE(Entry(back, kPicture)->Modified);
  EXPECT_EQ(Entry(back, kPicture)->DataSize, 100);
  Entry(back, kPicture)->Modified = true;
  blobs_->FreeRecordBlobs(kSession, back.data());
  EXPECT_EQ(Reference(back, kPicture), ref);
  EXPECT_FALSE(Entry(back, kPicture)->Modified);
  blobs_->FreeCachedField(back.data(), kPicture, false);
  ASSERT_TRUE(records_->DeleteRecord(kSession, id));
  Commit();
  EXPECT_EQ(MapPages(), created_);

  // Fields that are not BLOB fields, and values that are not there.
  EXPECT_EQ(NativeErrorOf([&] { blobs_->LoadBlobIntoCache(kSession, back.data(), kID); }),
            ecBlobFieldNotFound);
  EXPECT_EQ(NativeErrorOf([&] { blobs_->FreeCachedField(back.data(), 3, true); }),
            ecBlobFieldNotFound);
  std::vector<uint8_t> broken = NewBuffer();
  SetBufferBit(false, kPicture, broken.data());
  TZDBMemoryStream stream;
  TZDBBLOBDescriptor d;
  EXPECT_EQ(
      NativeErrorOf([&] { blobs_->ReadToStream(kSession, broken.data(), stream, d, kPicture); }),
      ecBlobValueNotRead);
  uint8_t* data = nullptr;
  TZDBBLOBInfo info;
  EXPECT_EQ(
      NativeErrorOf([&] { blobs_->ReadValue(kSession, broken.data(), kPicture, data, info); }),
      ecBlobValueDamaged);
  EXPECT_EQ(NativeErrorOf([&] {
              blobs_->WriteValue(broken.data(), kPicture, nullptr, {1, 5, 5});
            }),
            ecDiskBlobNoData);
}

// Emptying a table frees the values of every record, small and large, and
// the maps return to what they were before the first record; dropping
// frees the page indexes too: no page but the maps stays in use.
TEST_F(BlobFieldTest, FreeingEveryValueGivesBackEveryPage) {
  std::mt19937 rng(8);
  auto fill = [&] {
    for (uint32_t i = 0; i < 150; ++i) {
      std::vector<uint8_t> buffer = NewBuffer();
      for (int32_t field : {kPicture, kNotes}) {
        if (rng() % 5 == 0) continue;  // NULL
        const int64_t size = rng() % 3 == 0 ? 4032 + rng() % 20000 : rng() % 4032;
        std::vector<uint8_t> value(static_cast<size_t>(size));
        for (uint8_t& b : value) b = static_cast<uint8_t>(rng());
        blobs_->WriteValue(buffer.data(), field, value.data(), {1, size, size});
      }
      Post(buffer);
      if (i % 40 == 0) Commit();
    }
    Commit();
  };
  fill();
  EXPECT_NE(MapPages(), created_);
  blobs_->FreeAllBlobs(kSession);
  records_->EmptyTable(kSession);
  Commit();
  EXPECT_EQ(MapPages(), created_);
  TZDBKeyPath path;
  EXPECT_FALSE(blobs_->SmallValues().PageIndex().GoFirst(kSession, path));

  fill();
  blobs_->DropStorage(kSession);
  records_->DropStorage(kSession);
  Commit();
  for (int32_t p = 2; p < pages_->GetPageCount(); ++p) {
    EXPECT_FALSE(pages_->FreeSpaceManager()->IsPageUsed(p)) << p;
  }
}

}  // namespace
}  // namespace zdb::test
