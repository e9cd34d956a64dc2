/*
 * Copies single field values between record buffers and a caller's memory, with the NULL bitmap
 * deciding whether a field's value bytes count. A field number passes one bounds check and becomes
 * a place (offset, size, types); ReadFieldAt and WriteFieldAt then work from that place alone.
 * Both single out the same four types, one widening the stored form and the other narrowing it
 * back, so a change to either needs its mirror. WriteVariantField skips that conversion because
 * its value is already in stored form.
 */
#include "engine/storage/record/ZDBRecordBuffer.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBTypes.h"
#include "engine/foundation/ZDBVariant.h"
#include "engine/storage/table/ZDBMetaData.h"

namespace zdb {

namespace {

// The caller passes the error code, so one check serves reads and writes while each still fails
// under its own number.
const TZDBFieldDef& FieldOf(int32_t fieldNo, const TZDBFieldDefs& fieldDefs, int32_t code) {
  const int32_t count = fieldDefs.GetCount();
  if (fieldNo < 0 || fieldNo >= count) {
    throw EZDBException::CreateFmt(code, "Invalid field number - FieldNo = %d, FieldCount = %d",
                                   fieldNo, count);
  }
  return *fieldDefs.GetFieldDef(fieldNo);
}

// A text field's value: its characters up to the terminator, the rest of
// the field zero. At most size - 1 units are taken, so the stored value
// always ends inside the field.
template <class Unit>
void CopyText(const void* data, uint8_t* field, int32_t memorySize) {
  const auto* source = static_cast<const uint8_t*>(data);
  const size_t units = static_cast<size_t>(memorySize) / sizeof(Unit);
  size_t length = 0;
  // Stops one unit short of the field. A 6-byte field of 2-byte units has units = 3, so at most 2
  // are copied and the third stays free for the terminator.
  for (Unit u; length + 1 < units; ++length) {
    std::memcpy(&u, source + length * sizeof(Unit), sizeof u);  // the text may be unaligned
    if (u == 0) break;
  }
  std::memcpy(field, source, length * sizeof(Unit));
  // Writes the terminator and also wipes what a longer earlier value left behind, so equal texts
  // are equal byte for byte.
  std::memset(field + length * sizeof(Unit), 0,
              static_cast<size_t>(memorySize) - length * sizeof(Unit));
}

}  // namespace

TZDBFieldPlace RecordFieldPlace(int32_t fieldNo, const TZDBFieldDefs& fieldDefs, int32_t code) {
  const TZDBFieldDef& def = FieldOf(fieldNo, fieldDefs, code);
  return {fieldNo, def.MemoryOffset, def.MemorySize, def.AdvancedType, def.BaseType};
}

bool ReadFieldAt(const TZDBFieldPlace& place, void* data, const uint8_t* buffer) {
  // NULL is decided before data is touched: on False the caller's memory keeps its old contents.
  if (GetBufferBit(place.FieldNo, buffer)) return false;
  if (!data || IsBlobSQLType(place.Type)) return true;
  const uint8_t* value = buffer + place.Offset;
  switch (place.Type) {
    case dtShortInt: {
      // The inner cast brings in the sign: stored 0xFE becomes -2, where widening the plain byte
      // would give 254.
      const auto v = static_cast<int16_t>(static_cast<int8_t>(value[0]));
      std::memcpy(data, &v, sizeof v);
      break;
    }
    case dtCardinal: {
      uint32_t c;
      std::memcpy(&c, value, sizeof c);
      // Widening from unsigned keeps the upper half of the range positive: 0xFFFFFFFF arrives as
      // 4294967295, not -1.
      const auto v = static_cast<int64_t>(c);
      std::memcpy(data, &v, sizeof v);
      break;
    }
    case dtSingle: {
      float f;
      std::memcpy(&f, value, sizeof f);
      const auto v = static_cast<double>(f);
      std::memcpy(data, &v, sizeof v);
      break;
    }
    case dtExtended: {
      const auto v = static_cast<double>(ReadExtended(value));
      std::memcpy(data, &v, sizeof v);
      break;
    }
    default:
      CopyFieldBytes(data, value, place.Size);
      break;
  }
  return true;
}

// Must name the same types as the switch in ReadFieldAt. A type converted there but left out here
// would be reported as plain stored bytes, though ReadFieldAt returns another form.
bool ReadsAsStored(const TZDBFieldPlace& place) {
  // The types ReadFieldAt's switch treats apart.
  switch (place.Type) {
    case dtShortInt:
    case dtCardinal:
    case dtSingle:
    case dtExtended:
      return false;
    default:
      return !IsBlobSQLType(place.Type);
  }
}

bool ReadRecordField(int32_t fieldNo, const TZDBFieldDefs& fieldDefs, void* data,
                     const uint8_t* buffer) {
  return ReadFieldAt(RecordFieldPlace(fieldNo, fieldDefs, ecRecordBufferGetFieldNumber), data,
                     buffer);
}

void WriteFieldAt(const TZDBFieldPlace& place, const void* data, uint8_t* buffer) {
  const int32_t fieldNo = place.FieldNo;
  bool isNull = data == nullptr;
  if (!isNull && IsStringSQLType(place.Type)) {
    // The whole 16-bit unit is tested, not its first byte: U+0100 begins with a zero byte in
    // little-endian order yet is not an empty text.
    if (IsWideSQLType(place.Type)) {
      char16_t first;
      std::memcpy(&first, data, sizeof first);
      isNull = first == 0;
    } else {
      isNull = *static_cast<const char*>(data) == 0;
    }
  }
  if (isNull) {
    SetBufferBit(true, fieldNo, buffer);
    return;
  }
  SetBufferBit(false, fieldNo, buffer);
  uint8_t* value = buffer + place.Offset;
  switch (place.Type) {
    case dtShortInt: {
      int16_t v;
      std::memcpy(&v, data, sizeof v);
      // Keeps the low byte only. -2 is stored as 0xFE and reads back as -2; a value outside -128
      // to 127 does not survive, 300 coming back as 44.
      value[0] = static_cast<uint8_t>(v);
      return;
    }
    case dtCardinal: {
      // Takes the first four bytes of the caller's value, which in little-endian order are the low
      // half of the 64-bit integer that ReadFieldAt hands out.
      uint32_t v;
      std::memcpy(&v, data, sizeof v);
      std::memcpy(value, &v, sizeof v);
      return;
    }
    case dtSingle: {
      double d;
      std::memcpy(&d, data, sizeof d);
      const auto v = static_cast<float>(d);
      std::memcpy(value, &v, sizeof v);
      return;
    }
    case dtExtended: {
      double d;
      std::memcpy(&d, data, sizeof d);
      WriteExtended(value, d);
      return;
    }
    default:
      break;
  }
  // The types left are stored as they come. Text may be shorter than its field and is copied up to
  // its terminator; for every other type data must supply all place.Size bytes.
  switch (place.Base) {
    case stFixedChar:
    case stString:
      CopyText<char>(data, value, place.Size);
      break;
    case stFixedWideChar:
    case stWideString:
      CopyText<char16_t>(data, value, place.Size);
      break;
    default:
      std::memcpy(value, data, static_cast<size_t>(place.Size));
      break;
  }
}

void WriteRecordField(int32_t fieldNo, const TZDBFieldDefs& fieldDefs, const void* data,
                      uint8_t* buffer) {
  WriteFieldAt(RecordFieldPlace(fieldNo, fieldDefs, ecRecordBufferSetFieldNumber), data, buffer);
}

void WriteVariantField(int32_t fieldNo, const TZDBFieldDef& def, const TZDBVariant& value,
                       uint8_t* buffer) {
  // NULL comes from the variant alone. There is no test for an empty first character as in
  // WriteFieldAt.
  if (value.IsNull()) {
    SetBufferBit(true, fieldNo, buffer);
    return;
  }
  SetBufferBit(false, fieldNo, buffer);
  uint8_t* field = buffer + def.MemoryOffset;
  const auto size = static_cast<size_t>(def.MemorySize);
  // The smaller of the two sizes bounds the copy, so a long value cannot run into the next field,
  // nor a short one be read past its end.
  const size_t n = std::min(static_cast<size_t>(value.Size()), size);
  std::memcpy(field, value.Data(), n);
  std::memset(field + n, 0, size - n);
  if (static_cast<size_t>(value.Size()) > size && IsStringStorageType(def.BaseType)) {
    // Cut: the last character gives way to the terminator.
    const size_t unit = IsWideStorageType(def.BaseType) ? 2 : 1;
    // Clears the last whole unit: for a 10-byte wide field, 10 / 2 - 1 = 4, so bytes 8 and 9
    // become zero.
    std::memset(field + (size / unit - 1) * unit, 0, unit);
  }
}

// Compares raw bytes, bitmap and values alike, so records whose NULL fields hold different
// leftover bytes count as different. The pointer checks come first: nullptr raises even when count
// is 0, while two real buffers with a count of 0 or less are equal.
bool CompareRecordBuffers(const uint8_t* a, const uint8_t* b, int32_t count) {
  if (!a) throw EZDBException(ecRecordBufferCompareFirst, "Nil pointer occured");
  if (!b) throw EZDBException(ecRecordBufferCompareSecond, "Nil pointer occured");
  return count <= 0 || std::memcmp(a, b, static_cast<size_t>(count)) == 0;
}

}  // namespace zdb
