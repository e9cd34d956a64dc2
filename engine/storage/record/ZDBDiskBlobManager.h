// BLOB storage of a disk table: the values of its BLOB, MEMO and WIDEMEMO
// fields as record buffers hold them (the cache of ZDBBlobCache.h), stored
// small on shared pages (ZDBSmallBlobValues.h) or large on pages of their
// own (ZDBLargeBlobValues.h); ZDBBlobPage.h draws the pages.
//
// A BLOB field takes 6 bytes in a stored record (its TZDBBlobReference) and
// 10 in a record buffer:
//
//   offset  size  content
//   0       6     the reference (PageNo Int32, ID Int16)
//   6       4     handle of the field's cache entry (UInt32), 0 = none; a
//                 handle that names no entry of this table counts as none
//
// Whether the field has a value at all is its bit in the record's null
// bitmap. A value written with no bytes makes the field NULL.
//
// Stored values change only inside the session's page changes: a value
// written for a record that is then not posted is never stored. Writing
// stores the new value before it frees the old one, and a write that fails
// part-way gives every page it took back in the same session, so that no
// page is ever both referenced and free, whether the session then commits
// or rolls back. The commit keeps that order in the file too: the pages of
// new values are stored before the record pages that name them (the table
// data makes those links), and an old value goes only after the records
// that named it (its pages' changes are deferred), so that a crash or a
// power cut never leaves a stored record naming a value the file lacks.
//
// It is the disk engine's BLOB store (ZDBBlobStore.h): every call comes from
// the table data with the table's lock held.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/storage/record/ZDBBlobCache.h"
#include "engine/storage/record/ZDBBlobPage.h"
#include "engine/storage/record/ZDBBlobStore.h"
#include "engine/storage/record/ZDBLargeBlobValues.h"
#include "engine/storage/record/ZDBSmallBlobValues.h"

namespace rtl {
class TStream;
}

namespace zdb {

class TZDBBaseFieldManager;
class TZDBBaseRecordManager;
class TZDBCompressedBLOBStream;
class TZDBFieldDef;
class TZDBPageManager;
struct TZDBBLOBDescriptor;

class TZDBDiskBlobManager : public TZDBBlobStore {
 public:
  // The record manager walks the table's records when every value goes;
  // the field manager gives the BLOB fields' places in record buffers.
  // Either may be nullptr for work on stored values alone.
  TZDBDiskBlobManager(TZDBPageManager* pageManager, TZDBBaseRecordManager* recordManager,
                      const TZDBBaseFieldManager* fieldManager);
  TZDBDiskBlobManager(const TZDBDiskBlobManager&) = delete;
  TZDBDiskBlobManager& operator=(const TZDBDiskBlobManager&) = delete;
  // Reports cache entries left (20150) on the standard error stream; call
  // CheckCacheReleased first to have it raised.
  ~TZDBDiskBlobManager() override;

  // Raises 20150 when cache entries are left.
  void CheckCacheReleased() const;

  // The page index's empty root, made under the engine's session.
  void CreateStorage();
  // When the table has BLOB fields: every value freed and the page index
  // dropped.
  void DropStorage(int32_t sessionID);
  // The root page number of the page index (Int32).
  void SaveToStream(rtl::TStream& stream);
  void LoadFromStream(rtl::TStream& stream);

  // Whether a value of size stored bytes is stored small.
  bool IsSmallBlobSize(int64_t size) const;

  // ---- record buffers (fieldNo: a BLOB, MEMO or WIDEMEMO field, else
  // 20171) ----

  // The field's cache entry (nullptr for none) and reference.
  void GetBlobField(const uint8_t* buffer, int32_t fieldNo, TZDBBlobCacheEntry*& entry,
                    TZDBBlobReference& ref);
  void SetBlobReference(uint8_t* buffer, int32_t fieldNo, const TZDBBlobReference& ref) const;
  // A new empty entry that the field names from now on.
  TZDBBlobCacheEntry& NewCacheEntry(uint8_t* buffer, int32_t fieldNo);
  // Frees the entry the field names unless it is modified and not forced;
  // the field then names none.
  void FreeCacheEntry(uint8_t* buffer, int32_t fieldNo, bool force);
  // FreeCacheEntry, nothing for a nullptr buffer.
  void FreeCachedField(uint8_t* buffer, int32_t fieldNo, bool force);

  // Reads the field's stored value into a new cache entry, unless it has
  // one or no stored value.
  void LoadBlobIntoCache(int32_t sessionID, uint8_t* buffer, int32_t fieldNo);
  // Stores the field's modified value (before an insert or update): the new
  // value first, then the old one freed; the buffer takes the new reference
  // and the entry goes. Nothing for a value that is not modified. Whether a
  // new value was stored (not when the field became NULL): the record page
  // that names it is then a link of the commit (ZDBPageManager.h).
  bool WriteFieldBlob(int32_t sessionID, uint8_t* buffer, int32_t fieldNo);
  bool WriteRecordBlobs(int32_t sessionID, uint8_t* buffer);
  // Frees the field's stored value (a record deleted); the buffer keeps
  // its reference, a cache entry loses its modified mark. Nothing for NULL.
  void FreeFieldBlob(int32_t sessionID, uint8_t* buffer, int32_t fieldNo);
  void FreeRecordBlobs(int32_t sessionID, uint8_t* buffer);
  // Frees the values of every record of the table and empties the page
  // index (emptying and dropping a table).
  void FreeAllBlobs(int32_t sessionID);

  // The field's stored bytes appended to stream, with the block count and
  // uncompressed size into descriptor (0 and 0 for a NULL field, whose
  // stream stays empty); 20162 when a non-NULL field has no value. A value
  // not cached yet, read for an empty TZDBTemporaryStream in memory, becomes
  // the stream's own block instead of a cache entry.
  void ReadToStream(int32_t sessionID, uint8_t* buffer, rtl::TStream& stream,
                    TZDBBLOBDescriptor& descriptor, int32_t fieldNo);
  // A BLOB stream closed after writing: the value blob holds, with inner
  // its stored form, becomes the field's modified value (NULL when empty).
  // Nothing when the stream was not modified. An inner TZDBTemporaryStream
  // still in memory hands its block over and is left empty.
  void WriteFromStream(uint8_t* buffer, int32_t fieldNo, const TZDBCompressedBLOBStream& blob,
                       rtl::TStream& inner, bool modified);

  // ---- the store of the table data (ZDBBlobStore.h); no buffer: 20136 ----

  // 20149 for a field of block size 0.
  const TZDBFieldDef& StreamField(int32_t fieldNo) override;
  // ReadToStream; a negative size raises 20248.
  void ReadStream(int32_t sessionID, uint8_t* buffer, int32_t fieldNo, TZDBTemporaryStream& inner,
                  TZDBBLOBDescriptor& descriptor) override;
  // The field's cache entry goes, modified or not.
  void ForgetRead(uint8_t* buffer, int32_t fieldNo) override;
  // WriteFromStream.
  void WriteStream(uint8_t* buffer, int32_t fieldNo, TZDBCompressedBLOBStream& blob,
                   TZDBStream& inner, bool modified) override;
  // The field's value: data is the cache's own block (nullptr for a NULL
  // field, whose info is all 0), kept until FreeValue; 20291 when a
  // non-NULL field has no value.
  void ReadValue(int32_t sessionID, uint8_t* buffer, int32_t fieldNo, uint8_t*& data,
                 TZDBBLOBInfo& info) override;
  // info.DataSize bytes of data become the field's modified value (NULL
  // when there are none).
  void WriteValue(uint8_t* buffer, int32_t fieldNo, const uint8_t* data,
                  const TZDBBLOBInfo& info) override;
  // The field's entry goes unless modified; data becomes nullptr.
  void FreeValue(uint8_t* buffer, int32_t fieldNo, uint8_t*& data) override;
  // FreeCachedField, not forced.
  void FreePending(uint8_t* buffer, int32_t fieldNo) override;
  // FreeCachedField of every BLOB field, forced.
  void DiscardPending(uint8_t* buffer) override;
  // FreeCachedField of every BLOB field, not forced.
  void ReleaseBuffer(uint8_t* buffer) override;

  // ---- stored values: small or large by the reference's ID ----

  // Reads the value ref names into entry (its description and a new Data
  // block). An ID that is not on its small page leaves entry as it was.
  void ReadBlobValue(int32_t sessionID, TZDBBlobCacheEntry& entry, const TZDBBlobReference& ref);
  // Stores entry's value, small or large by its size; its reference.
  void WriteBlobValue(int32_t sessionID, const TZDBBlobCacheEntry& entry, TZDBBlobReference& ref);
  // Frees the value ref names; ref becomes (-1, -1).
  void FreeBlobValue(int32_t sessionID, TZDBBlobReference& ref);
  // Stores entry's value in place of the one ref names (none when the entry
  // is empty) and frees the old one; ref becomes the new reference. On a
  // failure the old value and ref stay, and the pages of the new value are
  // given back.
  void ReplaceBlobValue(int32_t sessionID, const TZDBBlobCacheEntry& entry, TZDBBlobReference& ref);

  TZDBSmallBlobValues& SmallValues() { return small_; }
  TZDBLargeBlobValues& LargeValues() { return large_; }

  // ---- streams ----
  // Writes the entry's stored bytes to stream; 20161 for no entry.
  static void WriteEntryToStream(const TZDBBlobCacheEntry* entry, rtl::TStream& stream);
  // The value a compressed BLOB stream holds, with inner its stored form
  // (read from its beginning), becomes the entry's, marked modified; a
  // TZDBTemporaryStream still in memory hands its block over and is left
  // empty.
  static void FillEntryFromStream(TZDBBlobCacheEntry& entry, const TZDBCompressedBLOBStream& blob,
                                  rtl::TStream& inner);

  TZDBBlobCache Cache;

 private:
  // The field's bytes in a record buffer (20171 for a field that is not a
  // BLOB field).
  int32_t FieldOffset(int32_t fieldNo) const;
  // The field's cache entry, read into the cache when it has none; nullptr
  // when there is no stored value either.
  TZDBBlobCacheEntry* CachedValue(int32_t sessionID, uint8_t* buffer, int32_t fieldNo);
  // Points the field at a new entry and frees the one it named.
  void ReplaceCacheEntry(uint8_t* buffer, int32_t fieldNo, uint32_t handle);
  // FreeCachedField for every BLOB field of buffer.
  void FreeCachedFields(uint8_t* buffer, bool force);
  // ID 255 is either form: the likelier one first, the other when it raises.
  template <class Small, class Large>
  void DispatchAmbiguous(int32_t sessionID, const TZDBBlobReference& ref, Small small, Large large);

  TZDBSmallBlobValues small_;
  TZDBLargeBlobValues large_;
  TZDBBaseRecordManager* recordManager_;
  const TZDBBaseFieldManager* fieldManager_;
};

}  // namespace zdb
