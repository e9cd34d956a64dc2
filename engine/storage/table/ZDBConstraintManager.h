// The constraint manager of a table: its NOT NULL, CHECK, UNIQUE and
// PRIMARY KEY constraints (ZDBMetaData.h) and their check before a record
// is written. Shared by all engines.
//
// A constraint names what it constrains (the field of NOT NULL and CHECK,
// the index of UNIQUE and PRIMARY KEY, and the key's columns); resolving
// it stores the object ids of those names, and the check works by id.
// CHECK bounds are values compared with CompareValues: the bound's own type
// against the field's, case-sensitive, whole values.
//
// Threads: no lock of its own; the callers hold the table's lock.
#pragma once

#include <memory>

#include <cstdint>
#include <string>

#include "engine/storage/record/ZDBRecordID.h"
#include "engine/storage/table/ZDBMetaData.h"
#include "engine/storage/table/ZDBRecordChange.h"

namespace rtl {
class TStream;
}

namespace zdb {

class TZDBTableData;

class TZDBBaseConstraintManager {
 public:
  explicit TZDBBaseConstraintManager(TZDBTableData* tableData) : tableData_(tableData) {}
  TZDBBaseConstraintManager(const TZDBBaseConstraintManager&) = delete;
  TZDBBaseConstraintManager& operator=(const TZDBBaseConstraintManager&) = delete;

  // A change of the definitions goes through MutableConstraintDefs or the
  // operations below, which drop the copy the cursors share.
  const TZDBConstraintDefs& ConstraintDefs() const { return constraintDefs_; }
  TZDBConstraintDefs& MutableConstraintDefs() {
    cursorDefs_.reset();
    return constraintDefs_;
  }
  // The definitions as the table's cursors hold them: one copy per state of
  // the definitions, shared by every cursor that opens the table.
  const std::shared_ptr<const TZDBConstraintDefs>& CursorConstraintDefs() const;

  void LoadConstraintDefs(rtl::TStream& stream) {
    cursorDefs_.reset();
    constraintDefs_.LoadFromStream(stream);
  }
  void SaveConstraintDefs(rtl::TStream& stream) const { constraintDefs_.SaveToStream(stream); }

  // Checks the constraints in list order against the record to be written
  // (the old buffer: the record before an update). The first violation
  // raises or ends the check with False, as the check says.
  bool CheckConstraints(const TZDBConstraintCheck& check);
  // Fill the object ids from the names.
  void ResolveConstraint(TZDBConstraintDef& def);
  void ResolveAllConstraints();
  // Names every unnamed NOT NULL ("$C_NotNull$table$field") and CHECK
  // ("$C_Check$table$field") constraint, with a random number behind a name
  // already taken.
  void NameUnnamedConstraints();
  // Adds the constraint a primary or unique index implies, with a new object
  // id, resolved.
  void AddKeyConstraintForIndex(const TZDBIndexDef& indexDef);
  // Removes the first PRIMARY KEY or UNIQUE constraint enforced by the
  // index.
  void RemoveKeyConstraintForIndex(int32_t indexID);

 private:
  TZDBTableData* tableData_;
  TZDBConstraintDefs constraintDefs_;
  mutable std::shared_ptr<const TZDBConstraintDefs> cursorDefs_;  // null: made at the next open
};

}  // namespace zdb
