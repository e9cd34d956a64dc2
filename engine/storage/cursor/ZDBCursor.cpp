/*
 * Keeps the state a table cursor needs between calls and turns field numbers into places inside a
 * record buffer. Two field lists carry this: the physical one, whose offsets fix the buffer
 * layout, and the visible one, whose entries point back into it through PhysicalNo; field reads
 * and writes go from a visible number to a physical one and from there to bytes. Changing either
 * list calls for RefreshVisibleReads, which caches those places. Changing the range, condition,
 * filter or sort count switches the record bitmap off. Opening, closing and reloading definitions
 * replace whole objects rather than editing them, because field lists may be shared.
 */
#include "engine/storage/cursor/ZDBCursor.h"

#include <cstring>
#include <exception>
#include <unordered_map>
#include <unordered_set>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/foundation/ZDBVariant.h"
#include "engine/storage/cursor/ZDBLocalBLOBStream.h"
#include "engine/storage/record/ZDBRecordBuffer.h"
#include "engine/storage/table/ZDBRecordBitmap.h"
#include "engine/storage/table/ZDBSession.h"
#include "engine/storage/table/ZDBTableData.h"
#include "engine/storage/table/ZDBTableSearch.h"
#include "platform/rtl/Cp1252.h"

namespace zdb {

namespace {

// What an accessor of a list answers while the cursor has none.
const TZDBFieldDefs kNoFields;
// One immutable empty list for the whole process lets the accessors return a reference without a
// null check by their callers.
const TZDBIndexDefs kNoIndexes;
const TZDBConstraintDefs kNoConstraints;

}  // namespace

// All sizes follow from the end of the last field, so the list order must be the memory order. A
// last field at offset 20 with 4 bytes gives DataSize 24, a key buffer of 30 bytes, a record
// buffer of 31 and the record id at offset 24. An empty list gives 0, 6, 7 and 0.
TZDBCursorLayout TZDBCursorLayout::Of(const TZDBFieldDefs& fieldDefs) {
  TZDBCursorLayout layout;
  const int32_t count = fieldDefs.GetCount();
  layout.FirstFieldOffset = count > 0 ? fieldDefs.GetFieldDef(0)->MemoryOffset : 0;
  const TZDBFieldDef* last = count > 0 ? fieldDefs.GetFieldDef(count - 1) : nullptr;
  layout.DataSize = last ? last->MemoryOffset + last->MemorySize : 0;
  layout.KeyBufferSize = layout.DataSize + 6;
  layout.RecordDataSize = layout.DataSize + 7;
  layout.RecordBufferSize = layout.DataSize + 7;
  layout.CalcFieldsOffset = layout.DataSize + 7;
  layout.RecordIDOffset = layout.DataSize;
  return layout;
}

void TZDBCursor::RaiseBadFieldNo(int32_t code, int32_t fieldNo, int32_t count) {
  throw EZDBException::CreateFmt(code, "Invalid field number - FieldNo = %d, FieldCount = %d",
                                 fieldNo, count);
}

// A missing list counts as empty, so the range checks built on this reject every field number
// instead of reading through a null pointer.
int32_t TZDBCursor::CountOf(const std::shared_ptr<const TZDBFieldDefs>& defs) {
  return defs ? defs->GetCount() : 0;
}

TZDBCursor::TZDBCursor() = default;

TZDBCursor::~TZDBCursor() = default;

int32_t TZDBCursor::SessionID() const {
  return session_ ? session_->SessionID() : kEngineSessionID;
}

const TZDBFieldDefs& TZDBCursor::FieldDefs() const {
  return fieldDefs_ ? *fieldDefs_ : kNoFields;
}

const TZDBFieldDefs& TZDBCursor::VisibleFieldDefs() const {
  return visibleFieldDefs_ ? *visibleFieldDefs_ : kNoFields;
}

const TZDBIndexDefs& TZDBCursor::IndexDefs() const {
  return indexDefs_ ? *indexDefs_ : kNoIndexes;
}

const TZDBConstraintDefs& TZDBCursor::ConstraintDefs() const {
  return constraintDefs_ ? *constraintDefs_ : kNoConstraints;
}

// ---------------------------------------------------------------------------
// For the implementations

void TZDBCursor::TakeFieldDefs(const TZDBFieldDefs& fieldDefs) {
  // Every field visible in its place: the visible list is the list itself.
  auto fields = std::make_shared<TZDBFieldDefs>();
  fields->Assign(fieldDefs);
  fields->CalcOffsets();
  // A physical list numbers its own entries, so the same object can also serve as the visible list
  // and resolve each field to itself.
  for (int32_t i = 0; i < fields->GetCount(); ++i) fields->GetFieldDef(i)->PhysicalNo = i;
  // With a projection in force this stays null, and TakeSharedFieldDefs then leaves the projected
  // list alone.
  std::shared_ptr<const TZDBFieldDefs> visible;
  if (!projectionSet_) visible = fields;
  TakeSharedFieldDefs(std::move(fields), visible);
}

void TZDBCursor::TakeSharedFieldDefs(std::shared_ptr<const TZDBFieldDefs> fields,
                                     const std::shared_ptr<const TZDBFieldDefs>& visible) {
  // The list must not be null, as the layout is computed from it at once. The cached reads come
  // last because they need both lists in their new state.
  fieldDefs_ = std::move(fields);
  if (!projectionSet_) visibleFieldDefs_ = visible;
  layout_ = TZDBCursorLayout::Of(*fieldDefs_);
  RefreshVisibleReads();
}

void TZDBCursor::TakeIndexDefs(const TZDBIndexDefs& indexDefs) {
  // The remembered plan and the kept search were made under the old index definitions, so they go
  // before the new ones arrive.
  planMemo_.Valid = false;
  keptSearch_.reset();
  auto defs = std::make_unique<TZDBIndexDefs>();
  // The copy is complete before the old list is released, so the argument may be the cursor's own
  // list.
  defs->Assign(indexDefs);
  indexDefs_ = std::move(defs);
}

// Puts the cursor before the first record with a fresh bitmap for the table. The open flag is set
// last, so a failure while making the bitmap does not leave the cursor marked open.
void TZDBCursor::MarkOpened(TZDBTableData& table) {
  bof_ = true;
  eof_ = false;
  blobStreams_.clear();
  recordBitmap_ = std::make_unique<TZDBRecordBitmap>(&table);
  isOpen_ = true;
}

void TZDBCursor::ReleaseIdle() {
  // The callback is taken out of the member before it runs, so a nested call finds nothing and the
  // release happens once. The explicit null is needed because a moved-from std::function has an
  // unspecified state.
  std::function<void()> release = std::move(idleRelease_);
  idleRelease_ = nullptr;
  if (release) release();
}

// Drops what belongs to one opening. A set projection, the condition and the index name stay for
// the next one.
void TZDBCursor::MarkClosed() {
  planMemo_.Valid = false;
  keptSearch_.reset();
  recordBitmap_.reset();
  filter_.reset();
  fieldDefs_.reset();
  if (!projectionSet_) visibleFieldDefs_.reset();
  // Runs after the physical list is gone, which empties the cached places; kept ones would
  // describe a layout that no longer applies.
  RefreshVisibleReads();
  indexDefs_.reset();
  constraintDefs_.reset();
  isOpen_ = false;
}

void TZDBCursor::SetResult(int32_t code, std::string message) {
  resultCode_ = code;
  errorMessage_ = std::move(message);
}

// ---------------------------------------------------------------------------
// Virtual operations with a body

void TZDBCursor::RenameField(std::string_view oldName, std::string_view newName) {
  // A cursor without fields takes the same path as an unknown name and raises the not-found error.
  const int32_t at = fieldDefs_ ? fieldDefs_->IndexOfName(oldName) : -1;
  if (at < 0)
    throw EZDBException::CreateFmt(ecCursorRenameFieldNotFound, "Field '%s' not found", oldName);
  const int32_t taken = fieldDefs_->IndexOfName(newName);
  // Finding the field itself is no clash, so a new name that still resolves to the same field is
  // accepted.
  if (taken >= 0 && taken != at) {
    throw EZDBException::CreateFmt(ecCursorRenameFieldExists,
                                   "Cannot rename field '%s'. Field '%s' already exists", oldName,
                                   newName);
  }
  // The definitions may be shared: the cursor renames in a copy of its own.
  auto renamed = std::make_shared<TZDBFieldDefs>();
  renamed->Assign(*fieldDefs_);
  // Names are cut to 255 bytes. The field's number and offset do not change, so the layout and the
  // cached places remain valid.
  renamed->GetFieldDef(at)->Name = std::string(newName.substr(0, 255));
  fieldDefs_ = std::move(renamed);
}

// Null while the cursor has no definitions, unlike IndexDefs, which answers with an empty list.
TZDBIndexDefs* TZDBCursor::GetIndexDefs() {
  return indexDefs_.get();
}

void TZDBCursor::FreeRecordBuffer(uint8_t*& buffer) {
  ZDBMemoryManager->FreeAndNillMem(buffer);
}

// ---------------------------------------------------------------------------
// Fields

const TZDBFieldDef& TZDBCursor::VisibleField(int32_t fieldNo, int32_t code) const {
  // The code passed in names the calling operation, so one check serves several callers with
  // distinct errors.
  const int32_t count = CountOf(visibleFieldDefs_);
  if (fieldNo < 0 || fieldNo >= count) RaiseBadFieldNo(code, fieldNo, count);
  return *visibleFieldDefs_->GetFieldDef(fieldNo);
}

const TZDBFieldDef& TZDBCursor::FieldByNumber(int32_t fieldNo, bool byPhysicalNo,
                                              int32_t physicalCode, int32_t visibleCode,
                                              int32_t& physicalNo) const {
  // A visible number is translated first and then checked again below against the physical list,
  // because a projection can outlive the list it was made from. The definition returned is the
  // physical one, whose MemoryOffset fits the buffer.
  if (!byPhysicalNo) fieldNo = VisibleField(fieldNo, visibleCode).PhysicalNo;
  const int32_t count = CountOf(fieldDefs_);
  if (fieldNo < 0 || fieldNo >= count)
    RaiseBadFieldNo(byPhysicalNo ? physicalCode : visibleCode, fieldNo, count);
  physicalNo = fieldNo;
  return *fieldDefs_->GetFieldDef(fieldNo);
}

void TZDBCursor::SetIndexName(std::string_view indexName) {
  // Looked up before IndexName changes: indexName may be a view of it.
  const TZDBIndexDef* def = indexDefs_ ? indexDefs_->FindByName(indexName) : nullptr;
  // An unknown name is kept with id -1, so TakeDefinitions can look it up again when new
  // definitions arrive.
  indexID_ = def ? def->ObjectID : -1;
  indexName_ = std::string(indexName);
}

void TZDBCursor::TakeDefinitions(const TZDBIndexDefs& indexDefs,
                                 const TZDBConstraintDefs& constraintDefs) {
  // The constraints are copied before anything changes, so a failure here leaves the cursor as it
  // was.
  auto constraints = std::make_unique<TZDBConstraintDefs>();
  constraints->Assign(constraintDefs);
  TakeIndexDefs(indexDefs);
  constraintDefs_ = std::move(constraints);
  const int32_t before = indexID_;
  // Looks the same name up in the new definitions. If index id 5 vanished, the id becomes -1 and
  // the sort count goes to 0; if the name now belongs to id 9, the sort count stays. In both cases
  // the index position and the bitmap are dropped. With an unchanged id they remain usable.
  SetIndexName(indexName_);
  if (indexID_ == before) return;
  // The sort fields named the vanished index's columns.
  if (indexID_ == -1) sortFieldCount_ = 0;
  InvalidateIndexPosition();
  ResetRecordBitmap();
}

bool TZDBCursor::GetOtherFieldData(int32_t fieldNo, void* data, const uint8_t* buffer) const {
  const TZDBFieldDef& visible = VisibleField(fieldNo, ecCursorGetDataFieldNumber);
  return ReadRecordField(visible.PhysicalNo, *fieldDefs_, data, buffer);
}

TZDBFieldPlace TZDBCursor::VisibleFieldPlace(int32_t fieldNo) const {
  return RecordFieldPlace(VisibleField(fieldNo, ecCursorGetDataFieldNumber).PhysicalNo, *fieldDefs_,
                          ecRecordBufferGetFieldNumber);
}

void TZDBCursor::RefreshVisibleReads() {
  visibleReads_.clear();
  const int32_t physicalCount = CountOf(fieldDefs_);
  // Without physical fields there are no places to compute, even if a projection still lists
  // visible ones.
  const int32_t count = physicalCount > 0 ? CountOf(visibleFieldDefs_) : 0;
  visibleReads_.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const int32_t physicalNo = visibleFieldDefs_->GetFieldDef(i)->PhysicalNo;
    // A number outside the physical list leaves the entry at its default, without Known being set,
    // so the vector still lines up with the visible numbers.
    if (physicalNo < 0 || physicalNo >= physicalCount) continue;
    TVisibleRead& read = visibleReads_[static_cast<size_t>(i)];
    read.Place = RecordFieldPlace(physicalNo, *fieldDefs_, ecRecordBufferGetFieldNumber);
    read.Known = true;
    // Marks fields whose four stored bytes are already the value as read; both the size and the
    // storage form must agree.
    read.FourBytes = read.Place.Size == 4 && ReadsAsStored(read.Place);
  }
}

void TZDBCursor::SetFieldData(int32_t fieldNo, const void* data, uint8_t* buffer) const {
  const TZDBFieldDef& visible = VisibleField(fieldNo, ecCursorSetDataFieldNumber);
  WriteRecordField(visible.PhysicalNo, *fieldDefs_, data, buffer);
}

// Clears the bytes behind each string's terminator, so leftovers of a longer earlier value do not
// remain in the buffer. In a 10-byte field holding "AB", a zero and old bytes, keep ends at 2 and
// bytes 2 to 9 are zeroed.
void TZDBCursor::PadStringFields(uint8_t* buffer) const {
  const int32_t count = CountOf(fieldDefs_);
  for (int32_t i = 0; i < count; ++i) {
    const TZDBFieldDef& def = *fieldDefs_->GetFieldDef(i);
    if (!IsStringStorageType(def.BaseType)) continue;
    uint8_t* value = buffer + def.MemoryOffset;
    const auto size = static_cast<size_t>(def.MemorySize);
    size_t keep = 0;
    // A set bit means the field is null; keep then stays 0 and the whole field is cleared.
    if (!GetBufferBit(i, buffer)) {
      if (IsWideStorageType(def.BaseType)) {
        // Here keep counts bytes, two per character. The bound stops before a half character, so
        // with an odd size of 11 it ends at 10 at most and the last byte is cleared. The memcpy
        // avoids an unaligned read.
        for (char16_t u; keep + 2 <= size; keep += 2) {
          std::memcpy(&u, value + keep, 2);
          if (u == 0) break;
        }
      } else {
        while (keep < size && value[keep] != 0) ++keep;
      }
    }
    std::memset(value + keep, 0, size - keep);
  }
}

void TZDBCursor::GetFieldValue(TZDBVariant& value, int32_t fieldNo, bool byPhysicalNo) const {
  int32_t physicalNo;
  const TZDBFieldDef& def = FieldByNumber(fieldNo, byPhysicalNo, ecCursorGetValuePhysicalNumber,
                                          ecGetFieldInvalidNumber, physicalNo);
  // Null bits are numbered by physical field, so the translated number must be used here and not
  // the caller's.
  if (GetBufferBit(physicalNo, recordBuffer_)) {
    value.SetNull();
    return;
  }
  value.SetData(recordBuffer_ + def.MemoryOffset, def.MemorySize, true, def.BaseType);
}

void TZDBCursor::SetFieldValue(TZDBVariant& value, int32_t fieldNo, uint8_t* buffer,
                               bool byPhysicalNo) const {
  int32_t physicalNo;
  const TZDBFieldDef& def = FieldByNumber(fieldNo, byPhysicalNo, ecCursorSetValuePhysicalNumber,
                                          ecCursorSetValueFieldNumber, physicalNo);
  // A null buffer means the cursor's current record.
  if (!buffer) buffer = recordBuffer_;
  // The conversion happens in the caller's variant, which has the field's type afterwards. A null
  // value has nothing to convert and goes through as it is.
  if (!value.IsNull() && value.DataType() != def.BaseType) value.ConvertTo(def.BaseType);
  WriteVariantField(physicalNo, def, value, buffer);
}

// ---------------------------------------------------------------------------
// Buffers and positions

uint8_t* TZDBCursor::AllocRecordBuffer() const {
  // The caller owns the block and gives it back through FreeRecordBuffer, which uses the same
  // memory manager.
  return static_cast<uint8_t*>(ZDBMemoryManager->AllocMem(layout_.RecordBufferSize));
}

uint8_t* TZDBCursor::AllocKeyBuffer() const {
  return static_cast<uint8_t*>(ZDBMemoryManager->GetMem(layout_.KeyBufferSize));
}

void TZDBCursor::InitKeyBuffer(uint8_t* buffer) {
  // Clears exactly the key size: a key buffer is one byte shorter than a record buffer, so using
  // the record size would write past its end.
  std::memset(buffer, 0, static_cast<size_t>(layout_.KeyBufferSize));
  InitRecordBuffer(buffer, false);
}

// Sets the flags and the record id but reads nothing, so the record buffer may still hold another
// record.
void TZDBCursor::RestorePosition(const TZDBCursorPosition& position) {
  bof_ = position.Bof;
  eof_ = position.Eof;
  currentRecordID_ = position.RecordID;
}

void TZDBCursor::ResetRecordBitmap() {
  // Before the first open and after a close there is no bitmap, and the setters that end here may
  // still be called.
  if (!recordBitmap_) return;
  recordBitmap_->Active = false;
  recordBitmap_->SearchedSteps = 0;
  recordBitmap_->Searched.Valid = false;
}

// ---------------------------------------------------------------------------
// Projection, range, conditions, search key

void TZDBCursor::SetProjection(const std::vector<std::string>& fieldNames,
                               const std::vector<std::string>& aliases) {
  // The lists run in parallel; an empty alias keeps the field's own name.
  if (fieldNames.size() != aliases.size()) {
    throw EZDBException::CreateFmt(
        ecCursorProjectionLengths, "Error - different list lengths. L1 = %d, L2 = %d",
        static_cast<int32_t>(fieldNames.size()), static_cast<int32_t>(aliases.size()));
  }
  if (fieldNames.empty()) {
    throw EZDBException(ecCursorProjectionEmpty,
                        "No fields were specified while setting projection");
  }
  // The fields by name (the first of a name, as IndexOfName finds it) and
  // the visible names taken: a projection of many fields is set in time
  // linear in their number through maps; a few are looked up in place,
  // cheaper than making the maps (a statement over a small table sets one).
  constexpr size_t kFewFields = 16;
  const int32_t physicalCount = fieldDefs_ ? fieldDefs_->GetCount() : 0;
  // Every field in its place under its own name: the list itself, when
  // its numbers say so.
  bool same = fieldDefs_ && fieldNames.size() == static_cast<size_t>(physicalCount);
  for (int32_t i = 0; same && i < physicalCount; ++i) {
    const TZDBFieldDef& def = *fieldDefs_->GetFieldDef(i);
    const std::string& alias = aliases[static_cast<size_t>(i)];
    same = def.PhysicalNo == i && def.Name == fieldNames[static_cast<size_t>(i)] &&
           (alias.empty() || alias == def.Name);
  }
  if (same) {
    visibleFieldDefs_ = fieldDefs_;
    RefreshVisibleReads();
    return;
  }
  // The product estimates the comparisons of a plain search. 20 fields with 12 requested make 240
  // and are searched in place; with 13 they make 260, above the limit of 256, and the maps are
  // used.
  const bool few =
      static_cast<size_t>(physicalCount) * fieldNames.size() <= kFewFields * kFewFields;
  std::unordered_map<std::string, int32_t> physical;
  std::unordered_set<std::string> taken;
  if (!few)
    for (int32_t i = 0; i < physicalCount; ++i)
      physical.try_emplace(rtl::AnsiUpperCase(fieldDefs_->GetFieldDef(i)->Name), i);
  auto visible = std::make_shared<TZDBFieldDefs>();
  const auto physicalOf = [&](const std::string& name) {
    if (!few) {
      const auto found = physical.find(rtl::AnsiUpperCase(name));
      return found == physical.end() ? -1 : found->second;
    }
    for (int32_t i = 0; i < physicalCount; ++i)
      if (rtl::AnsiSameUpperCase(fieldDefs_->GetFieldDef(i)->Name, name)) return i;
    return -1;
  };
  const auto isTaken = [&](const std::string& name) {
    if (!few) return taken.count(rtl::AnsiUpperCase(name)) != 0;
    for (int32_t i = 0; i < visible->GetCount(); ++i)
      if (rtl::AnsiSameUpperCase(visible->GetFieldDef(i)->Name, name)) return true;
    return false;
  };
  for (size_t i = 0; i < fieldNames.size(); ++i) {
    const int32_t physicalNo = physicalOf(fieldNames[i]);
    if (physicalNo < 0)
      throw EZDBException::CreateFmt(ecCursorProjectionFieldNotFound, "Cannot find field %s",
                                     fieldNames[i]);
    auto def = std::make_unique<TZDBFieldDef>();
    def->Assign(*fieldDefs_->GetFieldDef(physicalNo));
    // Overwrites the number copied from the definition with the position in the physical list,
    // which later reads and writes rely on.
    def->PhysicalNo = physicalNo;
    if (!aliases[i].empty()) {
      std::string name = aliases[i];
      // The suffix goes onto the original alias, not the last attempt: three fields with the alias
      // "A" become "A", "A_1" and "A_2".
      for (int32_t n = 1; isTaken(name); ++n) {
        name = aliases[i] + "_" + std::to_string(n);
      }
      def->Name = std::move(name);
    }
    // Names without an alias are recorded too, so that a later alias equal to one of them gets a
    // suffix.
    if (!few) taken.insert(rtl::AnsiUpperCase(def->Name));
    visible->AddDef(std::move(def));
  }
  // The finished list is put in place at the end, so an unknown field name leaves the previous
  // projection in force.
  visibleFieldDefs_ = std::move(visible);
  RefreshVisibleReads();
}

void TZDBCursor::CancelRange() {
  // Null keys stand for no range; the counts and exclusive flags keep their old values.
  range_.LowKey = nullptr;
  range_.HighKey = nullptr;
  ResetRecordBitmap();
}

void TZDBCursor::SetRange(uint8_t* lowKey, uint8_t* highKey, int32_t lowKeyFieldCount,
                          int32_t highKeyFieldCount, bool lowExclusive, bool highExclusive) {
  // Stores the key pointers without copying the keys, so the buffers must live until the range is
  // replaced or cancelled.
  range_ = {lowKey, highKey, lowKeyFieldCount, highKeyFieldCount, lowExclusive, highExclusive};
  ResetRecordBitmap();
}

void TZDBCursor::SetCondition(std::shared_ptr<const TZDBRecordPredicate> condition) {
  // A new condition invalidates the kept search as well as the bitmap, whereas a new range resets
  // the bitmap alone.
  keptSearch_.reset();
  condition_ = std::move(condition);
  ResetRecordBitmap();
}

TZDBRecordChangeResult TZDBCursor::DeleteAndMove(TZDBTableData& table,
                                                 const TZDBRecordChange& change) {
  // The neighbour is found first, while the record still stands where the
  // step from it starts.
  const TZDBCursorPosition position = SavePosition();
  bool hasNeighbour = false;
  TZDBRecordID neighbour;
  {
    // Set up before the buffer is swapped, so the cursor gets its own record and position back
    // even if a step throws.
    TZDBOnExit restore([&, buffer = recordBuffer_] {
      recordBuffer_ = buffer;
      RestorePosition(position);
    });
    // The steps read into a scratch buffer, which keeps the bytes of the record to be deleted
    // intact.
    neighbour_.assign(static_cast<size_t>(layout_.RecordBufferSize), 0);
    recordBuffer_ = neighbour_.data();
    hasNeighbour = table.GetRecord(*this, grmNext) == grrFound;
    if (!hasNeighbour) {
      // The failed step forward may have moved the position, so the step back starts again from
      // the saved one.
      RestorePosition(position);
      hasNeighbour = table.GetRecord(*this, grmPrior) == grrFound;
    }
    // Must be noted inside this scope, since the guard puts the old record id back on leaving it.
    neighbour = currentRecordID_;
    table.DiscardRecordBLOBCaches(neighbour_.data());
  }
  const TZDBRecordChangeResult result = table.DeleteRecord(change);
  // A delete that was not done leaves the cursor on its original record.
  if (!result.Done) return result;
  // Moves to the next record, or to the prior one if the last was deleted. With neither, the
  // record id stays and the first flag is set. The neighbour's bytes are not copied into the
  // record buffer.
  RestorePosition({!hasNeighbour, false, hasNeighbour ? neighbour : currentRecordID_});
  return result;
}

void TZDBCursor::TakeFilter(std::unique_ptr<TZDBRecordPredicate> filter) {
  keptSearch_.reset();
  // The cursor owns the filter and drops it on closing, while a condition survives.
  filter_ = std::move(filter);
  ResetRecordBitmap();
}

void TZDBCursor::SetSortFieldCount(int32_t count) {
  sortFieldCount_ = count;
  ResetRecordBitmap();
}

void TZDBCursor::SetRecordFilter(TZDBRecordFilterEvent filter) {
  onRecordFilter_ = filter;
  ResetRecordBitmap();
}

void TZDBCursor::SetSearchKey(uint8_t* key, int32_t fieldCount) {
  // Keeps the pointer, not a copy, so the key buffer must outlast its use.
  searchKey_ = key;
  searchKeyFieldCount_ = fieldCount;
}

// ---------------------------------------------------------------------------

TZDBCursorLock::~TZDBCursorLock() {
  // An exception leaving a destructor would end the process, so a failed unlock is reported
  // instead of raised.
  try {
    cursor_.Unlock();
  } catch (...) {
    // A cursor closed inside the scope has no table to leave through.
    ReportError("leaving the table of cursor '%s' failed: %s", cursor_.TableName(),
                CurrentExceptionText());
  }
}

}  // namespace zdb
