/*
 * Translates field and index descriptions between the dataset base's definitions, the dataset
 * layer's lists and the engine's stored definitions. Toward the engine, a field's Required flag
 * and bounds are split off into constraints that name the field. On the way back the field entries
 * are built first, and the constraints are then resolved by object id and folded into them. An
 * index keeps its columns as separated name lists outside the engine and as one record per column
 * inside it, so one direction splits text and the other joins it. Nothing is remembered between
 * calls, and an exception can leave a target partly filled.
 */
#include "engine/dataset/ZDBDefConverters.h"

#include <charconv>

#include "engine/dataset/ZDBFieldTypes.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "platform/rtl/Cp1252.h"

namespace zdb {

namespace {

// Counted in chars of the std::string: a 300-char name keeps its first 255. Field names and index
// names are both cut to it on their way to the engine.
constexpr size_t kMaxNameLength = 255;
constexpr int32_t kDefaultColumnSize = 20;
// A GUID is held as its 38-character text.
constexpr int32_t kGuidSize = 38;

// The separator is added only once there is text before it, so {"A", "B"} gives "A;B" with no
// trailing separator, and an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    if (!text.empty()) text += ';';
    text += name;
  }
  return text;
}

// Both sides are folded to upper case, so "Name" matches "NAME". An empty list gives false, which
// is why BuildEngineIndexDef tests for an empty list before it asks here.
bool ListHas(const std::vector<std::string>& names, std::string_view name) {
  const std::string wanted = rtl::AnsiUpperCase(name);
  for (const std::string& n : names)
    if (rtl::AnsiUpperCase(n) == wanted) return true;
  return false;
}

// The size value of a column: the number at its position, else 20.
int32_t ColumnSize(const std::vector<std::string>& sizes, size_t column) {
  // A sizes list shorter than the column list is normal: with the single entry "10", column 0 gets
  // 10 and column 1 gets 20.
  if (column >= sizes.size()) return kDefaultColumnSize;
  int32_t value = 0;
  const std::string& text = sizes[column];
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole entry must be one positive number. "12x" stops before the end, an empty entry or
  // "abc" has no digits, a number too big for int32_t sets ec, and "0" or "-5" fails the last
  // test; all of them fall back to 20.
  if (ec != std::errc() || end != text.data() + text.size() || value <= 0)
    return kDefaultColumnSize;
  return value;
}

// The sizes list keeps its empty entries: a column may leave its size out.
std::vector<std::string> SplitSizes(std::string_view text) {
  std::vector<std::string> sizes;
  // Without this return an empty text would give one empty entry instead of none.
  if (text.empty()) return sizes;
  size_t start = 0;
  for (;;) {
    size_t end = text.find_first_of(";,", start);
    // On the last entry end is npos, and passing it on as the length takes the rest of the text.
    std::string_view part = text.substr(start, end == std::string_view::npos ? end : end - start);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    // Added even when blank, because ColumnSize looks entries up by position: "10,,30" gives "10",
    // "" and "30", so the third column still finds its 30.
    sizes.emplace_back(part);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return sizes;
}

// Finds the field a NOT NULL or CHECK constraint applies to, whose id is kept in Pairs[2]. The
// result is never null, since a missing field throws with the caller's code, and it points into
// physicalDefs, so it must not outlive that list. The cast relies on physicalDefs holding nothing
// but field definitions.
const TZDBFieldDef* FieldOfConstraint(const TZDBFieldDefs& physicalDefs,
                                      const TZDBConstraintDef& constraint, int32_t code) {
  const int32_t id = constraint.Pairs[2].ObjectID;
  const TZDBMetaObjectDef* def = physicalDefs.FindByObjectID(id);
  if (!def) throw EZDBException::CreateFmt(code, "Field #%d not found", id);
  return static_cast<const TZDBFieldDef*>(def);
}

// The entry of fieldList made from the visible definition that shows field
// (by object id: a projection may rename it); nullptr when it is not shown.
TZDBAdvFieldDef* VisibleEntry(const TZDBFieldDefs& visibleDefs, const TZDBAdvFieldDefs& fieldList,
                              const TZDBFieldDef& field) {
  // The index found in visibleDefs is used directly in fieldList. This holds only while
  // EngineToAdv adds one entry per visible definition in the same order.
  for (int32_t i = 0; i < visibleDefs.GetCount(); ++i)
    if (visibleDefs.GetFieldDef(i)->ObjectID == field.ObjectID) return fieldList.GetItem(i);
  return nullptr;
}

}  // namespace

void FieldDefsToEngineDefs(const db::TFieldDefs& fieldDefs, TZDBFieldDefs& engineDefs) {
  engineDefs.Clear();
  for (int i = 0; i < fieldDefs.Count(); ++i) {
    const db::TFieldDef& def = *fieldDefs[i];
    TZDBFieldDef* engine = engineDefs.AddFieldDef();
    engine->Name = def.Name().substr(0, kMaxNameLength);
    // Throws for a field type without an SQL type, which leaves engineDefs with the fields
    // converted so far and this one unfinished.
    const TZDBSQLDataType type = FieldTypeToSQLType(def.DataType());
    // The declared size of a GUID is ignored in favour of its text length, 38.
    engine->SetDataType(type, type == dtGuid ? kGuidSize : def.Size());
  }
}

void AdvToFieldDefs(const TZDBAdvFieldDefs& fieldList, db::TFieldDefs& fieldDefs) {
  fieldDefs.Clear();
  for (int32_t i = 0; i < fieldList.Count(); ++i) {
    const TZDBAdvFieldDef& def = *fieldList.GetItem(i);
    // An SQL type without a matching row becomes ftUnknown here; unlike the opposite direction,
    // this lookup does not throw.
    fieldDefs.Add(def.Name, SQLTypeToFieldType(def.DataType), def.Size, def.Required);
  }
}

// Only name, type, size and Required are set. Autoincrement, blob, default and bound attributes
// keep whatever a newly added entry starts with.
void FieldDefsToAdv(const db::TFieldDefs& fieldDefs, TZDBAdvFieldDefs& fieldList) {
  fieldList.Clear();
  for (int i = 0; i < fieldDefs.Count(); ++i) {
    const db::TFieldDef& def = *fieldDefs[i];
    TZDBAdvFieldDef* adv = fieldList.Add();
    adv->Name = def.Name();
    adv->DataType = FieldTypeToSQLType(def.DataType());
    adv->Size = def.Size();
    adv->Required = def.Required();
  }
}

// Constraints come out in a fixed order: field by field, NOT NULL before CHECK, and then the index
// keys. The index definitions are only read, so they have to be complete before this call.
void AdvToEngineDefs(const TZDBAdvFieldDefs& fieldList, TZDBFieldDefs& engineFieldDefs,
                     const TZDBIndexDefs& engineIndexDefs, bool temporary,
                     TZDBConstraintDefs& constraints) {
  engineFieldDefs.Clear();
  constraints.Clear();
  for (int32_t i = 0; i < fieldList.Count(); ++i) {
    const TZDBAdvFieldDef& adv = *fieldList.GetItem(i);
    TZDBFieldDef* def = engineFieldDefs.AddFieldDef();
    def->Name = adv.Name.substr(0, kMaxNameLength);
    def->SetDataType(adv.DataType, adv.DataType == dtGuid ? kGuidSize : adv.Size);
    def->CompressionAlgorithm = adv.BlobCompressionAlgorithm;
    def->CompressionMode = adv.BlobCompressionMode;
    // An unset (zero) or negative block size is replaced, so the engine definition gets a positive
    // one: 0 becomes 102400, while 4096 stays.
    def->BlockSize = adv.BlobBlockSize > 0 ? adv.BlobBlockSize : 102400;
    def->Increment = adv.AutoIncIncrement;
    def->InitialValue = adv.AutoIncInitialValue;
    def->MinValue = adv.AutoIncMinValue;
    def->MaxValue = adv.AutoIncMaxValue;
    def->Cycled = adv.AutoIncCycled ? 1 : 0;
    def->DefaultValue.Assign(adv.DefaultValue, true);
    if (temporary) continue;
    // The constraint takes the name from def, not from adv, so it matches the stored field even
    // when the name was cut.
    if (adv.Required) constraints.AddNotNull()->Pairs[2].Name = def->Name;
    // One bound is enough for a CHECK. With a minimum of 1 and no maximum, both values are still
    // copied and the maximum stays null.
    if (!adv.MinValue.IsNull() || !adv.MaxValue.IsNull()) {
      TZDBConstraintDefCheck* check = constraints.AddCheck();
      check->Pairs[2].Name = def->Name;
      check->MinValue.Assign(adv.MinValue, true);
      check->MaxValue.Assign(adv.MaxValue, true);
    }
  }
  for (int32_t i = 0; i < engineIndexDefs.GetCount(); ++i)
    AddIndexKeyConstraint(*engineIndexDefs.GetDef(i), constraints);
}

void EngineToAdv(const TZDBFieldDefs& visibleDefs, const TZDBFieldDefs& physicalDefs,
                 const TZDBConstraintDefs& constraints, TZDBAdvFieldDefs& fieldList) {
  fieldList.Clear();
  for (int32_t i = 0; i < visibleDefs.GetCount(); ++i) {
    const TZDBFieldDef& def = *visibleDefs.GetFieldDef(i);
    TZDBAdvFieldDef* adv = fieldList.Add();
    adv->Name = def.Name;
    // FieldNo carries the engine's object id, not the position in the list.
    adv->FieldNo = def.ObjectID;
    adv->DataType = def.AdvancedType;
    // Undoes the fixed 38 given to a GUID on the way in; AdvToEngineDefs puts it back whatever the
    // size says.
    adv->Size = def.AdvancedType == dtGuid ? 0 : def.Size;
    adv->AutoIncIncrement = def.Increment;
    adv->AutoIncInitialValue = def.InitialValue;
    adv->AutoIncMinValue = def.MinValue;
    adv->AutoIncMaxValue = def.MaxValue;
    adv->AutoIncCycled = def.Cycled != 0;
    // An algorithm outside 1 to 3 is shown as 0, so a stored 7 does not reach the dataset layer.
    adv->BlobCompressionAlgorithm = def.CompressionAlgorithm >= 1 && def.CompressionAlgorithm <= 3
                                        ? def.CompressionAlgorithm
                                        : 0;
    adv->BlobCompressionMode = def.CompressionMode;
    adv->BlobBlockSize = def.BlockSize;
    adv->DefaultValue.Assign(def.DefaultValue, true);
  }
  // Runs after every entry exists, because VisibleEntry looks them up by position.
  for (int32_t i = 0; i < constraints.GetCount(); ++i) {
    const TZDBConstraintDef& c = *constraints.GetConstraintDef(i);
    switch (c.Kind) {
      // Key constraints change nothing in a field entry. They need their own cases so that they do
      // not reach the default branch and throw.
      case ckPrimaryKey:
      case ckUnique:
        break;
      case ckNotNull: {
        const TZDBFieldDef* field = FieldOfConstraint(physicalDefs, c, ecAdvNotNullFieldMissing);
        // A constraint on a physical field that the projection leaves out is passed over quietly;
        // only one whose field is missing from physicalDefs as well is an error.
        if (TZDBAdvFieldDef* adv = VisibleEntry(visibleDefs, fieldList, *field))
          adv->Required = true;
        break;
      }
      case ckCheck: {
        const TZDBFieldDef* field = FieldOfConstraint(physicalDefs, c, ecAdvCheckFieldMissing);
        if (TZDBAdvFieldDef* adv = VisibleEntry(visibleDefs, fieldList, *field)) {
          const auto& check = static_cast<const TZDBConstraintDefCheck&>(c);
          adv->MinValue.Assign(check.MinValue, true);
          adv->MaxValue.Assign(check.MaxValue, true);
        }
        break;
      }
      default:
        throw EZDBException(ecAdvConstraintKindUnknown, "Not implemented yet");
    }
  }
}

// Every field is first added as not required, and a second pass over the constraints raises the
// flag. fieldDefs has the order of engineDefs, so an index into one is valid in the other.
void EngineToFieldDefs(const TZDBFieldDefs& engineDefs, const TZDBConstraintDefs& constraints,
                       db::TFieldDefs& fieldDefs) {
  fieldDefs.Clear();
  for (int32_t i = 0; i < engineDefs.GetCount(); ++i) {
    const TZDBFieldDef& def = *engineDefs.GetFieldDef(i);
    const int32_t size = IsSizedSQLType(def.AdvancedType) ? def.Size : 0;
    fieldDefs.Add(def.Name, SQLTypeToFieldType(def.AdvancedType), size, false);
  }
  for (int32_t i = 0; i < constraints.GetCount(); ++i) {
    const TZDBConstraintDef& c = *constraints.GetConstraintDef(i);
    if (c.Kind != ckNotNull) continue;
    // A projection shows a field under its own name: the object id finds it.
    const TZDBMetaObjectDef* found = engineDefs.FindByObjectID(c.Pairs[2].ObjectID);
    const int32_t at = found ? engineDefs.IndexOfObjectID(c.Pairs[2].ObjectID)
                             : engineDefs.IndexOfName(c.Pairs[2].Name);
    // A constraint whose field is found neither by id nor by name is skipped, where EngineToAdv
    // would throw.
    if (at < 0) continue;
    if (IsAutoincSQLType(engineDefs.GetFieldDef(at)->AdvancedType)) continue;
    fieldDefs[at]->SetRequired(true);
  }
}

std::vector<std::string> SplitFieldList(std::string_view text) {
  // Works on a copy, since the view's text cannot be changed and db::SplitFieldNames is handed ";"
  // as the one separator.
  std::string semicolons(text);
  for (char& c : semicolons)
    if (c == ',') c = ';';
  return db::SplitFieldNames(semicolons);
}

// The empty name and empty field list are refused before indexDef is touched, but an unknown
// column is noticed inside the loop, when earlier columns are already written. With fields "A;B",
// descFields "B" and sizes "10", A becomes ascending with size 10 and B descending with size 20.
void BuildEngineIndexDef(std::string_view name, std::string_view fields,
                         const TZDBFieldDefs& fieldDefs, std::string_view sizes,
                         std::string_view caseInsFields, std::string_view descFields,
                         bool temporary, uint8_t options, TZDBIndexDef& indexDef) {
  if (name.empty())
    throw EZDBException::CreateFmt(ecAdvIndexNameEmpty, "Invalid index name '%s'", name);
  const std::vector<std::string> columns = SplitFieldList(fields);
  if (columns.empty())
    throw EZDBException::CreateFmt(ecAdvIndexNoFields, "Cannot find index field '%s'", fields);
  indexDef.Name = std::string(name.substr(0, kMaxNameLength));
  indexDef.RootPageNo = -1;
  indexDef.Primary = (options & kIndexPrimary) ? 1 : 0;
  indexDef.Unique = (options & kIndexUnique) ? 1 : 0;
  indexDef.Temporary = temporary ? 1 : 0;
  const std::vector<std::string> desc = SplitFieldList(descFields);
  const std::vector<std::string> caseIns = SplitFieldList(caseInsFields);
  const std::vector<std::string> sizeList = SplitSizes(sizes);
  // The columns must exist before GetColumn hands them out in the loop.
  indexDef.SetColumnCount(static_cast<int32_t>(columns.size()));
  for (size_t i = 0; i < columns.size(); ++i) {
    if (fieldDefs.IndexOfName(columns[i]) < 0)
      throw EZDBException::CreateFmt(ecAdvIndexFieldMissing, "Cannot find index field '%s'",
                                     columns[i]);
    TZDBIndexColumn& column = indexDef.GetColumn(static_cast<int32_t>(i));
    column.FieldName = columns[i];
    // A non-empty list decides column by column and overrides the option bit; the bit counts only
    // when the list is empty, and then for all columns alike. The same rule holds for case below.
    const bool descending =
        desc.empty() ? (options & kIndexDescending) != 0 : ListHas(desc, columns[i]);
    const bool noCase =
        caseIns.empty() ? (options & kIndexCaseInsensitive) != 0 : ListHas(caseIns, columns[i]);
    column.Descending = descending ? 1 : 0;
    column.CaseInsensitive = noCase ? 1 : 0;
    // Sizes are matched by the column's place in the index, not by field name.
    column.MaxIndexedSize = ColumnSize(sizeList, i);
  }
}

void AdvIndexToEngineDef(const TZDBAdvIndexDef& adv, const TZDBFieldDefs& fieldDefs,
                         TZDBIndexDef& indexDef) {
  BuildEngineIndexDef(adv.Name, adv.Fields, fieldDefs, adv.ColumnSizes, adv.CaseInsFields,
                      adv.DescFields, adv.Temporary, adv.Options, indexDef);
}

void AdvIndexListToEngine(const TZDBAdvIndexDefs& indexList, const TZDBFieldDefs& fieldDefs,
                          TZDBIndexDefs& engineIndexDefs) {
  engineIndexDefs.Clear();
  for (int32_t i = 0; i < indexList.Count(); ++i)
    AdvIndexToEngineDef(*indexList.GetItem(i), fieldDefs, *engineIndexDefs.AddIndexDef());
}

void AdvIndexToIndexDefs(const TZDBAdvIndexDefs& indexList, db::TIndexDefs& indexDefs) {
  indexDefs.Clear();
  for (int32_t i = 0; i < indexList.Count(); ++i) {
    const TZDBAdvIndexDef& adv = *indexList.GetItem(i);
    db::TIndexDef* def =
        indexDefs.Add(adv.Name, adv.Fields, db::TIndexOptions::FromBits(adv.Options & 0x0F));
    def->SetDescFields(adv.DescFields);
    def->SetCaseInsFields(adv.CaseInsFields);
  }
}

void IndexDefsToAdv(const db::TIndexDefs& indexDefs, TZDBAdvIndexDefs& indexList) {
  indexList.Clear();
  for (int i = 0; i < indexDefs.Count(); ++i) {
    const db::TIndexDef& def = *indexDefs[i];
    TZDBAdvIndexDef* adv = indexList.Add();
    adv->Name = def.Name();
    adv->Fields = def.Fields();
    adv->DescFields = def.DescFields();
    adv->CaseInsFields = def.CaseInsFields();
    adv->Options = static_cast<uint8_t>(def.Options().Bits());
  }
}

// Descending and case-insensitive columns are reported only through their lists, never in Options.
// An empty list together with a clear bit reads back in BuildEngineIndexDef as "no column", so the
// index survives the round trip.
void EngineIndexToAdv(const TZDBIndexDef& indexDef, TZDBAdvIndexDef& adv) {
  std::vector<std::string> fields, desc, caseIns, sizes;
  for (int32_t i = 0; i < indexDef.GetColumnCount(); ++i) {
    const TZDBIndexColumn& column = indexDef.GetColumn(i);
    fields.push_back(column.FieldName);
    if (column.Descending) desc.push_back(column.FieldName);
    if (column.CaseInsensitive) caseIns.push_back(column.FieldName);
    // One size per column, defaults included, keeps the list aligned with Fields: two columns of
    // 20 give "20;20".
    sizes.push_back(std::to_string(column.MaxIndexedSize));
  }
  adv.Name = indexDef.Name;
  adv.Fields = Joined(fields);
  adv.DescFields = Joined(desc);
  adv.CaseInsFields = Joined(caseIns);
  adv.ColumnSizes = Joined(sizes);
  adv.Options = static_cast<uint8_t>((indexDef.Unique ? kIndexUnique : 0) |
                                     (indexDef.Primary ? kIndexPrimary : 0));
  adv.Temporary = indexDef.Temporary != 0;
}

void EngineIndexListToAdv(const TZDBIndexDefs& engineIndexDefs, TZDBAdvIndexDefs& indexList) {
  indexList.Clear();
  for (int32_t i = 0; i < engineIndexDefs.GetCount(); ++i)
    EngineIndexToAdv(*engineIndexDefs.GetDef(i), *indexList.Add());
}

bool FieldDefsHaveName(const db::TFieldDefs& fieldDefs, std::string_view name) {
  const std::string wanted = rtl::AnsiUpperCase(name);
  for (int i = 0; i < fieldDefs.Count(); ++i)
    if (rtl::AnsiUpperCase(fieldDefs[i]->Name()) == wanted) return true;
  return false;
}

}  // namespace zdb
