/*
 * Derives what a table needs per record from its field definitions: copy and compare spans,
 * autoincrement counters and prepared defaults. CalcOffsets is the hub: it rebuilds the spans and
 * the lists of autoincrement and BLOB fields and drops the prepared defaults, so it has to run
 * after a change of the definitions and before the counters are reset. ApplyDefaultValues and
 * AssignAutoincValues write into a memory image; StoredToMemory and MemoryToStored carry images
 * between the two layouts. The counters are loaded and saved apart from the definitions.
 */
#include "engine/storage/table/ZDBFieldManager.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBVariant.h"
#include "engine/storage/record/ZDBRecordBuffer.h"
#include "engine/storage/table/ZDBDatabaseData.h"
#include "engine/storage/table/ZDBSession.h"
#include "engine/storage/table/ZDBTableData.h"

namespace zdb {

namespace {

struct Range {
  int64_t Min;
  int64_t Max;
};

// The values the field's storage type can hold.
Range RangeOf(TZDBStorageDataType type) {
  switch (type) {
    case stShortInt:
      return {INT8_MIN, INT8_MAX};
    case stSmallInt:
      return {INT16_MIN, INT16_MAX};
    case stInteger:
      return {INT32_MIN, INT32_MAX};
    case stByte:
      return {0, UINT8_MAX};
    case stWord:
      return {0, UINT16_MAX};
    case stCardinal:
      return {0, UINT32_MAX};
    default:
      return {INT64_MIN, INT64_MAX};
  }
}

bool IsSignedStorageType(TZDBStorageDataType type) {
  return type == stShortInt || type == stSmallInt || type == stInteger || type == stLargeInt;
}

}  // namespace

TZDBBaseFieldManager::TZDBBaseFieldManager(TZDBTableData* tableData)
    : tableData_(tableData), scratch_(std::make_unique<TZDBVariant>()) {}

TZDBBaseFieldManager::~TZDBBaseFieldManager() = default;

const TZDBSharedFieldDefs& TZDBBaseFieldManager::CursorFieldDefs() const {
  // Built at the first call after cursorDefs_ was emptied; the member is mutable so that this
  // const method can fill it. A cursor that copied an earlier pair keeps those definitions alive
  // through the shared pointers.
  if (cursorDefs_.Fields) return cursorDefs_;
  // Without a projection every field is visible in its place: the visible
  // list is the list itself (only the visible list's numbers are read).
  auto fields = std::make_shared<TZDBFieldDefs>();
  fields->Assign(fieldDefs_);
  fields->CalcOffsets();
  for (int32_t i = 0; i < fields->GetCount(); ++i) fields->GetFieldDef(i)->PhysicalNo = i;
  std::shared_ptr<const TZDBFieldDefs> visible = fields;
  cursorDefs_ = {std::move(fields), std::move(visible)};
  return cursorDefs_;
}

void TZDBBaseFieldManager::SetFieldDefs(const TZDBFieldDefs& fieldDefs) {
  cursorDefs_ = {};
  fieldDefs_.Assign(fieldDefs);
  // The layout comes first: ResetAutoincCounters walks autoincFields_, which CalcOffsets refills.
  CalcOffsets();
  ResetAutoincCounters();
}

// Leaves the counters at their initial values, so a saved counter block has to be read with
// LoadCounters after this call, not before.
void TZDBBaseFieldManager::LoadFieldDefs(rtl::TStream& stream) {
  cursorDefs_ = {};
  fieldDefs_.LoadFromStream(stream);
  CalcOffsets();
  ResetAutoincCounters();
}

void TZDBBaseFieldManager::SaveFieldDefs(rtl::TStream& stream) const {
  fieldDefs_.SaveToStream(stream);
}

void TZDBBaseFieldManager::CalcOffsets() {
  cursorDefs_ = {};
  fieldDefs_.CalcOffsets();
  const int32_t count = fieldDefs_.GetCount();
  nullBitmapSize_ = fieldDefs_.GetNullBitmapSize();
  memoryRecordSize_ = fieldDefs_.GetRecordSize();
  storedRecordSize_ = fieldDefs_.GetStoredRecordSize();
  autoincFields_.clear();
  firstBlobField_ = -1;
  blobFields_.clear();
  copySpans_.clear();
  compareSpans_.clear();
  // Neighbouring fields whose two offsets keep the same distance copy as
  // one piece; fields whose compared bytes touch compare as one piece.
  for (int32_t i = 0; i < count; ++i) {
    const TZDBFieldDef& def = *fieldDefs_.GetFieldDef(i);
    if (IsAutoincSQLType(def.AdvancedType)) autoincFields_.push_back(i);
    if (IsBlobStorageType(def.BaseType)) {
      if (firstBlobField_ < 0) firstBlobField_ = i;
      blobFields_.push_back(i);
    }
    // Example with packed offsets and a 1-byte bitmap: an Integer, a BLOB and an Integer lie at
    // memory offsets 1, 5, 15 and stored offsets 1, 5, 11. The BLOB extends the first span to 4 +
    // 6 = 10 bytes, which then ends at 11 in both images. That matches the last field's stored
    // offset but not its memory offset, so a second span {15, 11, 4} begins.
    Span* last = copySpans_.empty() ? nullptr : &copySpans_.back();
    if (last && last->MemoryOffset + last->Size == def.MemoryOffset &&
        last->StoredOffset + last->Size == def.StoredOffset) {
      last->Size += def.StoredSize;
    } else {
      copySpans_.push_back({def.MemoryOffset, def.StoredOffset, def.StoredSize});
    }
    // Memory offsets alone decide here, since RecordImagesEqual compares two memory images; the
    // stored offset is left 0. The sizes are still stored sizes, which keeps the last 4 bytes of a
    // BLOB's memory value out of the comparison.
    last = compareSpans_.empty() ? nullptr : &compareSpans_.back();
    if (last && last->MemoryOffset + last->Size == def.MemoryOffset) {
      last->Size += def.StoredSize;
    } else {
      compareSpans_.push_back({def.MemoryOffset, 0, def.StoredSize});
    }
  }
  // Bitmap plus first span when they touch in both images: 1 + 10 = 11 bytes in the example above.
  // The limit to the smaller record size keeps the memset length of the two conversions, record
  // size minus prefix, from going below zero.
  samePrefixSize_ = nullBitmapSize_;
  firstOwnSpan_ = 0;
  if (!copySpans_.empty() && copySpans_[0].MemoryOffset == nullBitmapSize_ &&
      copySpans_[0].StoredOffset == nullBitmapSize_ &&
      nullBitmapSize_ + copySpans_[0].Size <= std::min(memoryRecordSize_, storedRecordSize_)) {
    samePrefixSize_ += copySpans_[0].Size;
    firstOwnSpan_ = 1;
  }
  // Prepared defaults name fields by number and hold values in the field's type, so a change of
  // definitions makes them stale; the next ApplyDefaultValues builds them again.
  defaults_.clear();
  defaultsReady_ = false;
}

// ---------------------------------------------------------------------------
// Autoincrement

void TZDBBaseFieldManager::ResetAutoincCounters() {
  const int32_t count = fieldDefs_.GetCount();
  autoincCounters_.assign(static_cast<size_t>(count), 0);
  // InitialValue counts as already handed out: with 0 and Increment 1 the first generated value is
  // 1, not 0.
  for (int32_t i : autoincFields_) autoincCounters_[i] = fieldDefs_.GetFieldDef(i)->InitialValue;
}

int64_t TZDBBaseFieldManager::GetAutoincCounter(int32_t fieldNo) const {
  AutoincField(fieldNo);
  return autoincCounters_[static_cast<size_t>(fieldNo)];
}

int32_t TZDBBaseFieldManager::CountersSize() const {
  return 4 + 8 * static_cast<int32_t>(autoincCounters_.size());
}

void TZDBBaseFieldManager::LoadCounters(const uint8_t* buffer, int32_t size, int32_t& offset) {
  if (offset < 0 || size - offset < 4)
    throw EZDBException(ecTableHeaderInvalid, "Invalid table header data");
  const int32_t count = LoadI32(buffer + offset);
  // Dividing the room left, instead of multiplying count, keeps a huge count from overflowing.
  // With size 28 and offset 0, (28 - 4) / 8 = 3, so a count of 3 passes and 4 raises. Neither
  // offset nor the counters change before the check is passed.
  if (count < 0 || (size - offset - 4) / 8 < count) {
    throw EZDBException(ecTableHeaderInvalid, "Invalid table header data");
  }
  offset += 4;
  autoincCounters_.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i, offset += 8) {
    autoincCounters_[static_cast<size_t>(i)] = static_cast<int64_t>(LoadU64(buffer + offset));
  }
}

void TZDBBaseFieldManager::SaveCounters(uint8_t* buffer, int32_t& offset) const {
  StoreI32(buffer + offset, static_cast<int32_t>(autoincCounters_.size()));
  offset += 4;
  for (int64_t counter : autoincCounters_) {
    StoreU64(buffer + offset, static_cast<uint64_t>(counter));
    offset += 8;
  }
}

const TZDBFieldDef& TZDBBaseFieldManager::AutoincField(int32_t fieldNo) const {
  if (fieldNo < 0 || fieldNo >= fieldDefs_.GetCount()) {
    throw EZDBException::CreateFmt(ecFieldManagerAutoincFieldNumber, "Field #%d not found",
                                   fieldNo);
  }
  if (fieldNo >= static_cast<int32_t>(autoincCounters_.size())) {
    throw EZDBException::CreateFmt(ecFieldManagerAutoincNotAutoinc, "Field #%d not found", fieldNo);
  }
  return *fieldDefs_.GetFieldDef(fieldNo);
}

void TZDBBaseFieldManager::RaiseMaxExceeded(const TZDBFieldDef& def) const {
  throw EZDBException::CreateFmt(ecFieldManagerAutoincMaxExceeded,
                                 "Autoinc max value exceeded for field '%s'", def.Name);
}

int64_t TZDBBaseFieldManager::NextAutoincValue(int32_t fieldNo) {
  const TZDBFieldDef& def = AutoincField(fieldNo);
  int64_t& counter = autoincCounters_[static_cast<size_t>(fieldNo)];
  const int64_t step = def.Increment == 0 ? 1 : def.Increment;
  const Range range = RangeOf(def.BaseType);
  int64_t next;
  // A counter that would leave Int64 stays where it is and raises, so that
  // every later call raises as well.
  const bool overflow = __builtin_add_overflow(counter, step, &next);
  // The counter moves before the range is checked, so a field that is not Cycled stays past its
  // limit: a ShortInt at 127 goes to 128 and raises, and the next call reaches 129 and raises too.
  if (!overflow) counter = next;
  const bool pastMax = (def.MaxValue != 0 && next > def.MaxValue) || next > range.Max;
  if (overflow || pastMax || next < range.Min) {
    if (!def.Cycled) RaiseMaxExceeded(def);
    counter = def.MinValue;
  }
  return counter;
}

int64_t TZDBBaseFieldManager::NextSequenceValue(TZDBBaseSession* session, int32_t fieldNo) {
  const int64_t value = NextAutoincValue(fieldNo);
  if (session) session->StoreSequenceValue(fieldDefs_.GetFieldDef(fieldNo)->ObjectID, value);
  return value;
}

int64_t TZDBBaseFieldManager::GetLastSequenceValue(TZDBBaseSession* session,
                                                   int32_t fieldNo) const {
  const TZDBFieldDef& def = *fieldDefs_.GetFieldDef(fieldNo);
  // The session's own value comes first, so numbers drawn by other sessions do not show. The
  // shared counter is the answer only without a session or for a session that is not multi-user.
  if (session) {
    if (const auto* stored = session->FindSequenceValueByID(def.ObjectID)) return stored->LastValue;
    if (session->MultiUser) {
      throw EZDBException::CreateFmt(
          ecFieldManagerNoSequenceValue,
          "No SequenceLastValue in session for sequence '%s'. Call GetNextVal first", def.Name);
    }
  }
  if (!IsAutoincSQLType(def.AdvancedType)) return 0;
  return fieldNo < static_cast<int32_t>(autoincCounters_.size())
             ? autoincCounters_[static_cast<size_t>(fieldNo)]
             : 0;
}

void TZDBBaseFieldManager::AssignAutoincValues(TZDBBaseSession* session, uint8_t* buffer) {
  for (int32_t fieldNo : autoincFields_) {
    const TZDBFieldDef& def = *fieldDefs_.GetFieldDef(fieldNo);
    uint8_t* field = buffer + def.MemoryOffset;
    const auto size = static_cast<size_t>(std::min(def.MemorySize, 8));
    // NULL asks for a generated number. StoreU64 puts the low byte first, so copying size bytes
    // keeps the low part of the value for a narrower field; clearing the NULL bit makes the value
    // count.
    if (GetBufferBit(fieldNo, buffer)) {
      uint8_t bytes[8];
      StoreU64(bytes, static_cast<uint64_t>(NextSequenceValue(session, fieldNo)));
      std::memcpy(field, bytes, size);
      SetBufferBit(false, fieldNo, buffer);
      continue;
    }
    // The zeroed bytes make a short field zero-extended: an Integer -1 is first read as
    // 0xFFFFFFFF. Its bit 31 is set, so the step below fills the upper 32 bits, which gives -1 and
    // leaves a counter of 0 alone. Size 8 is excluded there because shifting a 64-bit value by 64
    // is undefined.
    uint8_t bytes[8] = {};
    std::memcpy(bytes, field, size);
    uint64_t raw = LoadU64(bytes);
    // A signed field's explicit -1 is -1, not 2^32 - 1.
    if (IsSignedStorageType(def.BaseType) && size < 8 && (raw >> (8 * size - 1)) & 1) {
      raw |= ~uint64_t{0} << (8 * size);
    }
    AdvanceAutoincCounter(session, fieldNo, static_cast<int64_t>(raw));
  }
}

void TZDBBaseFieldManager::AdvanceAutoincCounter(TZDBBaseSession* session, int32_t fieldNo,
                                                 int64_t value) {
  const TZDBFieldDef& def = AutoincField(fieldNo);
  int64_t& counter = autoincCounters_[static_cast<size_t>(fieldNo)];
  // An equal or lower value changes nothing, and the session does not record it as its last value
  // either.
  if (value <= counter) return;
  counter = value;
  if (session) session->StoreSequenceValue(def.ObjectID, value);
}

// ---------------------------------------------------------------------------
// Defaults

void TZDBBaseFieldManager::PrepareDefaults() {
  defaults_.clear();
  TZDBExpressionServices* services =
      tableData_ ? tableData_->Database().ExpressionServices() : nullptr;
  for (int32_t i = 0; i < fieldDefs_.GetCount(); ++i) {
    const TZDBFieldDef& def = *fieldDefs_.GetFieldDef(i);
    if (IsBlobStorageType(def.BaseType) || def.DefaultValue.IsNull()) continue;
    Default entry{i, nullptr, nullptr};
    if (services) entry.Expression = services->CompileDefault(def.DefaultValue);
    if (!entry.Expression) {
      entry.Constant = std::make_unique<TZDBVariant>();
      entry.Constant->Assign(def.DefaultValue, true);
      if (entry.Constant->DataType() != def.BaseType) entry.Constant->ConvertTo(def.BaseType);
    }
    defaults_.push_back(std::move(entry));
  }
  // Set last: if an expression fails to compile or a constant to convert, the next
  // ApplyDefaultValues starts again from an empty list.
  defaultsReady_ = true;
}

void TZDBBaseFieldManager::ApplyDefaultValues(TZDBBaseSession*, uint8_t* buffer) {
  if (!defaultsReady_) PrepareDefaults();
  // BLOB fields and fields without a default have no entry and keep what the caller put in buffer,
  // NULL bits included.
  for (const Default& entry : defaults_) {
    const TZDBFieldDef& def = *fieldDefs_.GetFieldDef(entry.FieldNo);
    if (entry.Constant) {
      WriteVariantField(entry.FieldNo, def, *entry.Constant, buffer);
      continue;
    }
    entry.Expression->Evaluate(*scratch_);
    if (scratch_->DataType() != def.BaseType) scratch_->ConvertTo(def.BaseType);
    WriteVariantField(entry.FieldNo, def, *scratch_, buffer);
  }
}

// ---------------------------------------------------------------------------
// Record images

void TZDBBaseFieldManager::StoredToMemory(const uint8_t* stored, uint8_t* memory) const {
  // Every record a read delivers passes here: the shared prefix in one copy,
  // zeros only where no span writes.
  const auto prefix = static_cast<size_t>(samePrefixSize_);
  std::memcpy(memory, stored, prefix);
  // Clears what follows the prefix; the spans then overwrite their parts. The 4 bytes of a BLOB's
  // memory value that have no stored counterpart stay zero (bytes 11 to 14 in the example in
  // CalcOffsets).
  std::memset(memory + prefix, 0, static_cast<size_t>(memoryRecordSize_) - prefix);
  for (size_t i = firstOwnSpan_; i < copySpans_.size(); ++i) {
    const Span& s = copySpans_[i];
    std::memcpy(memory + s.MemoryOffset, stored + s.StoredOffset, static_cast<size_t>(s.Size));
  }
}

void TZDBBaseFieldManager::MemoryToStored(const uint8_t* memory, uint8_t* stored) const {
  const auto prefix = static_cast<size_t>(samePrefixSize_);
  std::memcpy(stored, memory, prefix);
  std::memset(stored + prefix, 0, static_cast<size_t>(storedRecordSize_) - prefix);
  for (size_t i = firstOwnSpan_; i < copySpans_.size(); ++i) {
    const Span& s = copySpans_[i];
    std::memcpy(stored + s.StoredOffset, memory + s.MemoryOffset, static_cast<size_t>(s.Size));
  }
}

bool TZDBBaseFieldManager::RecordImagesEqual(const uint8_t* buffer1, const uint8_t* buffer2) const {
  // The bytes of NULL fields are compared as well: two records that are NULL in the same field
  // still differ when the bytes stored there do.
  if (std::memcmp(buffer1, buffer2, static_cast<size_t>(nullBitmapSize_)) != 0) return false;
  for (const Span& s : compareSpans_) {
    if (std::memcmp(buffer1 + s.MemoryOffset, buffer2 + s.MemoryOffset,
                    static_cast<size_t>(s.Size)) != 0) {
      return false;
    }
  }
  return true;
}

namespace {

// A text of `units` code units of type Unit at field: a zero unit, and
// nothing but zeros after it.
template <class Unit>
bool TextEndsInside(const uint8_t* field, int32_t size) {
  const int32_t units = size / static_cast<int32_t>(sizeof(Unit));
  int32_t end = 0;
  for (Unit u; end < units; ++end) {
    std::memcpy(&u, field + static_cast<size_t>(end) * sizeof(Unit), sizeof u);
    if (u == 0) break;
  }
  // No zero unit means the text fills the field to its end: the 5 bytes "ABCDE" fail here. "AB"
  // and three zeros pass, while "AB", a zero, "C" and a zero fail in the test below.
  if (end == units) return false;
  const auto from = static_cast<size_t>(end) * sizeof(Unit);
  return std::all_of(field + from, field + size, [](uint8_t b) { return b == 0; });
}

}  // namespace

bool TZDBBaseFieldManager::StoredRecordReadsBack(const uint8_t* stored) const {
  const auto size = static_cast<size_t>(storedRecordSize_);
  if (std::all_of(stored, stored + size, [](uint8_t b) { return b == 0; })) return false;
  const int32_t fields = fieldDefs_.GetCount();
  for (int32_t i = 0; i < fields; ++i) {
    if (GetBufferBit(i, stored)) continue;
    const TZDBFieldDef& def = *fieldDefs_.GetFieldDef(i);
    const uint8_t* field = stored + def.StoredOffset;
    switch (def.BaseType) {
      case stFixedChar:
      case stString:
        if (!TextEndsInside<char>(field, def.StoredSize)) return false;
        break;
      case stFixedWideChar:
      case stWideString:
        if (!TextEndsInside<char16_t>(field, def.StoredSize)) return false;
        break;
      default:
        break;
    }
  }
  return true;
}

bool TZDBBaseFieldManager::HasBlobFields() const {
  // Asked for every record a scan reads: the answer comes from CalcOffsets.
  if (firstBlobField_ < 0) return false;
  const TZDBFieldDef& def = *fieldDefs_.GetFieldDef(firstBlobField_);
  if (def.BlockSize == 0) {
    throw EZDBException::CreateFmt(ecFieldBlobBlockSizeZero,
                                   "BLOB block size should be > 0 for field %s", def.Name);
  }
  return true;
}

}  // namespace zdb
