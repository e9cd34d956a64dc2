// The temporary engine: the "TEMP" database, whose tables (the result
// tables of queries among them) are append-only and may be larger than
// memory. Records live in memory, then in a temporary file
// (ZDBTemporaryRecordManager.h); index pages likewise
// (ZDBTemporaryPageManager.h); BLOB values in one stream that only grows
// (ZDBTemporaryBlobStore.h).
//
// Records are never updated or deleted: UpdateRecord and DeleteRecord
// answer False. Every file of the engine is nameless from the moment it is
// made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/storage/record/ZDBTemporaryBlobStore.h"
#include "engine/storage/table/ZDBProcessTableData.h"

namespace zdb {

class TZDBIndexDef;
class TZDBTemporaryPageManager;
class TZDBTemporaryRecordManager;

class TZDBTemporaryTableData : public TZDBProcessTableData {
 public:
  static constexpr int32_t kDefaultGrowthDelta = 1000;
  static constexpr int32_t kDefaultWriteBufferRecords = 10;

  TZDBTemporaryTableData(TZDBDatabaseData* databaseData, std::string tableName,
                         int32_t growthDelta = kDefaultGrowthDelta,
                         int32_t writeBufferRecords = kDefaultWriteBufferRecords);
  ~TZDBTemporaryTableData() override;

  TZDBTableKind Kind() const override { return TZDBTableKind::Temporary; }

  void CreateRecordManager() override;
  TZDBBlobStore* BlobStore() override { return &blobs_; }
  // The BLOB values take the fields.
  void SetFieldDefs(TZDBFieldDefs& fieldDefs) override;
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

  // ---- records ----

  // The step to the next record of a cursor that reads every record in
  // insertion order (no condition, range, sort or index) reads it by its
  // number; every other read goes the table data's way.
  uint8_t GetRecord(TZDBCursor& cursor, TZDBGetRecordMode mode) override;

  // 10134 without a record manager, 10135 without a record buffer.
  TZDBRecordChangeResult InsertRecord(const TZDBRecordChange& change) override;
  // count whole records (the record manager's RecordBufferSize apart, BLOB
  // references set) go in at the end under one hold of the lock, as count
  // InsertRecord calls of the session would put them; without indexes as
  // bytes alone. Answers how many went in: fewer when the memory or the
  // file failed.
  int64_t AppendRecords(int32_t sessionID, uint8_t* records, int64_t count);
  TZDBRecordChangeResult DeleteRecord(const TZDBRecordChange& change) override;
  TZDBRecordChangeResult UpdateRecord(const TZDBRecordChange& change) override;
  // The record recNo - 1 (the first one for recNo below 2); 10136.
  void GotoPhysicalRecNo(int32_t sessionID, int64_t recNo, TZDBRecordID& recordID) override;
  // 10137.
  int64_t GetPhysicalRecNo(int32_t sessionID, const TZDBRecordID& recordID) override;
  // 10133.
  int64_t GetPhysicalRecordCount(int32_t sessionID) override;

  bool HasBlobStream() const { return blobs_.HasStream(); }

  // The records take the order an index of order's columns reads them in
  // (equal keys in their order so far, as the index orders them by record
  // id), so that reading them in storage order reads them so: True. False,
  // nothing changed, when the table has indexes (their entries name records
  // by number) or records in the file. Columns that cannot make an index
  // raise as creating one would.
  bool SortRecords(const TZDBIndexDef& order, int32_t sessionID);

  // The figure the memory limits of the next CreateTable are taken from;
  // -1 asks the memory manager (tests set a small one).
  int64_t AvailableMemory = -1;

  TZDBTemporaryRecordManager* Records() const;
  // The pages of the table's indexes.
  TZDBTemporaryPageManager* IndexPages() const;

 private:
  int32_t growthDelta_;
  int32_t writeBufferRecords_;
  TZDBTemporaryBlobStore blobs_;
};

}  // namespace zdb
