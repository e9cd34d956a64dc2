// What a cursor hands the table data for a change of one record, and what
// the table data answers: the contract between the two for inserts,
// updates and deletes, and for the questions asked around them (the
// constraints, the options a cursor is attached with).
//
// A change names everything the table needs (the session, the record
// images, the record, whether the session holds its changes) and leaves the
// cursor alone; the cursor then moves itself and keeps its own selection in
// step from the answer.
#pragma once

#include <cstdint>

#include "engine/storage/page/ZDBPageManager.h"
#include "engine/storage/record/ZDBRecordID.h"

namespace zdb {

struct TZDBRecordChange {
  int32_t SessionID = kEngineSessionID;
  // Insert and update: the record to store (its BLOB fields are written
  // and their references set in it). Delete: the record as the cursor shows
  // it, whose cached BLOB values go (may be nullptr).
  uint8_t* Buffer = nullptr;
  // Update: the record as editing found it. The table takes out the keys
  // of the record as stored, whatever this image says.
  const uint8_t* OldBuffer = nullptr;
  // Update and delete: the record changed.
  TZDBRecordID RecordID{};
  // The session holds its changes (a transaction, or a batch update): they
  // are not applied after the change, nor dropped after a failed one.
  bool InTransaction = false;
  bool InBatch = false;
};

struct TZDBRecordChangeResult {
  // False: the table refused the change and nothing changed.
  bool Done = false;
  // The record written (an insert's new record).
  TZDBRecordID RecordID{};
  // The table's change counter before and after the change. A selection
  // stamped with Before saw every change but this one: it stays in step by
  // taking this record in or out and the stamp After. Any other selection
  // is stale.
  int32_t StampBefore = 0;
  int32_t StampAfter = 0;
};

// Whether a violated constraint raises or ends the check with False.
enum class TZDBViolation : uint8_t { Raise, Answer };

// The record a constraint check looks at.
struct TZDBConstraintCheck {
  int32_t SessionID = kEngineSessionID;
  // The record to be written.
  const uint8_t* Buffer = nullptr;
  // An update's record as editing found it (nullptr: none).
  const uint8_t* OldBuffer = nullptr;
  TZDBRecordID RecordID{};
  bool IsInsert = true;
  TZDBViolation OnViolation = TZDBViolation::Raise;
};

// What a cursor is attached to its table with.
struct TZDBAttachOptions {
  int32_t SessionID = kEngineSessionID;
  bool InTransaction = false;
  // The disk engine takes the exclusive table lock.
  bool Exclusive = false;
  // The first attach of a disk table repairs it.
  bool RepairOnOpen = false;
  // The first attach: temporary pages stay in memory.
  bool DisableTempFiles = false;
};

}  // namespace zdb
