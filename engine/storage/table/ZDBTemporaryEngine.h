// The temporary engine: the "TEMP" database, whose tables (the result
// tables of queries among them) are append-only and may be larger than
// memory. Records live in memory, then in a temporary file
// (ZDBTemporaryRecordManager.h); index pages likewise
// (ZDBTemporaryPageManager.h); BLOB values in one stream that only grows:
//
//   offset  size      content (one stored value)
//   0       4         BlockCount (Int32)
//   4       8         UncompressedSize (Int64)
//   12      8         DataSize (Int64): bytes that follow
//   20      DataSize  the stored bytes of the compressed BLOB stream
//
// A BLOB field of a record holds, at its offset, the Int64 position of its
// value's 20-byte head in that stream; its NULL bit says whether there is a
// value. A value written again leaves the old one unused in the stream.
//
// Records are never updated or deleted: UpdateRecord and DeleteRecord
// answer False. Every file of the engine is nameless from the moment it is
// made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/storage/table/ZDBDatabaseData.h"
#include "engine/storage/table/ZDBProcessTableData.h"

namespace zdb {

class TZDBStream;
class TZDBTemporaryPageManager;
class TZDBTemporaryRecordManager;

class TZDBTemporaryTableData : public TZDBProcessTableData {
 public:
  static constexpr int32_t kDefaultGrowthDelta = 1000;
  static constexpr int32_t kDefaultWriteBufferRecords = 10;
  static constexpr int32_t kBlobHeadSize = 20;

  TZDBTemporaryTableData(TZDBDatabaseData* databaseData, std::string tableName,
                         int32_t growthDelta = kDefaultGrowthDelta,
                         int32_t writeBufferRecords = kDefaultWriteBufferRecords);
  ~TZDBTemporaryTableData() override;

  TZDBTableKind Kind() const override { return TZDBTableKind::Temporary; }

  void CreateRecordManager() override;
  void SetFieldDefs(TZDBFieldDefs& fieldDefs) override;
  void SetIndexDefs(TZDBIndexDefs& indexDefs) override;
  void SetConstraintDefs(TZDBConstraintDefs& constraintDefs) override;
  // 10132 without fields. The table takes the cursor's name and its
  // DisableTempFiles flag, and a new page manager.
  void CreateTable(TZDBCursor* cursor, TZDBFieldDefs& fieldDefs, TZDBIndexDefs& indexDefs,
                   TZDBConstraintDefs& constraintDefs) override;
  // Records, indexes and BLOB values gone; a table with BLOB fields gets a
  // new empty BLOB stream.
  void EmptyTable(TZDBCursor* cursor) override;

  int64_t GetRecordNoLimit(int32_t sessionID) override;
  int64_t RecordIDToRecNo(const TZDBRecordID& recordID) override;
  TZDBRecordID RecNoToRecordID(int64_t recNo) override;

  // ---- BLOB values (10140, 10144, 10506 without a BLOB stream) ----

  std::unique_ptr<TZDBLocalBLOBStream> OpenBLOBStream(int32_t sessionID, uint8_t* buffer,
                                                      bool isInserting, uint8_t mode,
                                                      int32_t fieldNo) override;
  void WriteBLOBFromStream(uint8_t* buffer, int32_t fieldNo, TZDBLocalBLOBStream& stream) override;
  void ReadBLOB(int32_t sessionID, int32_t fieldNo, uint8_t*& data, TZDBBLOBInfo& info,
                uint8_t* buffer) override;
  void WriteBLOB(int32_t fieldNo, const uint8_t* data, const TZDBBLOBInfo& info,
                 uint8_t* buffer) override;
  void FreeBLOB(int32_t fieldNo, uint8_t*& data, const TZDBBLOBInfo& info,
                uint8_t* buffer) override;

  // ---- records ----

  // 10134 without a record manager, 10135 without a record buffer.
  TZDBRecordChangeResult InsertRecord(const TZDBRecordChange& change) override;
  TZDBRecordChangeResult DeleteRecord(const TZDBRecordChange& change) override;
  TZDBRecordChangeResult UpdateRecord(const TZDBRecordChange& change) override;
  // The record recNo - 1 (the first one for recNo below 2); 10136.
  void GotoPhysicalRecNo(int32_t sessionID, int64_t recNo, TZDBRecordID& recordID) override;
  // 10137.
  int64_t GetPhysicalRecNo(int32_t sessionID, const TZDBRecordID& recordID) override;
  // 10133.
  int64_t GetPhysicalRecordCount(int32_t sessionID) override;

  // Makes the BLOB stream (an existing one is freed first) and frees it.
  void CreateBlobStream();
  void FreeBlobStream();
  bool HasBlobStream() const { return blobStream_ != nullptr; }

  // The figure the memory limits of the next CreateTable are taken from;
  // -1 asks the memory manager (tests set a small one).
  int64_t AvailableMemory = -1;

  TZDBTemporaryRecordManager* Records() const;
  // The pages of the table's indexes.
  TZDBTemporaryPageManager* IndexPages() const;

 private:
  // Appends a value's head and its bytes (from data, or from source when
  // data is nullptr) at the end of the BLOB stream; the head's position.
  int64_t AppendValue(int32_t blockCount, int64_t uncompressedSize, int64_t dataSize,
                      const uint8_t* data, TZDBStream* source, int32_t seekCode, int32_t writeCode);
  // The head of the value a BLOB field names.
  struct Head {
    int32_t BlockCount = 0;
    int64_t UncompressedSize = 0;
    int64_t DataSize = 0;
    int64_t Position = 0;
  };
  Head ReadHead(const uint8_t* buffer, int32_t fieldNo, int32_t seekCode, int32_t readCode);
  void SetPosition(uint8_t* buffer, int32_t fieldNo, int64_t position) const;

  int32_t growthDelta_;
  int32_t writeBufferRecords_;
  std::unique_ptr<TZDBStream> blobStream_;
};

// The process's "TEMP" database: object ids from 1.
class TZDBTemporaryDatabaseData : public TZDBDatabaseData {
 public:
  TZDBTemporaryDatabaseData();
  ~TZDBTemporaryDatabaseData() override;

  TZDBTableData* CreateTableData(TZDBCursor& cursor) override;
  int32_t GetNextObjectID() override;

 private:
  int32_t objectIDs_ = 0;
};

}  // namespace zdb
