// The record storage of one table, as every engine supplies it: the disk
// engine keeps records in record pages, the memory engine in one block of
// slots, the temporary engine in memory and a temporary file.
//
// A record is exchanged in the record-buffer layout of the cursors
// (ZDBCursor.h) and named by a TZDBRecordID whose meaning belongs to the
// engine. The callers (the table data) hold the database data's section.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/storage/record/ZDBRecordID.h"
#include "engine/storage/record/ZDBRecordRequest.h"

namespace zdb {

class TZDBBaseRecordManager {
 public:
  TZDBBaseRecordManager() = default;
  TZDBBaseRecordManager(const TZDBBaseRecordManager&) = delete;
  TZDBBaseRecordManager& operator=(const TZDBBaseRecordManager&) = delete;
  virtual ~TZDBBaseRecordManager() = default;

  // Removes every record.
  virtual void EmptyTable(int32_t sessionID) = 0;
  // False when the engine refuses the record; a failure of the file below
  // (a full disk) raises with its cause.
  virtual bool InsertRecord(int32_t sessionID, const uint8_t* buffer, TZDBRecordID& recordID) = 0;
  virtual bool UpdateRecord(int32_t sessionID, const uint8_t* buffer,
                            const TZDBRecordID& recordID) = 0;
  virtual bool DeleteRecord(int32_t sessionID, const TZDBRecordID& recordID) = 0;
  virtual void ReadRecord(int32_t sessionID, TZDBRecordRequest& request) = 0;
  // ReadRecord of the record recordID itself into buffer; False when the
  // table has no such record.
  bool ReadRecordByID(int32_t sessionID, const TZDBRecordID& recordID, uint8_t* buffer) {
    TZDBRecordRequest request;
    request.Mode = grmCurrent;
    request.RecordID = recordID;
    request.Buffer = buffer;
    ReadRecord(sessionID, request);
    return request.Result == grrFound;
  }
  // A walk in storage order: from the request's position (Mode grmNext or
  // grmPrior, Bof/Eof, RecordID, Buffer, as ReadRecord takes them) every
  // record found is read as ReadRecord reads it and handed to `each`, until
  // `each` answers False (the request then names the record it stopped on)
  // or no record is left (Result as ReadRecord answers then). An engine may
  // hold the record's page while `each` runs, so a scan reads each page
  // once instead of once per record.
  using TRecordVisitor = std::function<bool(const TZDBRecordRequest& request)>;
  virtual void ReadRecords(int32_t sessionID, TZDBRecordRequest& request,
                           const TRecordVisitor& each) {
    for (;;) {
      request.Result = grrNotFound;
      ReadRecord(sessionID, request);
      if (request.Result != grrFound || !each(request)) return;
    }
  }
  // The sign of the two records' storage order.
  virtual int32_t CompareRecordIDs(const TZDBRecordID& id1, const TZDBRecordID& id2) = 0;
  // The record's position in storage order, estimated.
  virtual int64_t GetApproxRecNo(int32_t sessionID, const TZDBRecordID& recordID) = 0;
  // A hint that the record will be read soon (a walk in key order knows
  // the next records): a storage that can fetch it ahead of the read does.
  virtual void PrefetchRecord(const TZDBRecordID& /*recordID*/) {}

  // Records in the table.
  int64_t RecordCount() const { return recordCount_; }
  // Moved by every insert, update and delete; temporary indexes, record
  // bitmaps and position caches compare it to see that the table changed.
  int32_t ChangeCounter() const { return changeCounter_; }
  // Bytes of a record buffer of this table.
  int32_t RecordBufferSize() const { return recordBufferSize_; }
  // Records copied into a caller's buffer since the table was opened: how
  // much of the table the readers read (a query's plan shows in it).
  int64_t RecordsRead() const { return recordsRead_; }

 protected:
  // The engine's storage keeps them.
  int64_t recordCount_ = 0;
  int32_t changeCounter_ = 0;
  int32_t recordBufferSize_ = 0;
  // A diagnostic count; reading a record does not change the table.
  mutable int64_t recordsRead_ = 0;
};

}  // namespace zdb
