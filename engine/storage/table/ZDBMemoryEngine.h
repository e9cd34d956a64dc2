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
  void SetFieldDefs(TZDBFieldDefs& fieldDefs) override;
  void SetIndexDefs(TZDBIndexDefs& indexDefs) override;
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

  // ---- BLOB values ----

  // Frees the field's value when it is pending (not yet a stored record's).
  void FreeBLOBCache(uint8_t* buffer, int32_t fieldNo) override;
  // A cancelled edit: the buffer's pending values go.
  void DiscardRecordBLOBCaches(uint8_t* buffer) override;
  // 10420 for a field of block size 0; 10112 for a handle naming nothing.
  std::unique_ptr<TZDBLocalBLOBStream> OpenBLOBStream(int32_t sessionID, uint8_t* buffer,
                                                      bool isInserting, uint8_t mode,
                                                      int32_t fieldNo) override;
  // A modified stream's value becomes a new pending value of the buffer (an
  // empty one makes the field NULL).
  void WriteBLOBFromStream(uint8_t* buffer, int32_t fieldNo, TZDBLocalBLOBStream& stream) override;
  // data: a copy of the stored bytes (10511 for a handle naming nothing).
  void ReadBLOB(int32_t sessionID, int32_t fieldNo, uint8_t*& data, TZDBBLOBInfo& info,
                uint8_t* buffer) override;
  void WriteBLOB(int32_t fieldNo, const uint8_t* data, const TZDBBLOBInfo& info,
                 uint8_t* buffer) override;
  void FreeBLOB(int32_t fieldNo, uint8_t*& data, const TZDBBLOBInfo& info,
                uint8_t* buffer) override;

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
  // The handle in a BLOB field of buffer; 0 for a NULL field.
  uint32_t HandleOf(const uint8_t* buffer, int32_t fieldNo) const;
  void SetHandle(uint8_t* buffer, int32_t fieldNo, uint32_t handle) const;
  // The value named by the field; missingCode when there is none.
  const TZDBMemoryBlobStore::Value& ValueOf(const uint8_t* buffer, int32_t fieldNo,
                                            int32_t missingCode) const;
  // For every BLOB field of a record buffer.
  template <class F>
  void ForEachBlobField(F&& f) const;
  // The buffer's values become the stored record's.
  void MarkBlobsStored(const uint8_t* buffer);

  int32_t delta_;
  TZDBMemoryBlobStore blobs_;
};

// The process's "MEMORY" database: object ids from 1.
class TZDBMemoryDatabaseData : public TZDBDatabaseData {
 public:
  TZDBMemoryDatabaseData();
  // Frees every table.
  ~TZDBMemoryDatabaseData() override;

  TZDBTableData* CreateTableData(TZDBCursor& cursor) override;
  int32_t GetNextObjectID() override;

 private:
  int32_t objectIDs_ = 0;
};

}  // namespace zdb
