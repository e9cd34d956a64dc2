// Field values of the dataset: the buffer of each state, the conversions
// between the cursor's forms and the base's native forms, calculated
// fields, and the variant access of the SQL engine.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/dataset/ZDBBLOBStream.h"
#include "engine/dataset/ZDBDataSet.h"
#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/foundation/ZDBVariant.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/FieldClasses.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Numbers.h"

namespace zdb {

namespace {

using Conv = TZDBFieldConversion;

// Reads through memcpy because a value in a record may lie at an unaligned address. The sign
// matters below 8 bytes: the byte 0xFF gives -1 when signed and 255 when not. A width other than
// 1, 2 or 4 reads 8 bytes and ignores isSigned.
int64_t LoadInteger(const void* p, int bytes, bool isSigned) {
  switch (bytes) {
    case 1: {
      uint8_t v;
      std::memcpy(&v, p, 1);
      return isSigned ? int64_t{static_cast<int8_t>(v)} : int64_t{v};
    }
    case 2: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return isSigned ? int64_t{static_cast<int16_t>(v)} : int64_t{v};
    }
    case 4: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return isSigned ? int64_t{static_cast<int32_t>(v)} : int64_t{v};
    }
    default: {
      int64_t v;
      std::memcpy(&v, p, 8);
      return v;
    }
  }
}

// Keeps the low bytes of the value and checks nothing: 300 stored in one byte becomes 44.
// WriteField therefore calls CheckIntegerRange first where the column is narrower than its field.
void StoreInteger(void* p, int bytes, int64_t value) {
  const auto bits = static_cast<uint64_t>(value);
  switch (bytes) {
    case 1: {
      const auto v = static_cast<uint8_t>(bits);
      std::memcpy(p, &v, 1);
      break;
    }
    case 2: {
      const auto v = static_cast<uint16_t>(bits);
      std::memcpy(p, &v, 2);
      break;
    }
    case 4: {
      const auto v = static_cast<uint32_t>(bits);
      std::memcpy(p, &v, 4);
      break;
    }
    default:
      std::memcpy(p, &value, 8);
      break;
  }
}

// Width of the integer a field of this type hands over. The default of 4 also covers ftUnknown,
// which BuildConversions uses for a column without a field definition.
int NativeIntegerBytes(db::TFieldType type) {
  switch (type) {
    case db::ftSmallint:
    case db::ftWord:
      return 2;
    case db::ftLargeint:
      return 8;
    default:
      return 4;
  }
}

// The range of a column's integer type.
void TypeRange(TZDBStorageDataType t, int64_t& min, int64_t& max) {
  switch (t) {
    case stShortInt:
      min = INT8_MIN, max = INT8_MAX;
      break;
    case stByte:
      min = 0, max = UINT8_MAX;
      break;
    case stSmallInt:
      min = INT16_MIN, max = INT16_MAX;
      break;
    case stWord:
      min = 0, max = UINT16_MAX;
      break;
    case stInteger:
      min = INT32_MIN, max = INT32_MAX;
      break;
    case stCardinal:
      min = 0, max = UINT32_MAX;
      break;
    default:
      min = INT64_MIN, max = INT64_MAX;
      break;
  }
}

constexpr double kMSecsPerDayD = 86400000.0;

// The engine's time stamp from the base's milliseconds since day 0 of the
// engine's count (the same count of days), rounded to the millisecond.
TZDBTimeStamp StampOfMilliseconds(double ms) {
  const auto total = static_cast<int64_t>(std::llround(ms));
  int64_t days = total / kMSecsPerDay;
  int64_t rest = total % kMSecsPerDay;
  // Integer division truncates towards zero, so a negative total leaves a negative remainder. The
  // day count steps back to keep the time of day within 0 to kMSecsPerDay - 1: a total of -1
  // becomes day -1 with the time kMSecsPerDay - 1.
  if (rest < 0) {
    rest += kMSecsPerDay;
    --days;
  }
  return {static_cast<int32_t>(days), static_cast<int32_t>(rest)};
}

}  // namespace

// Works out once for each visible column how its bytes travel between record and field, so that
// single reads and writes need no type decisions. Entries are indexed from 0, while the fields
// count from 1; the callers subtract 1. It has to run again when the visible columns or the field
// definitions change, since places and sizes are copied here.
void TZDBDataSet::BuildConversions() {
  const TZDBFieldDefs& visible = cursor_->VisibleFieldDefs();
  conversions_.assign(static_cast<size_t>(visible.GetCount()), TZDBFieldConversion{});
  int32_t largest = 16;
  for (int32_t i = 0; i < visible.GetCount(); ++i) {
    const TZDBFieldDef& def = *visible.GetFieldDef(i);
    // Finds the size scratch_ needs: the widest column plus 8 bytes of room, and at least 16.
    largest = std::max(largest, def.MemorySize + 8);
    TZDBFieldConversion& c = conversions_[static_cast<size_t>(i)];
    c.Place = cursor_->VisibleFieldPlace(i);
    // There may be fewer field definitions than visible columns. The rest get ftUnknown, which
    // leads to 4-byte integers and to milliseconds for dates.
    const db::TFieldDef* fieldDef = i < FieldDefs().Count() ? FieldDefs()[i] : nullptr;
    const db::TFieldType fieldType = fieldDef ? fieldDef->DataType() : db::ftUnknown;
    if (IsBlobStorageType(def.BaseType)) {
      c.What = Conv::Blob;
      continue;
    }
    switch (def.BaseType) {
      case stShortInt:
      case stByte:
      case stSmallInt:
      case stWord:
      case stInteger:
      case stCardinal:
      case stLargeInt: {
        c.What = Conv::Integer;
        // The cursor widens SHORTINT to 16 and CARDINAL to 64 bits itself.
        if (def.AdvancedType == dtShortInt) {
          c.CursorBytes = 2;
        } else if (def.AdvancedType == dtCardinal) {
          c.CursorBytes = 8;
        } else {
          c.CursorBytes = static_cast<uint8_t>(def.MemorySize);
          c.CursorSigned =
              def.BaseType != stByte && def.BaseType != stWord && def.BaseType != stCardinal;
        }
        c.NativeBytes = static_cast<uint8_t>(NativeIntegerBytes(fieldType));
        TypeRange(def.BaseType, c.Min, c.Max);
        // The native integer may be narrower than the column (an AUTOINC
        // CARDINAL read as a 32-bit field).
        int64_t nativeMin, nativeMax;
        // Range of the field's own integer: 0 to 65535 for ftWord, the signed range of the width
        // otherwise.
        TypeRange(c.NativeBytes == 2   ? (fieldType == db::ftWord ? stWord : stSmallInt)
                  : c.NativeBytes == 4 ? stInteger
                                       : stLargeInt,
                  nativeMin, nativeMax);
        // The permitted range is the overlap of column and field. A CARDINAL column (0 to
        // 4294967295) behind a 4-byte field (-2147483648 to 2147483647) ends up with 0 to
        // 2147483647.
        c.Min = std::max(c.Min, nativeMin);
        c.Max = std::min(c.Max, nativeMax);
        // A check is needed just where the field can hold a number outside the overlap. A SMALLINT
        // column behind a 2-byte signed field needs none; a BYTE column behind ftWord does, as 256
        // fits the field but not the column.
        c.CheckRange = c.Min != nativeMin || c.Max != nativeMax;
        // A column that is its field's integer needs nothing more.
        if (c.CursorBytes == c.NativeBytes && !c.CheckRange &&
            (c.CursorSigned || c.NativeBytes == 2))
          c.What = Conv::Direct;
        break;
      }
      case stDateTime:
        // A time stamp field takes a TSQLTimeStamp structure, other date fields a double of
        // milliseconds; the two forms cannot be exchanged, so the field's type decides.
        c.What = fieldType == db::ftTimeStamp ? Conv::TimeStamp : Conv::DateTime;
        break;
      case stBytes:
        c.What = Conv::Bytes;
        c.Size = def.Size;
        break;
      case stVarBytes:
        c.What = Conv::VarBytes;
        c.Size = def.Size;
        break;
      default:
        c.What = Conv::Direct;
        break;
    }
  }
  // Second pass, once What is settled: picks the columns that can be read with one fixed-size copy
  // from the record.
  for (TZDBFieldConversion& c : conversions_) {
    // For these types the form the cursor hands out is not the stored one, so copying the record's
    // bytes would give the field a wrong value. They keep going through ReadFieldAt.
    const bool widened = c.Place.Type == dtShortInt || c.Place.Type == dtCardinal ||
                         c.Place.Type == dtSingle || c.Place.Type == dtExtended;
    const bool moved = c.Place.Size == 2 || c.Place.Size == 4 || c.Place.Size == 8;
    if (c.What == Conv::Direct && !widened && moved) c.Move = static_cast<uint8_t>(c.Place.Size);
  }
  // A browse read of such a column is that move: the field does it itself
  // (FetchFieldData below does the same for the other states).
  for (db::TField* f : Fields()) {
    // Calculated and lookup fields have no place among the record's columns, and a number below 1
    // would wrap round when turned into an index.
    if (f->FieldKind() != db::fkData || f->FieldNo() <= 0) continue;
    const auto fieldNo = static_cast<size_t>(f->FieldNo() - 1);
    if (fieldNo >= conversions_.size() || conversions_[fieldNo].Move == 0) continue;
    const TZDBFieldConversion& c = conversions_[fieldNo];
    // The field gets copies of the offset, the number of its NULL bit and the size, so these must
    // match the record layout the conversions were built from.
    SetDirectPlace(f, c.Place.Offset, c.Place.FieldNo, c.Move);
  }
  // One work buffer shared by ReadConvertedField and WriteField: a value in it lasts until the
  // next conversion, and no pointer into it may be kept across this call.
  scratch_.assign(static_cast<size_t>(largest), 0);
}

// ---------------------------------------------------------------------------
// The buffer of each state

uint8_t* TZDBDataSet::ActiveRecordBuffer() const {
  // Field access in any state goes through this choice, so switching the state temporarily also
  // switches the record that fields read and write. States without a buffer give nullptr, which
  // FetchFieldData treats as NULL and PutFieldData as nothing to write.
  switch (State()) {
    case db::dsBrowse:
    case db::dsEdit:
    case db::dsInsert:
      return reinterpret_cast<uint8_t*>(ActiveBuffer());
    case db::dsSetKey:
      return currentKey_;
    case db::dsCalcFields:
      return reinterpret_cast<uint8_t*>(CalcBuffer());
    case db::dsFilter:
      // Points at the record under test, set by EvaluateFilterRecord or LocateOnCursor before
      // fields are read. The cast drops const because the one return type also serves the writable
      // buffers.
      return const_cast<uint8_t*>(filterBuffer_);
    case db::dsOldValue:
      return hasOldRecord_ ? oldRecord_ : nullptr;
    default:
      return nullptr;
  }
}

// ---------------------------------------------------------------------------
// Reading

bool TZDBDataSet::ReadConvertedField(const TZDBFieldConversion& c, void* dest,
                                     const uint8_t* buffer) {
  uint8_t* raw = scratch_.data();
  // When there is no value to read, dest stays untouched and the caller gets false.
  if (!ReadFieldAt(c.Place, raw, buffer)) return false;
  switch (c.What) {
    case Conv::Integer:
      StoreInteger(dest, c.NativeBytes, LoadInteger(raw, c.CursorBytes, c.CursorSigned));
      break;
    case Conv::DateTime: {
      TZDBTimeStamp stamp;
      std::memcpy(&stamp, raw, sizeof stamp);
      // Calculated in double because 25 days are already 2160000000 milliseconds, more than 32
      // bits hold when signed. Date 2 with Time 1500 gives 172801500. StampOfMilliseconds is the
      // way back.
      const double ms = static_cast<double>(stamp.Date) * kMSecsPerDayD + stamp.Time;
      std::memcpy(dest, &ms, sizeof ms);
      break;
    }
    case Conv::TimeStamp: {
      TZDBTimeStamp stamp;
      std::memcpy(&stamp, raw, sizeof stamp);
      const db::TSQLTimeStamp sql = db::DateTimeToSQLTimeStamp(ZDBTimeStampToDateTime(stamp));
      std::memcpy(dest, &sql, sizeof sql);
      break;
    }
    case Conv::Bytes:
      std::memcpy(dest, raw, static_cast<size_t>(c.Size));
      break;
    case Conv::VarBytes: {
      // The field expects a 2-byte length before the data. It is the declared size of the column,
      // not the length once written: WriteField uses that one just to limit its copy.
      const auto length = static_cast<uint16_t>(c.Size);
      std::memcpy(dest, &length, 2);
      std::memcpy(static_cast<uint8_t*>(dest) + 2, raw, static_cast<size_t>(c.Size));
      break;
    }
    default:
      break;
  }
  return true;
}

// Answers false for NULL. Without dest it tells whether there is a value and copies nothing.
bool TZDBDataSet::FetchCalculatedFieldData(const db::TField* field, void* dest,
                                           const uint8_t* buffer) const {
  // The record a filter tests is the cursor's copy: it has no calculated
  // area, so its calculated fields read as NULL.
  if (State() == db::dsFilter) return false;
  // Calculated fields lie behind the record's data: one byte that is nonzero when there is a
  // value, then the value itself. PutFieldData writes the same layout, so both have to change
  // together.
  const uint8_t* slot = buffer + dataSize_ + 7 + field->Offset();
  if (slot[0] == 0) return false;
  if (dest) std::memcpy(dest, slot + 1, static_cast<size_t>(field->DataSize()));
  return true;
}

bool TZDBDataSet::FetchFieldData(db::TField* field, void* dest) {
  // Every field read its field does not take itself (BuildConversions
  // names the direct places) comes here: whether it is NULL and a column
  // whose bytes the field takes as they are go without a call.
  const uint8_t* buffer =
      State() == db::dsBrowse ? reinterpret_cast<uint8_t*>(ActiveBuffer()) : ActiveRecordBuffer();
  // No buffer or a closed dataset reads as NULL instead of raising an error.
  if (!buffer || !Active()) return false;
  if (field->FieldKind() != db::fkData) return FetchCalculatedFieldData(field, dest, buffer);
  const auto fieldNo = static_cast<size_t>(field->FieldNo() - 1);
  // A number beyond the columns also reads as NULL here, whereas WriteField passes it to the
  // cursor.
  if (fieldNo >= conversions_.size()) return false;
  const TZDBFieldConversion& c = conversions_[fieldNo];
  // Whether it is NULL, and the common whole moves, without a call.
  if (GetBufferBit(c.Place.FieldNo, buffer)) return false;
  // A caller without dest asks whether the field has a value; the NULL bit has answered that.
  if (!dest) return true;
  const uint8_t* value = buffer + c.Place.Offset;
  // Move holds one of these sizes where BuildConversions found a plain copy to be enough. Constant
  // sizes let the compiler turn each memcpy into a single load and store.
  switch (c.Move) {
    case 8:
      std::memcpy(dest, value, 8);
      return true;
    case 4:
      std::memcpy(dest, value, 4);
      return true;
    case 2:
      std::memcpy(dest, value, 2);
      return true;
    default:
      break;
  }
  // Direct columns that arrive here have another size, or a type whose stored form differs from
  // the one handed out; the cursor's reader handles both.
  if (c.What == Conv::Direct || c.What == Conv::Blob) return ReadFieldAt(c.Place, dest, buffer);
  return ReadConvertedField(c, dest, buffer);
}

// ---------------------------------------------------------------------------
// Writing

void TZDBDataSet::CheckIntegerRange(db::TField* field, const TZDBFieldConversion& c,
                                    int64_t value) const {
  // Both bounds are allowed. For a BYTE column 255 passes, while 256 raises an error that names
  // the value, the field and the range 0 to 255.
  if (value >= c.Min && value <= c.Max) return;
  throw rtl::ERangeError(rtl::Format(
      db::msg::FieldRange,
      {rtl::IntToStr(value), field->DisplayName(), rtl::IntToStr(c.Min), rtl::IntToStr(c.Max)}));
}

// Brings the field's native value into the cursor's form in scratch_, then stores it in the given
// record buffer. A null source sets the field to NULL. Checking the state and telling the dataset
// of the change is left to PutFieldData.
void TZDBDataSet::WriteField(db::TField* field, const void* source, uint8_t* buffer) {
  const int32_t fieldNo = field->FieldNo() - 1;
  // A number the cursor lacks is its error to raise.
  if (fieldNo < 0 || fieldNo >= static_cast<int32_t>(conversions_.size())) {
    cursor_->SetFieldData(fieldNo, source, buffer);
    return;
  }
  const TZDBFieldConversion& c = conversions_[static_cast<size_t>(fieldNo)];
  // A null source has to leave here, because the conversions below read from it without asking.
  if (!source || c.What == Conv::Direct || c.What == Conv::Blob) {
    WriteFieldAt(c.Place, source, buffer);
    return;
  }
  uint8_t* raw = scratch_.data();
  // Clears what the last conversion left, so that a binary value shorter than its column is
  // followed by zeros and not by bytes of another field.
  std::memset(raw, 0, scratch_.size());
  switch (c.What) {
    case Conv::Integer: {
      // ftWord is the unsigned case: its bytes FF FF must load as 65535 and not as -1, or the
      // range check would refuse a valid value.
      const int64_t value = LoadInteger(source, c.NativeBytes, field->DataType() != db::ftWord);
      // Comes before the store, which would cut off the high bytes silently.
      if (c.CheckRange) CheckIntegerRange(field, c, value);
      StoreInteger(raw, c.CursorBytes, value);
      break;
    }
    case Conv::DateTime: {
      double ms;
      std::memcpy(&ms, source, sizeof ms);
      // The field's double may carry fractions of a millisecond; they are rounded, as the stamp
      // holds whole ones.
      const TZDBTimeStamp stamp = StampOfMilliseconds(ms);
      std::memcpy(raw, &stamp, sizeof stamp);
      break;
    }
    case Conv::TimeStamp: {
      db::TSQLTimeStamp sql;
      std::memcpy(&sql, source, sizeof sql);
      TZDBTimeStamp stamp;
      DateTimeToZDBTimeStamp(stamp, db::SQLTimeStampToDateTime(sql));
      std::memcpy(raw, &stamp, sizeof stamp);
      break;
    }
    case Conv::Bytes:
      std::memcpy(raw, source, static_cast<size_t>(c.Size));
      break;
    case Conv::VarBytes: {
      // The length comes from the caller and may exceed the column, so the copy below takes the
      // smaller of the two. With a column of 10 bytes, a length of 12 copies 10 and a length of 3
      // copies 3, leaving 7 zeros.
      uint16_t length;
      std::memcpy(&length, source, 2);
      std::memcpy(raw, static_cast<const uint8_t*>(source) + 2,
                  std::min<size_t>(length, static_cast<size_t>(c.Size)));
      break;
    }
    default:
      break;
  }
  WriteFieldAt(c.Place, raw, buffer);
}

// The steps run from refusing to storing: state, key field, buffer, validation, write,
// notification. An error in an earlier step leaves the record as it was.
void TZDBDataSet::PutFieldData(db::TField* field, const void* source) {
  const db::TDataSetState state = State();
  switch (state) {
    case db::dsEdit:
    case db::dsInsert:
    case db::dsSetKey:
    case db::dsCalcFields:
    case db::dsFilter:
    case db::dsNewValue:
    case db::dsInternalCalc:
      break;
    default:
      throw EZDBException(ecDataSetNotEditing, "Dataset not in edit or insert mode");
  }
  // While a search key is being filled, just fields of the current index make sense. An empty list
  // of index fields lifts that limit, but a negative field number is still refused.
  if (state == db::dsSetKey &&
      (field->FieldNo() < 0 || (!indexFieldNumbers_.empty() && !IsCurrentIndexField(field))))
    throw EZDBException::CreateFmt(ecDataSetNotIndexField, "Field %s is not in the current index",
                                   field->DisplayName());
  uint8_t* buffer = ActiveRecordBuffer();
  if (!buffer) return;
  if (field->FieldKind() != db::fkData) {
    uint8_t* slot = buffer + dataSize_ + 7 + field->Offset();
    // The flag byte decides about NULL. When source is null the old value bytes stay behind it,
    // and FetchCalculatedFieldData does not look at them.
    slot[0] = source ? 1 : 0;
    if (source) std::memcpy(slot + 1, source, static_cast<size_t>(field->DataSize()));
  } else {
    // Runs before the write, so a validation that throws keeps the old value in the record.
    field->Validate(source);
    WriteField(field, source, buffer);
  }
  // Values set while calculating or filtering are not edits of the record, so no field change is
  // announced for them.
  if (state != db::dsCalcFields && state != db::dsFilter && state != db::dsNewValue)
    DataEvent(db::deFieldChange, field);
}

// ---------------------------------------------------------------------------
// Field values in one step

namespace {

bool Editing(db::TDataSetState state) {
  return state == db::dsEdit || state == db::dsInsert;
}

}  // namespace

// Takes a snapshot of the fields numbered first to last, both included and counted from 1, which
// PutFieldValues can put back in one step. It holds raw record bytes in the cursor's form, not
// converted values.
TZDBDataSet::TFieldValues TZDBDataSet::TakeFieldValues(int32_t first, int32_t last) const {
  TFieldValues values;
  const uint8_t* buffer = ActiveRecordBuffer();
  // Outside edit and insert the result stays empty and without an Opening, so PutFieldValues does
  // not take it for a valid snapshot of this opening.
  if (!Editing(State()) || !buffer) return values;
  values.Opening = opening_;
  for (int32_t no = std::max(first, 1); no <= last; ++no) {
    const auto at = static_cast<size_t>(no - 1);
    // Numbers without a field, numbers beyond the columns and BLOBs are left out; putting the
    // snapshot back leaves those columns alone.
    if (!FieldOfNumber(no) || at >= conversions_.size() || conversions_[at].What == Conv::Blob)
      continue;
    const TZDBFieldPlace& place = conversions_[at].Place;
    // Neighbouring columns merge into one run so that putting them back takes fewer copies: offset
    // 8 with size 4 followed by offset 12 with size 4 becomes the run 8 with size 8. A gap starts
    // a new run.
    if (!values.Runs.empty() &&
        values.Runs.back().first + values.Runs.back().second == place.Offset)
      values.Runs.back().second += place.Size;
    else
      values.Runs.emplace_back(place.Offset, place.Size);
    values.Bytes.insert(values.Bytes.end(), buffer + place.Offset,
                        buffer + place.Offset + place.Size);
    // NULL bits sit at the start of the record, eight to a byte: number 10 is bit 2 of byte 1.
    // NullMask marks the bits that belong to the snapshot, NullBits keeps their values, and both
    // grow together.
    const auto byte = static_cast<size_t>(place.FieldNo / 8);
    if (byte >= values.NullMask.size()) {
      values.NullMask.resize(byte + 1, 0);
      values.NullBits.resize(byte + 1, 0);
    }
    const auto bit = static_cast<uint8_t>(1u << (place.FieldNo % 8));
    values.NullMask[byte] |= bit;
    values.NullBits[byte] |= buffer[byte] & bit;
  }
  return values;
}

// Puts a snapshot back without validation, conversion or an event per field. False means that the
// snapshot is empty or belongs to another opening; a wrong state throws.
bool TZDBDataSet::PutFieldValues(const TFieldValues& values) {
  if (!Editing(State()))
    throw EZDBException(ecDataSetNotEditing, "Dataset not in edit or insert mode");
  uint8_t* buffer = ActiveRecordBuffer();
  // Offsets and sizes hold for the record layout of one opening. Applied after a reopening, they
  // could write over unrelated columns.
  if (!buffer || values.Opening == 0 || values.Opening != opening_) return false;
  const uint8_t* from = values.Bytes.data();
  // Bytes holds the runs one after another without offsets, so they must be taken in the order in
  // which they were recorded.
  for (const auto& [offset, size] : values.Runs) {
    std::memcpy(buffer + offset, from, static_cast<size_t>(size));
    from += size;
  }
  // Replaces just the bits in the mask. A record byte 0101 with mask 0110 and bits 0010 becomes
  // 0011: the outer bits stay, the inner two come from the snapshot.
  for (size_t byte = 0; byte < values.NullMask.size(); ++byte)
    buffer[byte] =
        static_cast<uint8_t>((buffer[byte] & ~values.NullMask[byte]) | values.NullBits[byte]);
  SetModified(true);
  // Calculated fields depend on the bytes just replaced. They are renewed before the event, so
  // whoever reads the record in answer to it finds both in step.
  if (AutoCalcFields() && CalcFieldsSize() > 0) CalculateFields(ActiveBuffer());
  DataEvent(db::deRecordChange);
  return true;
}

// ---------------------------------------------------------------------------
// Variants of the SQL engine

void TZDBDataSet::GetFieldVariant(TZDBVariant& value, int32_t fieldNo, bool byTableFieldNo) {
  if (!cursor_) throw EZDBException(ecGuardGetFieldVariant, "Nil pointer occured");
  // fieldNo counts from 0 here, in the table's numbering or in that of the visible columns; the
  // definitions must come from the matching list.
  const TZDBFieldDefs& defs = byTableFieldNo ? cursor_->FieldDefs() : cursor_->VisibleFieldDefs();
  if (fieldNo >= 0 && fieldNo < defs.GetCount() &&
      IsBlobStorageType(defs.GetFieldDef(fieldNo)->BaseType)) {
    int32_t visibleNo = fieldNo;
    if (byTableFieldNo) {
      const TZDBFieldDefs& visible = cursor_->VisibleFieldDefs();
      // Translates the table's number into a visible one, because fields are numbered by visible
      // columns. Without a match the loop ends at the count; if no field has that number, the
      // cursor's way below is used.
      for (visibleNo = 0; visibleNo < visible.GetCount(); ++visibleNo)
        if (visible.GetFieldDef(visibleNo)->PhysicalNo == fieldNo) break;
    }
    db::TField* field = FieldOfNumber(visibleNo + 1);
    if (field) {
      TZDBBLOBStream stream(field, db::bmRead);
      const int64_t size = stream.Size();
      std::string bytes(static_cast<size_t>(size), '\0');
      stream.Seek(0, rtl::TSeekOrigin::soBeginning);
      stream.Read(bytes.data(), static_cast<int32_t>(size));
      // An empty BLOB that is not NULL stays an empty value; NULL needs both no content and a
      // field that says so.
      if (!field->IsNull() || size > 0)
        value.SetValue(bytes.data(), defs.GetFieldDef(fieldNo)->BaseType,
                       static_cast<int32_t>(bytes.size()));
      else
        value.SetNull();
      return;
    }
  }
  uint8_t* saved = cursor_->RecordBuffer();
  // The cursor reads from its own record buffer, so it is lent the one of the current state.
  // failure holds back an exception until the old buffer is in place again.
  cursor_->SetRecordBuffer(ActiveRecordBuffer());
  TZDBFirstFailure failure;
  failure.Run([&] { cursor_->GetFieldValue(value, fieldNo, byTableFieldNo); });
  cursor_->SetRecordBuffer(saved);
  failure.Rethrow();
}

void TZDBDataSet::SetFieldVariant(TZDBVariant& value, int32_t fieldNo, bool byTableFieldNo) {
  if (!cursor_) throw EZDBException(ecGuardSetFieldVariant, "Nil pointer occured");
  const TZDBFieldDefs& defs = byTableFieldNo ? cursor_->FieldDefs() : cursor_->VisibleFieldDefs();
  // A NULL skips the stream and is stored by the cursor below, also for BLOB columns.
  if (!value.IsNull() && fieldNo >= 0 && fieldNo < defs.GetCount() &&
      IsBlobStorageType(defs.GetFieldDef(fieldNo)->BaseType)) {
    int32_t visibleNo = fieldNo;
    if (byTableFieldNo) {
      const TZDBFieldDefs& visible = cursor_->VisibleFieldDefs();
      for (visibleNo = 0; visibleNo < visible.GetCount(); ++visibleNo)
        if (visible.GetFieldDef(visibleNo)->PhysicalNo == fieldNo) break;
    }
    if (db::TField* field = FieldOfNumber(visibleNo + 1)) {
      TZDBBLOBStream stream(field, db::bmWrite);
      if (value.IsBlob()) {
        stream.WriteBuffer(value.Data(), value.Size());
      } else if (value.IsWideString() && defs.GetFieldDef(fieldNo)->BaseType == stWideMemo) {
        // The stream counts bytes and a UTF-16 unit has two: a text of 5 units writes 10 bytes.
        const std::u16string text = value.GetAsWideString();
        stream.WriteBuffer(text.data(), static_cast<int32_t>(text.size() * 2));
      } else {
        const std::string text = value.GetAsString();
        stream.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
      }
      return;
    }
  }
  uint8_t* buffer = ActiveRecordBuffer();
  cursor_->SetFieldValue(value, fieldNo, buffer, byTableFieldNo);
}

// Copies within the engine from cursor to cursor, without going through the fields' native forms.
// Both datasets need a cursor, and the destination an active buffer.
void TZDBDataSet::CopyFieldValueTo(int32_t fieldNo, bool byTableFieldNo, TZDBDataSet& dest,
                                   int32_t destFieldNo) {
  if (!cursor_) throw EZDBException(ecGuardCopyFieldSource, "Nil pointer occured");
  uint8_t* destBuffer = dest.ActiveRecordBuffer();
  if (!destBuffer) throw EZDBException(ecGuardCopyFieldDest, "Nil pointer occured");
  if (!dest.cursor_) throw EZDBException(ecGuardCopyFieldDestCursor, "Nil pointer occured");
  // Both old buffers are noted before either is replaced, so the restore is also right when source
  // and destination share a cursor.
  uint8_t* saved = cursor_->RecordBuffer();
  uint8_t* destSaved = dest.cursor_->RecordBuffer();
  cursor_->SetRecordBuffer(ActiveRecordBuffer());
  dest.cursor_->SetRecordBuffer(destBuffer);
  TZDBFirstFailure failure;
  failure.Run(
      [&] { cursor_->CopyFieldValue(fieldNo, byTableFieldNo, destFieldNo, *dest.cursor_); });
  cursor_->SetRecordBuffer(saved);
  dest.cursor_->SetRecordBuffer(destSaved);
  failure.Rethrow();
}

// Copies between any two fields by the closest form they share: NULL, BLOB bytes, 64-bit integer,
// then variant. NULL comes first because the later forms would turn it into a value.
void CopyTFieldValue(db::TField& source, db::TField& dest) {
  if (source.IsNull()) {
    dest.Clear();
    return;
  }
  if (source.IsBlob() && dest.IsBlob()) {
    std::unique_ptr<rtl::TStream> from = source.DataSet()->CreateBlobStream(&source, db::bmRead);
    std::unique_ptr<rtl::TStream> to = dest.DataSet()->CreateBlobStream(&dest, db::bmWrite);
    if (from && to) {
      std::vector<uint8_t> bytes(static_cast<size_t>(from->Size()));
      from->Seek(0, rtl::TSeekOrigin::soBeginning);
      if (!bytes.empty()) from->ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
      if (!bytes.empty()) to->WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    return;
  }
  // One 64-bit side is enough to choose this way, which keeps the number an integer throughout and
  // out of the variant.
  if (source.DataType() == db::ftLargeint || dest.DataType() == db::ftLargeint) {
    dest.SetAsLargeInt(source.AsLargeInt());
    return;
  }
  dest.SetAsVariant(source.AsVariant());
}

}  // namespace zdb
