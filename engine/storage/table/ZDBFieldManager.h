// The field manager of a table: its field definitions and record layouts,
// one autoincrement counter per field, the sequence values it hands to
// sessions, the default values of new records, and the conversion and
// comparison of record images. All three engines use this one class.
//
// Record images. Both begin with the null bitmap (ceil(n / 8) bytes, bit i
// set = field i NULL). The memory image (the cursors' record buffers,
// ZDBRecordBuffer.h) holds each field at its MemoryOffset, MemorySize bytes;
// the stored image (what the record managers keep) at its StoredOffset,
// StoredSize bytes. The two differ only for BLOB fields, whose stored value
// is the 6-byte BLOB reference and whose memory value is 10 bytes.
//
// Counter block (part of a disk table's most-updated state), little-endian:
//
//   offset  size       content
//   0       4          N: Int32, the number of counters
//   4       8 x N      one Int64 per field in field order: the last value
//                      handed out for an autoincrement field, 0 otherwise
//
// Autoincrement values stay inside the range of the field's type: a value
// past it (or past MaxValue when that is not 0) raises 20160, or restarts
// at MinValue for a Cycled field. An explicit value in a signed field is
// read sign-extended.
//
// Threads: no lock of its own; the callers hold the table's lock.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/storage/table/ZDBExpressionServices.h"
#include "engine/storage/table/ZDBMetaData.h"

namespace rtl {
class TStream;
}

namespace zdb {

class TZDBBaseSession;
class TZDBTableData;
class TZDBVariant;

class TZDBBaseFieldManager {
 public:
  explicit TZDBBaseFieldManager(TZDBTableData* tableData);
  TZDBBaseFieldManager(const TZDBBaseFieldManager&) = delete;
  TZDBBaseFieldManager& operator=(const TZDBBaseFieldManager&) = delete;
  ~TZDBBaseFieldManager();

  // The master field definitions of the table. A change of them goes
  // through MutableFieldDefs (or the setters below), which drops the copy
  // the cursors share.
  const TZDBFieldDefs& FieldDefs() const { return fieldDefs_; }
  TZDBFieldDefs& MutableFieldDefs() {
    cursorDefs_ = {};
    return fieldDefs_;
  }
  // The definitions as a cursor of the table holds them: one copy per
  // state of the definitions, shared by every cursor that opens the table,
  // instead of two copies made and freed by each.
  const TZDBSharedFieldDefs& CursorFieldDefs() const;
  TZDBTableData* TableData() const { return tableData_; }

  // Takes a copy of the definitions, computes the layout and resets the
  // counters.
  void SetFieldDefs(const TZDBFieldDefs& fieldDefs);
  void LoadFieldDefs(rtl::TStream& stream);
  void SaveFieldDefs(rtl::TStream& stream) const;
  // Recomputes the layouts after a change of the definitions.
  void CalcOffsets();

  // ---- autoincrement ----

  // Each autoincrement field's counter := its InitialValue, the others 0.
  void ResetAutoincCounters();
  int64_t GetAutoincCounter(int32_t fieldNo) const;
  // Bytes of the counter block.
  int32_t CountersSize() const;
  // Read or write the counter block at offset and move offset past it.
  // Loading checks the block against size (20164).
  void LoadCounters(const uint8_t* buffer, int32_t size, int32_t& offset);
  void SaveCounters(uint8_t* buffer, int32_t& offset) const;
  // The next value of the field's counter (Increment 0 counts as 1). A
  // field number outside the fields raises 30402, outside the counters
  // 30403.
  int64_t NextAutoincValue(int32_t fieldNo);
  // NextAutoincValue, remembered by the session as its last value for the
  // field.
  int64_t NextSequenceValue(TZDBBaseSession* session, int32_t fieldNo);
  // The session's last value for the field; without one, in multi-user
  // mode 30012, else the counter (0 for other fields).
  int64_t GetLastSequenceValue(TZDBBaseSession* session, int32_t fieldNo) const;
  // On insert: a NULL autoincrement field gets the next sequence value; an
  // explicit value moves the counter forward, never back.
  void AssignAutoincValues(TZDBBaseSession* session, uint8_t* buffer);
  void AdvanceAutoincCounter(TZDBBaseSession* session, int32_t fieldNo, int64_t value);

  // ---- defaults ----

  // Writes every non-BLOB field's default (evaluated when it is an
  // expression) into a new record buffer.
  void ApplyDefaultValues(TZDBBaseSession* session, uint8_t* buffer);

  // ---- record images ----

  void StoredToMemory(const uint8_t* stored, uint8_t* memory) const;
  void MemoryToStored(const uint8_t* memory, uint8_t* stored) const;
  // Equal null bitmaps, and equal bytes of every field over its stored
  // size at its memory offset.
  bool RecordImagesEqual(const uint8_t* buffer1, const uint8_t* buffer2) const;
  // A BLOB, MEMO or WIDEMEMO field exists; the first one met with block
  // size 0 raises 10421.
  bool HasBlobFields() const;
  // The numbers of the BLOB, MEMO and WIDEMEMO fields, in field order.
  const std::vector<int32_t>& BlobFields() const { return blobFields_; }
  // Whether a stored image has the form every write gives one, for the
  // repair's reading of a damaged page: not all zeros (a slot never
  // written), and every text that is not NULL ended inside its field with
  // zeros after its end (as a write leaves it). Values that merely differ
  // from what was written pass.
  bool StoredRecordReadsBack(const uint8_t* stored) const;

 private:
  // A run of bytes copied or compared in one piece.
  struct Span {
    int32_t MemoryOffset;
    int32_t StoredOffset;
    int32_t Size;
  };
  struct Default {
    int32_t FieldNo;
    // The constant in the field's storage type, or the expression.
    std::unique_ptr<TZDBVariant> Constant;
    std::unique_ptr<TZDBValueExpression> Expression;
  };

  const TZDBFieldDef& AutoincField(int32_t fieldNo) const;
  void PrepareDefaults();
  void RaiseMaxExceeded(const TZDBFieldDef& def) const;

  TZDBTableData* tableData_;
  TZDBFieldDefs fieldDefs_;
  mutable TZDBSharedFieldDefs cursorDefs_;  // empty: made at the next open
  std::vector<int64_t> autoincCounters_;
  // Derived from the definitions by CalcOffsets.
  std::vector<int32_t> autoincFields_;
  // The first BLOB, MEMO or WIDEMEMO field (-1: none), and all of them.
  int32_t firstBlobField_ = -1;
  std::vector<int32_t> blobFields_;
  std::vector<Span> copySpans_;
  // The bytes from the start that both layouts hold alike (the null bitmap
  // and the first span when it follows it at once in both), copied as one;
  // the spans after firstOwnSpan_ each on their own.
  int32_t samePrefixSize_ = 0;
  size_t firstOwnSpan_ = 0;
  std::vector<Span> compareSpans_;
  int32_t nullBitmapSize_ = 0;
  int32_t memoryRecordSize_ = 0;
  int32_t storedRecordSize_ = 0;
  // Built at the first ApplyDefaultValues after a change of definitions,
  // with the expression services of the table's database (without them
  // every default is a constant).
  std::vector<Default> defaults_;
  bool defaultsReady_ = false;
  std::unique_ptr<TZDBVariant> scratch_;
};

}  // namespace zdb
