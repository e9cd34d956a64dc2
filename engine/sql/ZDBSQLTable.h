// TZDBSQLTable: one table as the SQL statements and the relational
// operators use it, a local cursor with its record buffers.
//
// A query reads its base tables and writes its result tables through it:
// the base tables of the query's database (or of another file, or of
// "MEMORY"), and the temporary tables that operators materialise their rows
// into (in "TEMP", deleted again when the operator lets go of them).
//
// Positions follow the dataset convention: First stands on the first record
// (Eof when there is none), Next moves on, and Eof turns True past the last.
// The current record is read into the table's own record buffer, so field
// values are read from it without a copy. Field numbers are visible numbers
// unless a call says physical; a result table is written by physical number
// and read through its projection.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sql/ZDBOrderTerm.h"
#include "engine/storage/cursor/ZDBLocalCursor.h"

namespace zdb {

class TZDBLocalSession;
class TZDBRecordPredicate;
class TZDBVariant;

class TZDBSQLTable {
 public:
  // A table of session's database; the options decide MEMORY, TEMP and
  // read-only use.
  TZDBSQLTable(TZDBLocalSession& session, std::string tableName, const TZDBCursorOptions& options);
  // Closes; a temporary table this object created is deleted (failures
  // are ignored: the TEMP database forgets it with the process anyway).
  ~TZDBSQLTable();
  TZDBSQLTable(const TZDBSQLTable&) = delete;
  TZDBSQLTable& operator=(const TZDBSQLTable&) = delete;

  const std::string& TableName() const { return cursor_.TableName(); }
  TZDBLocalSession& Session() const { return session_; }
  bool InMemory() const { return cursor_.Options().InMemory; }
  bool Temporary() const { return cursor_.Options().Temporary; }
  TZDBLocalCursor& Cursor() { return cursor_; }
  bool Exists();

  // ---- open, create, close ----

  // Opens the table before its first record; nothing when open.
  void Open();
  void Close();
  bool IsOpen() const { return cursor_.IsOpen(); }
  // Creates the table (replacing one of the same name) and opens it; a
  // temporary table is then deleted with this object.
  void Create(TZDBFieldDefs& fieldDefs, TZDBIndexDefs& indexDefs,
              TZDBConstraintDefs& constraintDefs);
  // Closes and deletes the table.
  void Delete();
  // Every record goes (a result table made again); the table stays open,
  // reading into its own buffers again.
  void Empty();
  // A temporary table this object created, without indexes or constraints
  // and open through no other cursor, is emptied and closed and left to
  // whoever opens it next by name (OpenCreated): this object no longer
  // deletes it. False, nothing changed, for any other table.
  bool Park();
  // Opens a temporary table another component created and parked: this
  // object deletes it as though it had created it.
  void OpenCreated();

  // ---- fields ----

  const TZDBFieldDefs& FieldDefs() const { return cursor_.FieldDefs(); }
  const TZDBFieldDefs& VisibleFieldDefs() const { return cursor_.VisibleFieldDefs(); }
  int32_t FieldCount() const { return cursor_.VisibleFieldDefs().GetCount(); }
  // The visible fields become fieldNames, shown under the aliases (empty:
  // the field's name).
  void SetFieldProjection(const std::vector<std::string>& fieldNames,
                          const std::vector<std::string>& aliases);
  // The physical number of a field (visible number, or physical given).
  int32_t PhysicalNo(int32_t fieldNo, bool byPhysicalNo) const;

  // ---- position ----

  void First();
  void Next();
  bool Eof() const { return eof_; }
  // First, then each Next, with visit called at every record (False stops
  // there): one walk of the cursor's records (TZDBLocalCursor::
  // VisitRecords).
  void VisitAll(const std::function<bool()>& visit);
  // The table has no record in its present selection (after First).
  bool IsEmpty() const { return empty_; }
  int64_t RecordCount();
  // Whether the table as its cursor sees it has a record; reads none.
  bool HasRecords();
  // Where the table stands, and a return to it (the record is read again).
  TZDBCursorPosition Bookmark() const { return cursor_.SavePosition(); }
  void GotoBookmark(const TZDBCursorPosition& position);

  // ---- values of the current record ----

  bool IsNull(int32_t fieldNo, bool byPhysicalNo) const;
  // The value of the current record: borrowed from the record buffer for
  // fixed-size and text fields (valid until the table moves), read whole
  // for MEMO and BLOB fields. NULL when the table is empty.
  void GetFieldValue(TZDBVariant& value, int32_t fieldNo, bool byPhysicalNo);
  // Writes value (converted to the field's type) into the record being
  // appended.
  void SetFieldValue(TZDBVariant& value, int32_t fieldNo, bool byPhysicalNo);
  // Writes a present value of the type of field physicalNo (whose
  // definition def is) as it is, into the record being appended.
  void WriteFieldValue(const TZDBVariant& value, int32_t physicalNo, const TZDBFieldDef& def);
  // Copies a field of the current record into dest's record being
  // appended, cursor to cursor.
  void CopyFieldValueTo(int32_t fieldNo, bool byPhysicalNo, TZDBSQLTable& dest,
                        int32_t destPhysicalNo);
  // The same copy planned once for many records (TZDBLocalCursor::
  // PlanFieldCopy), then made at each.
  TZDBLocalCursor::TFieldCopy PlanFieldCopyTo(int32_t fieldNo, bool byPhysicalNo,
                                              TZDBSQLTable& dest, int32_t destFieldNo) {
    return cursor_.PlanFieldCopy(fieldNo, byPhysicalNo, destFieldNo, dest.cursor_);
  }
  // The bytes of the current record, null when there is none: what planned
  // copies read.
  const uint8_t* CurrentRecordBytes() const {
    return empty_ || eof_ ? nullptr : cursor_.RecordBuffer();
  }
  void CopyPlannedFieldTo(const TZDBLocalCursor::TFieldCopy& copy, TZDBSQLTable& dest) {
    if (empty_ || eof_) {
      SetBufferBit(true, copy.DestFieldNo, dest.buffer_.data());
      return;
    }
    cursor_.CopyPlannedField(copy, dest.cursor_);
  }

  // ---- appending ----

  // A new record: every field NULL, then the table's default values when
  // asked.
  void Append(bool applyDefaults = false);
  // Writes the new record; with checkConstraints a record that breaks a
  // constraint (a unique key) is dropped and False returned. A refused
  // write raises ecSQLResultRowRefused with the cursor's result code.
  bool Post(bool checkConstraints);

  // ---- appending in batches ----
  // A temporary table this object made takes a query's rows in batches:
  // after StartBatch (False: the table cannot, Post as before), each
  // PostToBatch keeps the record built by Append and the copies, and the
  // batch goes into the table when full and at FlushBatch, which comes
  // before anything reads the table. Raises as Post when the table refuses
  // rows.
  bool StartBatch();
  void PostToBatch() {
    std::memcpy(batch_.get() + static_cast<size_t>(batched_) * batchStride_, buffer_.data(),
                batchStride_);
    if (++batched_ == kBatchRecords) FlushBatch();
  }
  void FlushBatch();
  // A record written again in place goes straight into the batch: every
  // slot starts as the record Append made (StartRewrites; copied into a
  // slot at its first use), each row writes every field of its slot (bit
  // and bytes) and PostBatchSlot keeps it, so a slot taken again holds the
  // same bytes a copy of the record would.
  void StartRewrites();
  uint8_t* BatchSlot() {
    uint8_t* slot = batch_.get() + static_cast<size_t>(batched_) * batchStride_;
    if (batched_ >= slotsMade_) {
      std::memcpy(slot, rewriteStart_.data(), batchStride_);
      slotsMade_ = batched_ + 1;
    }
    return slot;
  }
  void PostBatchSlot() {
    if (++batched_ == kBatchRecords) FlushBatch();
  }

  // ---- changing records, as the data change statements do ----
  // Each answers the cursor's result code (0 when done; the message of a
  // -8 in Cursor().ErrorMessage()) and raises nothing for a refusal.

  // Begins an edit of the current record; its image is kept as the old
  // record the write is checked against.
  int32_t Edit();
  // Writes the record being appended (isInsert) or edited.
  int32_t PostChange(bool isInsert);
  // Gives up the record being appended or edited.
  void CancelChange(bool wasInserting);
  // Deletes the current record.
  int32_t DeleteCurrent();
  // The whole value of a BLOB, MEMO or WIDEMEMO field of the record being
  // changed becomes bytes (as stored: text bytes, UTF-16 units).
  void SetBlobBytes(int32_t fieldNo, bool byPhysicalNo, std::string_view bytes);
  // The field of the record being changed becomes NULL.
  void SetFieldNull(int32_t fieldNo, bool byPhysicalNo);

  // ---- order and conditions ----

  // Orders the table by an index over the fields (one is built when none
  // fits); answers its name.
  std::string EnsureIndexForFields(std::span<const TZDBOrderTerm> order);
  bool HasIndexForFields(std::span<const TZDBOrderTerm> order);
  void AddIndex(TZDBIndexDef& indexDef);
  // A temporary table this object created puts its records in the order
  // an index of order's columns would read them in, so that they read in
  // that order without one (TZDBTemporaryTableData::SortRecords): True.
  // False, nothing changed, for any other table and where the records
  // cannot be sorted in place.
  bool SortRecords(const TZDBIndexDef& order);
  void SetIndexName(std::string_view name) { cursor_.SetIndexName(name); }
  const std::string& IndexName() const { return cursor_.IndexName(); }
  // The SQL condition of the table's scan (nullptr: none).
  void SetCursorCondition(std::shared_ptr<const TZDBRecordPredicate> condition);
  const std::shared_ptr<const TZDBRecordPredicate>& CursorCondition() const { return condition_; }

  // The result may not be edited through this table's cursor.
  void SetReadOnlyMark(bool readOnly);

 private:
  void ReadCurrent(TZDBGetRecordMode mode);
  void AllocateBuffers();

  TZDBLocalSession& session_;
  TZDBLocalCursor cursor_;
  std::vector<uint8_t> buffer_;
  std::vector<uint8_t> old_;
  std::shared_ptr<const TZDBRecordPredicate> condition_;
  std::string blob_;  // the last MEMO or BLOB value read
  static constexpr int32_t kBatchRecords = 64;
  // Every slot is written whole before it is read: made without zeroing.
  std::unique_ptr<uint8_t[]> batch_;
  size_t batchSize_ = 0;
  size_t batchStride_ = 0;
  int32_t batched_ = 0;
  // The record Append made when the rewrites started, and the slots made
  // from it since: the rest are made at their first use.
  std::vector<uint8_t> rewriteStart_;
  int32_t slotsMade_ = 0;
  bool eof_ = true;
  bool empty_ = true;
  bool created_ = false;
};

}  // namespace zdb
