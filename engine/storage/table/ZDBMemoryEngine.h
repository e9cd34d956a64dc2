// The memory engine: the "MEMORY" database, whose tables live in process
// memory with no file behind them until they are dropped or the process
// ends. Records are slots (ZDBMemoryRecordManager.h), BLOB values blocks
// named by handles (ZDBMemoryBlobStore.h), indexes pages of the table's
// own TZDBMemoryPageManager. Sessions see each other's changes at once:
// transactions do not isolate memory tables.
//
// Record numbers are slot numbers; storage order is slot order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/storage/record/ZDBMemoryBlobStore.h"
#include "engine/storage/table/ZDBDatabaseData.h"
#include "engine/storage/table/ZDBProcessTableData.h"

namespace zdb {

class TZDBMemoryRecordManager;

class TZDBMemoryTableData : public TZDBProcessTableData {
 public:
  static constexpr int32_t kDefaultDelta = 1000;

  TZDBMemoryTableData(TZDBDatabaseData* databaseData, std::string tableName,
                      int32_t delta = kDefaultDelta);
  ~TZDBMemoryTableData() override;

  TZDBTableKind Kind() const override { return TZDBTableKind::Memory; }

  void CreateRecordManager() override;
  TZDBBlobStore* BlobStore() override { return &blobs_; }
  // The BLOB values take the fields.
  void SetFieldDefs(TZDBFieldDefs& fieldDefs) override;
  // Kinds other than 0, 2, 3 and 4 raise 30040.
  void SetConstraintDefs(TZDBConstraintDefs& constraintDefs) override;
  // 10025 without fields.
  void CreateTable(TZDBCursor* cursor, TZDBFieldDefs& fieldDefs, TZDBIndexDefs& indexDefs,
                   TZDBConstraintDefs& constraintDefs) override;
  // Autoincrement values reset, indexes, records and BLOB values gone.
  void EmptyTable(TZDBCursor* cursor) override;

  // The slots in use: LastSlot + 1.
  int64_t GetRecordNoLimit(int32_t sessionID) override;
  int64_t RecordIDToRecNo(const TZDBRecordID& recordID) override;
  TZDBRecordID RecNoToRecordID(int64_t recNo) override;

  // ---- records ----

  // 10010 without a record manager, 10018 without a record buffer.
  TZDBRecordChangeResult InsertRecord(const TZDBRecordChange& change) override;
  // Refused, and no index touched, for a record that is not there; 10013.
  TZDBRecordChangeResult DeleteRecord(const TZDBRecordChange& change) override;
  // Refused, and no index touched, for a record that is not there; 10014,
  // 10017.
  TZDBRecordChangeResult UpdateRecord(const TZDBRecordChange& change) override;

  // The recNo-th record in slot order (recordID stays when there is none);
  // 10074.
  void GotoPhysicalRecNo(int32_t sessionID, int64_t recNo, TZDBRecordID& recordID) override;
  // 10033.
  int64_t GetPhysicalRecNo(int32_t sessionID, const TZDBRecordID& recordID) override;
  // 10009.
  int64_t GetPhysicalRecordCount(int32_t sessionID) override;
  int64_t GetLastAutoincValue(int32_t fieldNo, TZDBBaseSession* session) override;

  TZDBMemoryRecordManager* Records() const;
  const TZDBMemoryBlobStore& Blobs() const { return blobs_; }

 private:
  int32_t delta_;
  TZDBMemoryBlobStore blobs_;
};

}  // namespace zdb
