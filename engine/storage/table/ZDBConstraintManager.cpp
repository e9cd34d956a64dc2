/*
 * Keeps a table's constraint definitions resolved to object ids and tests record buffers against
 * them. ResolveConstraint looks names up in the table's field and index definitions and stores the
 * ids in Pairs[2] and the key columns. CheckConstraints and RemoveKeyConstraintForIndex find
 * fields and indexes by those ids, so a definition has to be resolved before either runs.
 * Operations that may change the definitions drop cursorDefs_, and CursorConstraintDefs makes a
 * fresh copy at the next request.
 */
#include "engine/storage/table/ZDBConstraintManager.h"

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBConvert.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBVariant.h"
#include "engine/storage/table/ZDBDatabaseData.h"
#include "engine/storage/table/ZDBFieldManager.h"
#include "engine/storage/table/ZDBIndexManager.h"
#include "engine/storage/table/ZDBTableData.h"
#include "platform/rtl/Random.h"

namespace zdb {

namespace {

// Raises the violation when asked to; the text is built only then.
#define ZDB_VIOLATION(raiseErrors, ...)          \
  do {                                           \
    if (!(raiseErrors)) return false;            \
    throw EZDBException::CreateFmt(__VA_ARGS__); \
  } while (false)

}  // namespace

const std::shared_ptr<const TZDBConstraintDefs>& TZDBBaseConstraintManager::CursorConstraintDefs()
    const {
  // Holders of an earlier copy keep it alive through their own shared_ptr, so a reset does not
  // change what they see. The reference returned is to the member: copy the pointer to keep the
  // definitions past the next reset.
  if (!cursorDefs_) {
    auto copy = std::make_shared<TZDBConstraintDefs>();
    copy->Assign(constraintDefs_);
    cursorDefs_ = std::move(copy);
  }
  return cursorDefs_;
}

bool TZDBBaseConstraintManager::CheckConstraints(const TZDBConstraintCheck& check) {
  const int32_t sessionID = check.SessionID;
  const uint8_t* buffer = check.Buffer;
  // This governs violations only. A field id that is not found or an unknown kind raises in either
  // mode, because it tells of the definitions and not of the record.
  const bool raiseErrors = check.OnViolation == TZDBViolation::Raise;
  const TZDBFieldDefs& fields = tableData_->FieldDefs();
  for (int32_t c = 0; c < constraintDefs_.GetCount(); ++c) {
    TZDBConstraintDef& def = *constraintDefs_.GetConstraintDef(c);
    switch (def.Kind) {
      case ckPrimaryKey:
      case ckUnique: {
        const auto& key = static_cast<const TZDBConstraintDefUnique&>(def);
        if (def.Kind == ckPrimaryKey) {
          std::string columns;
          bool allNull = true;
          for (const TZDBConstraintColumn& column : key.Columns) {
            const int32_t fieldNo = fields.IndexOfObjectID(column.FieldObjectID);
            if (fieldNo < 0) {
              throw EZDBException::CreateFmt(ecConstraintKeyFieldNotFound, "Field #%d not found",
                                             column.FieldObjectID);
            }
            if (!columns.empty()) columns += ',';
            columns += column.ColumnName;
            // A set bit marks a null. The key fails only when all its columns are null: (7, null)
            // passes, (null, null) does not. The loop still visits every column, as the message
            // lists them all.
            allNull = allNull && GetBufferBit(fieldNo, buffer);
          }
          if (allNull) {
            ZDB_VIOLATION(raiseErrors, ecConstraintKeyNull,
                          "Constraint '%s' violated. Value in field '%s' cannot be null", def.Name,
                          columns);
          }
        }
        // For a key constraint Pairs[2] is the index, not a field. The null test comes first, so
        // an all-null primary key is reported as null and not as a duplicate.
        if (tableData_->HasDuplicateKey(def.Pairs[2].ObjectID, sessionID, buffer, check.IsInsert,
                                        check.OldBuffer)) {
          if (def.Kind == ckPrimaryKey) {
            ZDB_VIOLATION(raiseErrors, ecConstraintPrimaryKeyDuplicate,
                          "Primary Key constraint '%s' violated. Duplicate found.", def.Name);
          }
          ZDB_VIOLATION(raiseErrors, ecConstraintUniqueDuplicate,
                        "Constraint unique '%s' violated. Duplicate found.", def.Name);
        }
        break;
      }
      case ckNotNull: {
        const int32_t fieldNo = fields.IndexOfObjectID(def.Pairs[2].ObjectID);
        if (fieldNo < 0) {
          throw EZDBException::CreateFmt(ecConstraintNotNullFieldNotFound, "Field #%d not found",
                                         def.Pairs[2].ObjectID);
        }
        if (GetBufferBit(fieldNo, buffer)) {
          ZDB_VIOLATION(raiseErrors, ecConstraintNotNullViolated,
                        "Constraint '%s' violated. Value in field '%s' cannot be null", def.Name,
                        fields.GetFieldDef(fieldNo)->Name);
        }
        break;
      }
      case ckCheck: {
        // Up to the end of this case the name check means the definition and hides the parameter;
        // the record is reached through buffer, taken out above.
        const auto& check = static_cast<const TZDBConstraintDefCheck&>(def);
        const int32_t fieldNo = fields.IndexOfObjectID(def.Pairs[2].ObjectID);
        if (fieldNo < 0) {
          throw EZDBException::CreateFmt(ecConstraintCheckFieldNotFound, "Field #%d not found",
                                         def.Pairs[2].ObjectID);
        }
        // A null value passes whatever the bounds are; the break leaves the switch, and the loop
        // goes on with the next constraint.
        if (GetBufferBit(fieldNo, buffer)) break;
        const TZDBFieldDef& field = *fields.GetFieldDef(fieldNo);
        const uint8_t* value = buffer + field.MemoryOffset;
        // The bound is the first operand, so crGreater means it lies above the value. Bounds are
        // inclusive: with MinValue 10, a 9 fails and a 10 passes. A null bound sets no limit on
        // its side.
        if (!check.MinValue.IsNull() &&
            CompareValues(check.MinValue.Data(), value, check.MinValue.DataType(), field.BaseType,
                          false, false, false, -1) == crGreater) {
          ZDB_VIOLATION(raiseErrors, ecConstraintCheckBelowMin,
                        "Constraint '%s' violated. Value in field '%s' cannot be lower than '%s'",
                        def.Name, field.Name, check.MinValue.GetAsString());
        }
        if (!check.MaxValue.IsNull() &&
            CompareValues(check.MaxValue.Data(), value, check.MaxValue.DataType(), field.BaseType,
                          false, false, false, -1) == crLess) {
          ZDB_VIOLATION(raiseErrors, ecConstraintCheckAboveMax,
                        "Constraint '%s' violated. Value in field '%s' cannot be greater than '%s'",
                        def.Name, field.Name, check.MaxValue.GetAsString());
        }
        break;
      }
      default:
        throw EZDBException(ecConstraintCheckKindUnsupported, "Not implemented yet");
    }
  }
  return true;
}

#undef ZDB_VIOLATION

void TZDBBaseConstraintManager::ResolveConstraint(TZDBConstraintDef& def) {
  cursorDefs_.reset();
  const TZDBFieldDefs& fields = tableData_->FieldDefs();
  switch (def.Kind) {
    case ckPrimaryKey:
    case ckUnique: {
      const bool primary = def.Kind == ckPrimaryKey;
      // The index must already be among the table's definitions. The key's columns are resolved
      // too, since the null test of a primary key goes by their field ids.
      const TZDBIndexDef* index = tableData_->IndexDefs().FindByName(def.Pairs[2].Name);
      if (!index) {
        throw EZDBException::CreateFmt(
            primary ? ecConstraintPrimaryIndexNotFound : ecConstraintUniqueIndexNotFound,
            "Index '%s' not found", def.Pairs[2].Name);
      }
      def.Pairs[2].ObjectID = index->ObjectID;
      for (TZDBConstraintColumn& column : static_cast<TZDBConstraintDefUnique&>(def).Columns) {
        const TZDBFieldDef* field = fields.FindByName(column.ColumnName);
        if (!field) {
          throw EZDBException::CreateFmt(
              primary ? ecConstraintPrimaryFieldNotFound : ecConstraintUniqueFieldNotFound,
              "Field '%s' not found", column.ColumnName);
        }
        column.FieldObjectID = field->ObjectID;
      }
      break;
    }
    case ckNotNull:
    case ckCheck: {
      const TZDBFieldDef* field = fields.FindByName(def.Pairs[2].Name);
      if (!field)
        throw EZDBException::CreateFmt(ecConstraintFieldNotFound, "Field '%s' not found",
                                       def.Pairs[2].Name);
      def.Pairs[2].ObjectID = field->ObjectID;
      break;
    }
    default:
      throw EZDBException(ecConstraintResolveKindUnsupported, "Not implemented yet");
  }
}

void TZDBBaseConstraintManager::ResolveAllConstraints() {
  cursorDefs_.reset();
  for (int32_t i = 0; i < constraintDefs_.GetCount(); ++i) {
    ResolveConstraint(*constraintDefs_.GetConstraintDef(i));
  }
}

void TZDBBaseConstraintManager::NameUnnamedConstraints() {
  cursorDefs_.reset();
  for (int32_t i = 0; i < constraintDefs_.GetCount(); ++i) {
    TZDBConstraintDef& def = *constraintDefs_.GetConstraintDef(i);
    if (!def.Name.empty()) continue;
    std::string base;
    if (def.Kind == ckNotNull) {
      base = "$C_NotNull$";
    } else if (def.Kind == ckCheck) {
      base = "$C_Check$";
    } else {
      // Key constraints have to arrive with a name; only NOT NULL and CHECK get one made here.
      throw EZDBException(ecConstraintNameKindUnsupported, "Not implemented yet");
    }
    base += tableData_->TableName() + "$" + def.Pairs[2].Name;
    std::string name = CutConstraintName(def.Kind, base);
    // Each name is stored before the next constraint is handled, so of two unnamed CHECKs on field
    // Qty of table Orders the second finds $C_Check$Orders$Qty taken and gets a number.
    while (constraintDefs_.IndexOfName(name) >= 0) {
      // The number goes behind a base cut short enough to keep it, so that
      // a long name still changes from one try to the next.
      const std::string number = std::to_string(rtl::Random(65535));
      name = CutConstraintName(def.Kind, base + number);
      // A result shorter than its input has lost characters at the end. If a cut leaves 20
      // characters of a 30-character base and the number 417, the name becomes its first 17
      // characters and then 417.
      if (name.size() < base.size() + number.size()) {
        name.resize(name.size() - number.size());
        name += number;
      }
    }
    def.Name = std::move(name);
  }
}

void TZDBBaseConstraintManager::AddKeyConstraintForIndex(const TZDBIndexDef& indexDef) {
  cursorDefs_.reset();
  TZDBConstraintDef* added = AddIndexKeyConstraint(indexDef, constraintDefs_);
  if (!added) return;
  added->ObjectID = tableData_->Database().GetNextObjectID();
  // The index is looked up by name here, so indexDef must be in the table's index definitions
  // before this method is called.
  ResolveConstraint(*added);
}

void TZDBBaseConstraintManager::RemoveKeyConstraintForIndex(int32_t indexID) {
  cursorDefs_.reset();
  for (int32_t i = 0; i < constraintDefs_.GetCount(); ++i) {
    const TZDBConstraintDef& def = *constraintDefs_.GetConstraintDef(i);
    // The kind is tested as well because Pairs[2] of a NOT NULL or CHECK holds a field's id, which
    // must not be matched against an index id. Without a match the list stays as it is.
    if ((def.Kind == ckPrimaryKey || def.Kind == ckUnique) && def.Pairs[2].ObjectID == indexID) {
      constraintDefs_.Delete(i);
      return;
    }
  }
}

}  // namespace zdb
